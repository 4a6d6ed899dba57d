#pragma once

#include <QByteArray>

#include "ProtocoloRemoto.h"

// Cuts a byte stream into "\n"-terminated lines, refusing any line longer than the limit. Pure buffer:
// the socket owner appends what it read and takes lines out. One per connection, used by one thread.
//
//   leitor.Acrescentar(socket.readAll());
//   QByteArray linha;
//   while (leitor.Proxima(&linha) == TLeitorLinhas::Estado::Linha) { ... }
class TLeitorLinhas {
  public:
    enum class Estado { Linha, Incompleta, LongaDemais };

    explicit TLeitorLinhas(qsizetype limite = ProtocoloRemoto::kTamanhoMaximoLinha) : m_limite(limite) {}

    void Acrescentar(const QByteArray& dados) { m_buffer.append(dados); }
    // Changes the limit for the lines not yet taken (a connection raises it once its peer is known).
    void DefinirLimite(qsizetype limite) { m_limite = limite; }
    qsizetype Limite() const { return m_limite; }
    // Takes the next complete line (without "\n" and a "\r" before it). Once a line has been found too
    // long the reader stays in that state: the stream has lost its framing.
    Estado Proxima(QByteArray* linha);
    qsizetype Pendentes() const { return m_buffer.size() - m_inicio; }

  private:
    QByteArray m_buffer;
    qsizetype m_inicio = 0;  // start of the unread part of m_buffer
    qsizetype m_busca = 0;   // where the search for "\n" resumes
    qsizetype m_limite;
    bool m_longaDemais = false;
};

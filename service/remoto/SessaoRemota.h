#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

class TConfigIni;
class TDespachanteMetodos;
struct TMensagemRpc;

// What a session wants sent back, and whether the connection must close after it.
struct TSaidaSessao {
    QByteArray dados;
    bool fechar = false;
};

struct TParametrosSessao {
    QString chave;          // CHAVEACESSO; empty when none is configured
    QByteArray impressao;   // SHA-256 of the service certificate (DER)
    QHostAddress endereco;  // the peer
    QString versao;         // the service version sent in the greeting
};

// The protocol state of one connection, without the socket: the greeting, the access-key proof, the
// access rule (without a key only loopback peers are served) and the answers to calls. Lines in,
// lines out. One per connection, used on that connection's thread; the dispatcher must outlive it.
class TSessaoRemota {
  public:
    TSessaoRemota(TParametrosSessao parametros, TDespachanteMetodos& despachante, TConfigIni& log);

    // The greeting, followed by a refusal when the peer may not be served at all.
    TSaidaSessao Abrir();
    TSaidaSessao Receber(const QByteArray& linha);
    TSaidaSessao LinhaLongaDemais();

    bool Autenticado() const { return m_autenticado; }
    bool Encerrada() const { return m_encerrada; }
    QString Endereco() const;

  private:
    TSaidaSessao Autenticar(const TMensagemRpc& chamada);
    TSaidaSessao Recusar(const QJsonValue& id, int codigo, const QString& mensagem, const QString& motivo);
    TSaidaSessao ErroProtocolo(const QJsonValue& id, int codigo, const QString& mensagem);
    void Log(const QString& linha) noexcept;

    TParametrosSessao m_parametros;
    TDespachanteMetodos& m_despachante;
    TConfigIni& m_log;
    QByteArray m_desafio;
    bool m_autenticado = false;
    bool m_encerrada = false;
};

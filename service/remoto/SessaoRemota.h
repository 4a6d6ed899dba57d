#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonValue>
#include <QString>

#include "ProtocoloRemoto.h"

class TConfigIni;
class TDespachanteMetodos;
class TLogResumido;
class TTentativasChave;
struct TMensagemRpc;
struct TRespostaMetodo;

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
    // The longest result line sent; longer results are answered with kErroResultadoGrande.
    qsizetype tamanhoMaximoResultado = ProtocoloRemoto::kTamanhoMaximoLinha;
    // Shared by every connection (both may be absent): the pause after a wrong key per address, and
    // the summary of refusals a peer repeats (one line a minute instead of one per connection).
    TTentativasChave* tentativas = nullptr;
    TLogResumido* resumo = nullptr;
};

// The protocol state of one connection, without the socket: the greeting, the access-key proof, the
// access rule (without a key only loopback peers are served) and the answers to calls. Lines in,
// lines out. After a wrong key the address's next proofs are refused unchecked for a pause
// (TTentativasChave). One per connection, used on that connection's thread; the dispatcher must outlive
// it.
class TSessaoRemota {
  public:
    TSessaoRemota(TParametrosSessao parametros, TDespachanteMetodos& despachante, TConfigIni& log);

    // The greeting; or, in its place, the refusal when the peer may not be served at all, so that the
    // first line a client reads tells it whether it is served.
    TSaidaSessao Abrir();
    TSaidaSessao Receber(const QByteArray& linha);
    TSaidaSessao LinhaLongaDemais();

    bool Autenticado() const { return m_autenticado; }
    // The longest line the peer may send now: a few KiB until it is authenticated, then the frame limit.
    qsizetype LimiteLinha() const;
    bool Encerrada() const { return m_encerrada; }
    QString Endereco() const;

  private:
    TSaidaSessao Autenticar(const TMensagemRpc& chamada);
    TSaidaSessao Responder(const TMensagemRpc& chamada, const TRespostaMetodo& resposta);
    // "tipo" names the kind of refusal in its summary (the motivo itself when empty).
    TSaidaSessao Recusar(const QJsonValue& id, int codigo, const QString& mensagem, const QString& motivo,
                         const QString& tipo = {});
    TSaidaSessao ErroProtocolo(const QJsonValue& id, int codigo, const QString& mensagem);
    void Log(const QString& linha) noexcept;

    TParametrosSessao m_parametros;
    TDespachanteMetodos& m_despachante;
    TConfigIni& m_log;
    QByteArray m_desafio;
    bool m_autenticado = false;
    bool m_encerrada = false;
};

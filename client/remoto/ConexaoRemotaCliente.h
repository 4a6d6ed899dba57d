#pragma once

#include <atomic>
#include <memory>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "LeitorLinhas.h"
#include "ProtocoloRemoto.h"

class QSslSocket;

// Where and how to reach the service.
struct TParametrosConexao {
    QString host = QStringLiteral("127.0.0.1");
    quint16 porta = ProtocoloRemoto::kPortaPadrao;
    QString chave;  // CHAVEACESSO; empty when none is configured
    int tempoConexaoMs = 10000;
    int tempoChamadaMs = 60000;

    // IPSERVIDORAPPL, PORTAREMOTA and CHAVEACESSO of section INICIALIZAR of "<pasta>ArvalisPainel.ini".
    static TParametrosConexao LerArquivoIni(const QString& pastaPrograma);
};

// One client connection to the service's remote interface, used synchronously on the thread that
// created it: TLS 1.2+, the greeting, the access-key exchange (the service must prove the key too),
// then one call at a time, each with a time-out. Failures raise TErroRemoto; after a transport or
// framing failure the connection is closed. Owned by its caller.
//
//   TConexaoRemotaCliente conexao({"127.0.0.1", 35000, chave});
//   conexao.Conectar();
//   QJsonValue r = conexao.Chamar("TServerMethods.GetSaldoSms", QJsonArray());
class TConexaoRemotaCliente {
  public:
    explicit TConexaoRemotaCliente(TParametrosConexao parametros);
    ~TConexaoRemotaCliente();
    TConexaoRemotaCliente(const TConexaoRemotaCliente&) = delete;
    TConexaoRemotaCliente& operator=(const TConexaoRemotaCliente&) = delete;

    void Conectar();
    void Desconectar();
    bool Conectado() const;
    // The result of one call ("TServerMethods.<name>", positional params); tempoLimiteMs < 0 takes the
    // connection's default.
    QJsonValue Chamar(const QString& metodo, const QJsonValue& params, int tempoLimiteMs = -1);
    // Why the service's method failed, as the answer to the last call told it; empty when it said nothing.
    QString UltimoMotivo() const { return m_ultimoMotivo; }

    // A flag that, once set by another thread, ends the wait for an answer in progress (within 200 ms)
    // with a failure; the flag must outlive the connection. A connect waits its own time-out.
    void DefinirInterrupcao(const std::atomic_bool* interromper) { m_interromper = interromper; }

    const TParametrosConexao& Parametros() const { return m_parametros; }
    QString VersaoServico() const { return m_versaoServico; }

  private:
    void Apresentar();
    void Autenticar(const QByteArray& desafioServico);
    QByteArray LerLinha(int tempoLimiteMs);
    [[noreturn]] void Falhar(const QString& mensagem, int codigo = 0);
    bool Interrompida() const { return m_interromper && m_interromper->load(); }

    TParametrosConexao m_parametros;
    std::unique_ptr<QSslSocket> m_socket;
    TLeitorLinhas m_leitor;
    QByteArray m_impressao;
    QString m_versaoServico;
    qint64 m_proximoId = 1;
    QString m_ultimoMotivo;
    const std::atomic_bool* m_interromper = nullptr;
};

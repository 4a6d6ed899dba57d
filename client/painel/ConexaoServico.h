#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "ConexaoRemotaCliente.h"
#include "UntClientMethods.h"

// The main window's connection to the service (SQLConexao): host, port and access key, open and close
// with their events, and bounded synchronous calls. A call that fails (service down, hung, refusing,
// answering garbage) closes the connection, which raises Desconectou, and passes the failure on.
// The socket is waited on directly (no event loop runs inside a call), so no timer of the window can
// run in the middle of one.
//
//   TConexaoServico conexao;
//   conexao.DefinirHost("127.0.0.1");
//   conexao.Abrir();
//   auto grade = conexao.Chamar([](TServerMethodsClient& p) { return p.GetGridPrincipal(); });
class TConexaoServico : public QObject {
    Q_OBJECT
  public:
    // Calls wait at most this long (the grid waits longer: the service may hold it for 10 s).
    static constexpr int kTempoChamadaMs = 8000;
    static constexpr int kTempoGradeMs = 12000;
    static constexpr int kTempoConexaoMs = 5000;

    explicit TConexaoServico(QObject* pai = nullptr);
    ~TConexaoServico() override;

    // Port and access key from the client's settings file (PORTAREMOTA, CHAVEACESSO).
    void LerParametros(const QString& pastaPrograma);
    void DefinirHost(const QString& host) { m_parametros.host = host; }
    QString Host() const { return m_parametros.host; }
    quint16 Porta() const { return m_parametros.porta; }

    // Throws TErroRemoto when the service cannot be reached or refuses.
    void Abrir();
    // Raises Desconectou when it was open.
    void Fechar();
    // Open from the window's point of view: a peer that went away is noticed by the next call.
    bool Conectado() const { return m_aberta; }

    template <typename F>
    auto Chamar(F&& f, int tempoMs = kTempoChamadaMs) {
        try {
            TServerMethodsClient proxy(Conexao());
            proxy.DefinirTempoLimite(tempoMs);
            return f(proxy);
        } catch (...) {
            FecharAposFalha();
            throw;
        }
    }

  signals:
    void Conectou();
    void Desconectou();

  private:
    TConexaoRemotaCliente& Conexao();
    void FecharAposFalha();

    TParametrosConexao m_parametros;
    std::unique_ptr<TConexaoRemotaCliente> m_conexao;
    bool m_aberta = false;
};

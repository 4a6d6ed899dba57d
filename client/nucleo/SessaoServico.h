#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include "ConexaoRemotaCliente.h"
#include "LinhaGrade.h"
#include "LocalUsuario.h"
#include "TabelaRemota.h"
#include "TrabalhadorRemoto.h"
#include "UntConfigIni.h"

// What one configuration reload brought (LerConfiguracao): whether the service was reached and its
// configuration loaded, and the answers of the reload's calls, in the order they were made.
struct TRecarga {
    bool conectou = false;      // the connection opened
    bool configuracao = false;  // the configuration cache has rows (tboAbreConfig)
    QString erro;               // why the connection or the configuration failed
    bool listaSensores = false, listaEmail = false, listaSms = false, listaProvedores = false;
    std::optional<TTabelaRemota> grade;  // GetGridPrincipal
    QString discador, moduloS1, moduloS2, saldoSms;
};

// The client's session with the service, without windows: the connection (on a worker thread of its
// own), the configuration cache, the four lists, the client's settings file and log, and the reload.
// Windows and dialogs receive it and ask it for data and calls; none of them reaches into another.
// Lives on the UI thread; every remote call runs on the worker, one at a time in the order asked, and
// the caller continues when the answer comes (QFuture::then with a context). A call that fails closes
// the connection (Desconectou) and passes the failure on.
//
//   TSessaoServico sessao(pasta);
//   sessao.Recarregar(true).then(janela, [](QFuture<TRecarga> r) { ... });
//   sessao.Chamar([](TServerMethodsClient& p) { return p.GetSaldoSms(); }).then(janela, ...);
class TSessaoServico : public QObject {
    Q_OBJECT
  public:
    // "pastaPrograma": the client's folder with its trailing separator (settings file and log).
    explicit TSessaoServico(const QString& pastaPrograma, QObject* pai = nullptr);
    ~TSessaoServico() override;

    // --- the connection
    bool Conectado() const { return m_conectado; }
    QString Host() const { return m_parametros.host; }
    quint16 Porta() const { return m_parametros.porta; }
    // When the connection was lost; invalid while connected or before the first connect.
    QDateTime DesconectadoDesde() const { return m_desconectadoDesde; }

    // A use of the proxy on the worker thread, after every call asked before it. Not connected: the
    // future fails with TErroRemoto and no call is made.
    template <typename F>
    auto Chamar(F f) {
        return m_trabalhador->Executar(
            [f = std::move(f)](TConexaoTrabalhador& c) mutable { return c.Chamar(f); });
    }
    // Closes the connection after the calls asked before; Desconectou when it was open.
    QFuture<void> Fechar();

    // --- the configuration reload (LerConfiguracao): the client's settings file, then on the worker a
    // fresh connection, the configuration cache, the user's formats written to the service, the four
    // lists, the grid, the dialer, remote-module and balance answers, the reading switch (when asked) and
    // the language keys. A service whose configuration is unavailable (still starting) counts as not
    // connected: the connection is closed again. Recarregou is emitted when a reload loaded the cache,
    // before the returned future's continuations run. A reconnect that works raises no Desconectou.
    QFuture<TRecarga> Recarregar(bool pboAtivarLeitura);

    // --- what the last reload loaded
    QString LerArquivoConfiguracaoString(const QString& pstChave) const;  // "" when absent
    bool Ligado(const QString& chave) const;                              // exactly "SIM"
    // A whole number of the cache; empty gives 0; throws std::runtime_error for anything else.
    int Inteiro(const QString& chave) const;
    const TTabelaRemota& ListaSensores() const { return m_sensores; }
    const TTabelaRemota& ListaEmail() const { return m_emails; }
    const TTabelaRemota& ListaSms() const { return m_sms; }
    const TTabelaRemota& ListaProvedorSms() const { return m_provedores; }
    QString RetornaUrlSms(int pinCodProvSms) const;
    int QuantidadeSensores() const { return m_sensores.QuantidadeLinhas(); }
    QString PadraoHoraMinuto() const { return tstPadraoHoraMinuto; }
    bool EditarRelatorio() const { return tboEditarRel; }
    bool DebugConexao() const { return m_debugConexao; }
    bool AbreConfig() const { return tboAbreConfig; }

    // --- the SMS balance answer, as the last reload or balance query left it ("-1" and "401": none)
    QString SaldoSms() const { return m_saldoSms; }
    QFuture<QString> AtualizarSaldoSms();

    // --- the client's own files and formats
    const TLocalUsuario& Local() const { return m_local; }
    QString PastaPrograma() const { return m_pasta; }
    TConfigIni& Log() { return m_log; }
    QString LerIni(const QString& chave) const;
    void GravarIni(const QString& chave, const QString& valor);
    // The exception hook: "[Exception]: <mensagem> Aconteceu um erro durante a execução do sistema."
    void GanchoExcecao(const QString& mensagem);
    // The failure of a call, logged by the hook unless it closed the connection: a lost connection is
    // logged once, by its disconnect line, however many calls it failed.
    void RegistrarFalha(const std::exception& e);

    // For tests without a service: the cache and lists as a reload would leave them.
    void DefinirDados(const QHash<QString, QString>& cache, const TTabelaRemota& sensores,
                      const TTabelaRemota& emails, const TTabelaRemota& sms, const TTabelaRemota& provedores);

  signals:
    void Conectou();
    void Desconectou();
    // A reload loaded the cache and the lists; "recarga" has the answers of its other calls.
    void Recarregou(const TRecarga& recarga);
    void SaldoSmsMudou();

  private:
    void MudouConexao(bool aberta);

    QString m_pasta;
    TConfigIni m_log;
    TLocalUsuario m_local;
    TParametrosConexao m_parametros;
    bool m_conectado = false;
    QDateTime m_desconectadoDesde;
    QHash<QString, QString> m_cache;  // configuration cache, keys in upper case
    TTabelaRemota m_sensores;
    TTabelaRemota m_emails;
    TTabelaRemota m_sms;
    TTabelaRemota m_provedores;
    QString m_saldoSms;
    QString tstPadraoHoraMinuto = QStringLiteral("hh:nn");
    bool tboEditarRel = false;
    bool tboAbreConfig = false;
    bool m_debugConexao = false;
    std::unique_ptr<TTrabalhadorRemoto> m_trabalhador;  // last: its thread ends first
};

#pragma once

#include <chrono>
#include <future>
#include <optional>

#include <QString>

#include "LimitesMetodos.h"
#include "RegistroTrilha.h"
#include "TabelaRemota.h"

class TConfigIni;
class TVinculoServico;
class IServicoRemoto;
struct TLinhaGrade;

// Waits of the remote methods; tests shorten them.
struct TTemposMetodos {
    std::chrono::milliseconds limiteGrade = LimitesMetodos::kEsperaGrade;  // GetGridPrincipal, busy grid
    // SetTesteEmail: how long it waits for the outcome of the test mail.
    std::chrono::milliseconds limiteTesteEmail = LimitesMetodos::kTesteEmail;
};

// The method object of one client connection: the 34 remote methods with their checks, effects, log
// lines and status results. Every method traps its own failures, logs them under its prefix and answers
// 401, "401" or no table; Motivo() then tells why, for the answer to carry. Created at the connection's first
// call and used only on that connection's thread; "vinculo" and "log" must outlive it. "conexao" names the
// peer in log lines, "origem" also says how it was let in (the audit trail records it). Reading switched off
// through this object comes back on when it is destroyed with the connection (TControleLeituraRemoto).
//
// Identity: a client declares once per connection the operating-system user and host it runs as
// (SetIdentificarCliente); every write afterwards records them, as given, in the audit trail. A client
// that declares nothing is recorded with an empty user and host, and its address.
class TServerMethods {
  public:
    TServerMethods(TVinculoServico& vinculo, TConfigIni& log, TTemposMetodos tempos = {},
                   QString conexao = {}, QString origem = {});
    ~TServerMethods();
    TServerMethods(const TServerMethods&) = delete;
    TServerMethods& operator=(const TServerMethods&) = delete;

    using Tabela = std::optional<TTabelaRemota>;

    // Why the last call failed, as its log line says it; empty after a call that did its work.
    QString Motivo() const { return m_motivo; }
    void LimparMotivo() { m_motivo.clear(); }

    QString GetLerConfiguracaoDecodificar(const QString& pstChave);
    Tabela GetListaSensor();
    Tabela GetGridPrincipal();
    Tabela GetListaSms();
    Tabela GetListaEmail();
    Tabela GetListaProvedorSms();
    Tabela GetLerConfiguracao();
    int SetGravarLogEventoPopUp(const QString& pstSensorMensagemAlerta,
                                const QString& pstMensagemEventoAlerta);
    int SetGravarConfiguracaoCodificar(const QString& pstChave, const QString& pstValor);
    int SetGravarConfiguracao(const QString& pstChave, const QString& pstValor);
    int SetGravarConfiguracao2(const QString& pstChave, const QString& pstChave1, const QString& pstValor);
    int SetGravarConfiguracao3(const QString& pstChave, const QString& pstChave1, const QString& pstValor,
                               int pinValor);
    int SetApagarSessaoSms();
    int SetApagarSessaoEmail();
    int SetApagarSessaoMensagemEmail();
    int SetApagarSessaoMensagemSms();
    int SetGravarDadosSensor(const QString& pstOperacao, const QString& pstSensor,
                             const QString& pstNomeSensor, const QString& pstTemperaturaMinima,
                             const QString& pstTemperaturaMaxima, const QString& pstUmidadeMinima,
                             const QString& pstUmidadeMaxima, const QString& pstIp, const QString& pstPorta,
                             const QString& pstTestar, const QString& pstStatus);
    int GetProcurarSensorIp(const QString& pstSensorProcurar, const QString& pstIpProcurar,
                            const QString& pstPortaProcurar, const QString& pstTimeOutProcurar);
    QString GetStatusDiscador();
    QString GetStatusModuloRemotoS1();
    QString GetStatusModuloRemotoS2();
    QString GetSaldoSms();
    int SetCtrlLeitura(const QString& pstParam);
    int SetAtualizarHorario();
    Tabela GetLerMensagemEmailPad();
    Tabela GetLerMensagemSms();
    int SetTesteEmail(const QString& pstDe, const QString& pstPara, const QString& pstHost,
                      const QString& pstPortaSmtp, const QString& pstAutEmail, const QString& pstsedUsuario,
                      const QString& pstSenha, const QString& pstAutModoSSL, const QString& pstTipoServidor,
                      const QString& pstMensagem);
    int SetTesteSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                    const QString& pstNumero, const QString& pstMensagem);
    Tabela GetRelatorio_Temp_Umid(const QString& pstSeparadorDecimal, const QString& pstParamFormatDate,
                                  const QString& pstParamFormatTime, const QString& pstSensor,
                                  const QString& pstTipoLeitura, const QString& pstTipoRel,
                                  const QString& pstDtInicio, const QString& pstDtFinal);
    // The same report as the JSON text of its table, written as the rows come (nullopt after a
    // failure); a period too long raises TRecusaMetodo, which the remote interface answers as an error.
    std::optional<QByteArray> GetRelatorio_Temp_UmidJson(const QStringList& argumentos);

    // Acknowledgement and the audit trail.
    int SetIdentificarCliente(const QString& pstUsuario, const QString& pstHost);
    Tabela GetAlarmesAbertos();
    int SetReconhecerAlarme(const QString& pstAlarme, const QString& pstComentario);
    Tabela GetTrilhaAuditoria(const QString& pstDtInicio, const QString& pstDtFinal);
    Tabela GetVerificarTrilha(const QString& pstDtInicio, const QString& pstDtFinal);

    TAutoria Autoria() const;

  private:
    template <typename F>
    int Status(const QString& prefixo, F&& trabalho);
    template <typename R, typename F>
    R Proteger(const QString& prefixo, R falha, F&& trabalho);
    template <typename F>
    QString Texto(const QString& prefixo, F&& trabalho);
    template <typename F>
    Tabela TabelaDe(const QString& prefixo, F&& trabalho);
    void ExigirParametro(const QString& valor, const QString& nomeMetodo);
    // teGrid from the service's grid rows: each row is looked up by its sensor number; a row that cannot
    // be found is logged and skipped.
    void PreencherGrade(const QList<TLinhaGrade>& linhas);
    Tabela LerMensagem(const QString& prefixo, const QString& chave, TTabelaRemota& tabela);
    QString StatusModulo(int entrada, const QString& prefixo);
    void ExigirTexto(const QString& valor, const QString& linhaLog);
    // A text the configuration database cannot hold (a character beyond ISO 8859-1) raises, naming it.
    static void ExigirLatin1(const QString& valor, const QString& campo);
    QString EsperarEmailTeste(const std::shared_future<QString>& resultado);
    void Log(const QString& linha) noexcept;

    TVinculoServico& m_vinculo;
    TConfigIni& m_log;
    TTemposMetodos m_tempos;
    QString m_conexao;
    QString m_origem;
    QString m_usuario;  // as the client declared them
    QString m_host;
    const quint64 m_idConexao;
    TTabelaRemota teGrid;
    TTabelaRemota teMensagemEmailPad;
    TTabelaRemota teMensagemSMS;
    QString m_motivo;
};

#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>
#include <QVariantList>

#include "CatalogoRemoto.h"
#include "TabelaRemota.h"

class TConexaoRemotaCliente;

// The client proxy of the remote interface: one member per remote method, with the catalogue's names,
// argument order and result types (each is checked against the catalogue when it is compiled). Integer
// results are the status (200 or 401), text results the value or "401", table results the table or nullopt
// when the service's method failed. Transport and protocol failures raise TErroRemoto. Lives for one
// operation (or longer) on the connection's thread; the connection is the caller's and must outlive the
// proxy.
//
//   TServerMethodsClient proxy(conexao);
//   if (auto grade = proxy.GetGridPrincipal()) { ... }
class TServerMethodsClient {
  public:
    explicit TServerMethodsClient(TConexaoRemotaCliente& conexao) : m_conexao(conexao) {}

    // Time-out of each following call, in ms; negative (the default): the method's own, what the service
    // allows it (CatalogoRemoto, LimitesMetodos) plus a margin. The client's windows keep the default;
    // command-line tools may shorten it.
    void DefinirTempoLimite(int ms) { m_tempoLimiteMs = ms; }

    // Any method by name (with or without "TServerMethods."), arguments checked against the catalogue.
    // The result as it came, checked against the method's result kind.
    QJsonValue Executar(const QString& metodo, const QVariantList& argumentos);

    using Tabela = std::optional<TTabelaRemota>;

    // Why the last method failed (401, "401", no table), when the service said so; else empty.
    QString Motivo() const;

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

    // Acknowledgement and the audit trail.
    int SetIdentificarCliente(const QString& pstUsuario, const QString& pstHost);
    Tabela GetAlarmesAbertos();
    int SetReconhecerAlarme(const QString& pstAlarme, const QString& pstComentario);
    Tabela GetTrilhaAuditoria(const QString& pstDtInicio, const QString& pstDtFinal);
    Tabela GetVerificarTrilha(const QString& pstDtInicio, const QString& pstDtFinal);

  private:
    // One call of method M; the arguments must be the catalogue's, in its order.
    template <MetodoRemoto M, typename... A>
    typename TMetodoRemoto<M>::Resultado Chamada(const A&... argumentos);
    QJsonValue Executar(const TAssinaturaMetodo& assinatura, const QVariantList& argumentos);

    TConexaoRemotaCliente& m_conexao;
    int m_tempoLimiteMs = -1;
};

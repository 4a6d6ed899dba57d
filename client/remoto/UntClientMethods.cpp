#include "UntClientMethods.h"

#include <cmath>

#include <QJsonArray>

#include "CatalogoRemoto.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"

namespace {

QJsonArray Params(const TAssinaturaMetodo& assinatura, const QVariantList& argumentos) {
    if (argumentos.size() != assinatura.argumentos.size()) {
        throw TErroRemoto(QStringLiteral("%1 espera %2 argumento(s)")
                              .arg(assinatura.nome)
                              .arg(assinatura.argumentos.size()));
    }
    QJsonArray params;
    for (int i = 0; i < argumentos.size(); ++i) {
        if (assinatura.argumentos[i] == TipoArgumento::Inteiro) {
            bool ok = false;
            const int n = argumentos[i].toInt(&ok);
            if (!ok) {
                throw TErroRemoto(
                    QStringLiteral("argumento %1 de %2 deve ser inteiro").arg(i + 1).arg(assinatura.nome));
            }
            params.append(n);
        } else {
            params.append(argumentos[i].toString());
        }
    }
    return params;
}

void ConferirResultado(const TAssinaturaMetodo& assinatura, const QJsonValue& r) {
    bool ok = false;
    switch (assinatura.resultado) {
        case TipoResultado::Inteiro:
            ok = r.isDouble() && std::trunc(r.toDouble()) == r.toDouble() &&
                 std::fabs(r.toDouble()) < 2147483648.0;
            break;
        case TipoResultado::Texto:
            ok = r.isString();
            break;
        case TipoResultado::Tabela:
            ok = r.isNull() || r.isObject();
            break;
    }
    if (!ok) {
        throw TErroRemoto("resultado de tipo errado para " + assinatura.nome);
    }
}

}  // namespace

QJsonValue TServerMethodsClient::Executar(const QString& metodo, const QVariantList& argumentos) {
    const QString completo =
        CatalogoRemoto::NomeSemPrefixo(metodo).isEmpty() ? CatalogoRemoto::NomeCompleto(metodo) : metodo;
    const TAssinaturaMetodo* assinatura = CatalogoRemoto::Procurar(CatalogoRemoto::NomeSemPrefixo(completo));
    if (!assinatura) {
        throw TErroRemoto("método desconhecido: " + metodo);
    }
    const int limite = m_tempoLimiteMs >= 0
                           ? m_tempoLimiteMs
                           : static_cast<int>(CatalogoRemoto::TempoLimiteCliente(*assinatura).count());
    const QJsonValue r = m_conexao.Chamar(completo, Params(*assinatura, argumentos), limite);
    ConferirResultado(*assinatura, r);
    return r;
}

int TServerMethodsClient::Inteiro(const char* metodo, const QVariantList& argumentos) {
    return static_cast<int>(Executar(QLatin1String(metodo), argumentos).toDouble());
}

QString TServerMethodsClient::Texto(const char* metodo, const QVariantList& argumentos) {
    return Executar(QLatin1String(metodo), argumentos).toString();
}

TServerMethodsClient::Tabela TServerMethodsClient::TabelaDe(const char* metodo,
                                                            const QVariantList& argumentos) {
    const QJsonValue r = Executar(QLatin1String(metodo), argumentos);
    if (r.isNull()) {
        return std::nullopt;
    }
    QString erro;
    auto tabela = TTabelaRemota::DeJson(r, &erro);
    if (!tabela) {
        throw TErroRemoto(QStringLiteral("tabela malformada de %1: %2").arg(QLatin1String(metodo), erro));
    }
    return tabela;
}

QString TServerMethodsClient::GetLerConfiguracaoDecodificar(const QString& pstChave) {
    return Texto("GetLerConfiguracaoDecodificar", {pstChave});
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaSensor() {
    return TabelaDe("GetListaSensor");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetGridPrincipal() {
    return TabelaDe("GetGridPrincipal");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaSms() {
    return TabelaDe("GetListaSms");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaEmail() {
    return TabelaDe("GetListaEmail");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaProvedorSms() {
    return TabelaDe("GetListaProvedorSms");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetLerConfiguracao() {
    return TabelaDe("GetLerConfiguracao");
}
int TServerMethodsClient::SetGravarLogEventoPopUp(const QString& pstSensorMensagemAlerta,
                                                  const QString& pstMensagemEventoAlerta) {
    return Inteiro("SetGravarLogEventoPopUp", {pstSensorMensagemAlerta, pstMensagemEventoAlerta});
}
int TServerMethodsClient::SetGravarConfiguracaoCodificar(const QString& pstChave, const QString& pstValor) {
    return Inteiro("SetGravarConfiguracaoCodificar", {pstChave, pstValor});
}
int TServerMethodsClient::SetGravarConfiguracao(const QString& pstChave, const QString& pstValor) {
    return Inteiro("SetGravarConfiguracao", {pstChave, pstValor});
}
int TServerMethodsClient::SetGravarConfiguracao2(const QString& pstChave, const QString& pstChave1,
                                                 const QString& pstValor) {
    return Inteiro("SetGravarConfiguracao2", {pstChave, pstChave1, pstValor});
}
int TServerMethodsClient::SetGravarConfiguracao3(const QString& pstChave, const QString& pstChave1,
                                                 const QString& pstValor, int pinValor) {
    return Inteiro("SetGravarConfiguracao3", {pstChave, pstChave1, pstValor, pinValor});
}
int TServerMethodsClient::SetApagarSessaoSms() {
    return Inteiro("SetApagarSessaoSms");
}
int TServerMethodsClient::SetApagarSessaoEmail() {
    return Inteiro("SetApagarSessaoEmail");
}
int TServerMethodsClient::SetApagarSessaoMensagemEmail() {
    return Inteiro("SetApagarSessaoMensagemEmail");
}
int TServerMethodsClient::SetApagarSessaoMensagemSms() {
    return Inteiro("SetApagarSessaoMensagemSms");
}
int TServerMethodsClient::SetGravarDadosSensor(
    const QString& pstOperacao, const QString& pstSensor, const QString& pstNomeSensor,
    const QString& pstTemperaturaMinima, const QString& pstTemperaturaMaxima, const QString& pstUmidadeMinima,
    const QString& pstUmidadeMaxima, const QString& pstIp, const QString& pstPorta, const QString& pstTestar,
    const QString& pstStatus) {
    return Inteiro("SetGravarDadosSensor",
                   {pstOperacao, pstSensor, pstNomeSensor, pstTemperaturaMinima, pstTemperaturaMaxima,
                    pstUmidadeMinima, pstUmidadeMaxima, pstIp, pstPorta, pstTestar, pstStatus});
}
int TServerMethodsClient::GetProcurarSensorIp(const QString& pstSensorProcurar, const QString& pstIpProcurar,
                                              const QString& pstPortaProcurar,
                                              const QString& pstTimeOutProcurar) {
    return Inteiro("GetProcurarSensorIp",
                   {pstSensorProcurar, pstIpProcurar, pstPortaProcurar, pstTimeOutProcurar});
}
QString TServerMethodsClient::GetStatusDiscador() {
    return Texto("GetStatusDiscador");
}
QString TServerMethodsClient::GetStatusModuloRemotoS1() {
    return Texto("GetStatusModuloRemotoS1");
}
QString TServerMethodsClient::GetStatusModuloRemotoS2() {
    return Texto("GetStatusModuloRemotoS2");
}
QString TServerMethodsClient::GetSaldoSms() {
    return Texto("GetSaldoSms");
}
int TServerMethodsClient::SetCtrlLeitura(const QString& pstParam) {
    return Inteiro("SetCtrlLeitura", {pstParam});
}
int TServerMethodsClient::SetAtualizarHorario() {
    return Inteiro("SetAtualizarHorario");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetLerMensagemEmailPad() {
    return TabelaDe("GetLerMensagemEmailPad");
}
TServerMethodsClient::Tabela TServerMethodsClient::GetLerMensagemSms() {
    return TabelaDe("GetLerMensagemSms");
}
int TServerMethodsClient::SetTesteEmail(const QString& pstDe, const QString& pstPara, const QString& pstHost,
                                        const QString& pstPortaSmtp, const QString& pstAutEmail,
                                        const QString& pstsedUsuario, const QString& pstSenha,
                                        const QString& pstAutModoSSL, const QString& pstTipoServidor,
                                        const QString& pstMensagem) {
    return Inteiro("SetTesteEmail", {pstDe, pstPara, pstHost, pstPortaSmtp, pstAutEmail, pstsedUsuario,
                                     pstSenha, pstAutModoSSL, pstTipoServidor, pstMensagem});
}
int TServerMethodsClient::SetTesteSms(const QString& pstUrl, const QString& pstUsuario,
                                      const QString& pstSenha, const QString& pstNumero,
                                      const QString& pstMensagem) {
    return Inteiro("SetTesteSms", {pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem});
}
TServerMethodsClient::Tabela TServerMethodsClient::GetRelatorio_Temp_Umid(
    const QString& pstSeparadorDecimal, const QString& pstParamFormatDate, const QString& pstParamFormatTime,
    const QString& pstSensor, const QString& pstTipoLeitura, const QString& pstTipoRel,
    const QString& pstDtInicio, const QString& pstDtFinal) {
    return TabelaDe("GetRelatorio_Temp_Umid",
                    {pstSeparadorDecimal, pstParamFormatDate, pstParamFormatTime, pstSensor, pstTipoLeitura,
                     pstTipoRel, pstDtInicio, pstDtFinal});
}

int TServerMethodsClient::SetIdentificarCliente(const QString& pstUsuario, const QString& pstHost) {
    return Inteiro("SetIdentificarCliente", {pstUsuario, pstHost});
}
TServerMethodsClient::Tabela TServerMethodsClient::GetAlarmesAbertos() {
    return TabelaDe("GetAlarmesAbertos");
}
int TServerMethodsClient::SetReconhecerAlarme(const QString& pstAlarme, const QString& pstComentario) {
    return Inteiro("SetReconhecerAlarme", {pstAlarme, pstComentario});
}
TServerMethodsClient::Tabela TServerMethodsClient::GetTrilhaAuditoria(const QString& pstDtInicio,
                                                                      const QString& pstDtFinal) {
    return TabelaDe("GetTrilhaAuditoria", {pstDtInicio, pstDtFinal});
}
TServerMethodsClient::Tabela TServerMethodsClient::GetVerificarTrilha(const QString& pstDtInicio,
                                                                      const QString& pstDtFinal) {
    return TabelaDe("GetVerificarTrilha", {pstDtInicio, pstDtFinal});
}

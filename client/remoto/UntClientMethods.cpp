/*
 * Turns each typed proxy member into one checked remote call. The member names its catalogue
 * method, and Chamada checks at compile time that the argument types match the catalogue. Executar
 * builds the positional JSON parameters from the method's signature, picks the time-out and calls
 * the connection. ConferirResultado then checks the answer's JSON kind before Chamada converts it
 * to int, QString or an optional table. Executar by name takes the same path from a runtime name,
 * so typed and by-name calls share the same argument and result checks.
 */
#include "UntClientMethods.h"

#include <cmath>

#include <QJsonArray>

#include "CatalogoRemoto.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"

namespace {

// Builds the positional parameters in the signature's order. The count must match exactly, so a
// missing or extra argument fails before anything is sent. An Inteiro parameter must convert with
// QVariant::toInt: QVariant("42") becomes 42, while "4x" or an empty string throws, naming the
// 1-based position. Every other argument kind goes out as text, so QVariant(3) for a text
// parameter is sent as "3".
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

// Rejects an answer whose JSON kind does not suit the method's result kind, so Chamada can convert
// it without further checks. An integer must be a number with no fraction and magnitude strictly
// below 2^31: 200 passes, while 200.5, 2147483648 and -2147483648 fail. A table may be null or an
// object; an array or a string fails. A result kind outside the three cases leaves ok false and
// throws.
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

// The reason belongs to the connection, not to the proxy, so it describes the last call made on
// that connection.
QString TServerMethodsClient::Motivo() const {
    return m_conexao.UltimoMotivo();
}

// An empty NomeSemPrefixo result is taken to mean the name had no prefix, so NomeCompleto adds it;
// the lookup then always uses the bare form. A name missing from the catalogue throws with the
// name as the caller gave it, before any request is made.
QJsonValue TServerMethodsClient::Executar(const QString& metodo, const QVariantList& argumentos) {
    const QString completo =
        CatalogoRemoto::NomeSemPrefixo(metodo).isEmpty() ? CatalogoRemoto::NomeCompleto(metodo) : metodo;
    const TAssinaturaMetodo* assinatura = CatalogoRemoto::Procurar(CatalogoRemoto::NomeSemPrefixo(completo));
    if (!assinatura) {
        throw TErroRemoto("método desconhecido: " + metodo);
    }
    return Executar(*assinatura, argumentos);
}

QJsonValue TServerMethodsClient::Executar(const TAssinaturaMetodo& assinatura,
                                          const QVariantList& argumentos) {
    // The proxy's own time-out applies when it is zero or more; otherwise the catalogue's
    // per-method limit is used, with its count taken as milliseconds.
    const int limite = m_tempoLimiteMs >= 0
                           ? m_tempoLimiteMs
                           : static_cast<int>(CatalogoRemoto::TempoLimiteCliente(assinatura).count());
    // Params runs before the call, so a bad argument throws without a request. ConferirResultado
    // runs after it, so a wrong-kind answer throws even though the service has already run the
    // method.
    const QJsonValue r = m_conexao.Chamar(CatalogoRemoto::NomeCompleto(assinatura.nome),
                                          Params(assinatura, argumentos), limite);
    ConferirResultado(assinatura, r);
    return r;
}

// The argument types are deduced from the call and must equal the catalogue's tuple exactly. A
// member that passes a string literal or a long where the catalogue has QString or int therefore
// fails to compile instead of converting. Each argument is wrapped in a QVariant for Params.
template <MetodoRemoto M, typename... A>
typename TMetodoRemoto<M>::Resultado TServerMethodsClient::Chamada(const A&... argumentos) {
    using Tracos = TMetodoRemoto<M>;
    static_assert(std::is_same_v<std::tuple<A...>, typename Tracos::Argumentos>,
                  "argumentos diferentes dos do catálogo");
    const QJsonValue r = Executar(CatalogoRemoto::Assinatura(M), QVariantList{QVariant(argumentos)...});
    using R = typename Tracos::Resultado;
    if constexpr (std::is_same_v<R, int>) {
        // ConferirResultado has already confined the number to int range with no fraction, so this
        // cast loses nothing.
        return static_cast<int>(r.toDouble());
    } else if constexpr (std::is_same_v<R, QString>) {
        return r.toString();
    } else {
        // A null table is how the service reports that its method failed; any reason it gave is in
        // Motivo. An object that TTabelaRemota::DeJson cannot read is a protocol failure and
        // throws with the parser's message and the method's name.
        if (r.isNull()) {
            return std::nullopt;
        }
        QString erro;
        auto tabela = TTabelaRemota::DeJson(r, &erro);
        if (!tabela) {
            throw TErroRemoto(
                QStringLiteral("tabela malformada de %1: %2").arg(QLatin1String(Tracos::kNome), erro));
        }
        return tabela;
    }
}

// Every method of the catalogue has its member here, with the catalogue's signature.
#define ARVALIS_CONFERIR_MEMBRO(nome, ...)                                             \
    static_assert(std::is_same_v<decltype(&TServerMethodsClient::nome),                \
                                 TMembroDe<TServerMethodsClient, MetodoRemoto::nome>>, \
                  #nome " difere do catálogo");
// Applies the check to every catalogue entry. A catalogue method with no member here, or a member
// whose pointer type differs from TMembroDe, stops the build.
ARVALIS_METODOS_REMOTOS(ARVALIS_CONFERIR_MEMBRO)
#undef ARVALIS_CONFERIR_MEMBRO

using M = MetodoRemoto;

// Each member below forwards its arguments unchanged, in declared order, to Chamada with its own
// catalogue enumerator.
QString TServerMethodsClient::GetLerConfiguracaoDecodificar(const QString& pstChave) {
    return Chamada<M::GetLerConfiguracaoDecodificar>(pstChave);
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaSensor() {
    return Chamada<M::GetListaSensor>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetGridPrincipal() {
    return Chamada<M::GetGridPrincipal>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaSms() {
    return Chamada<M::GetListaSms>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaEmail() {
    return Chamada<M::GetListaEmail>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetListaProvedorSms() {
    return Chamada<M::GetListaProvedorSms>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetLerConfiguracao() {
    return Chamada<M::GetLerConfiguracao>();
}
int TServerMethodsClient::SetGravarLogEventoPopUp(const QString& pstSensorMensagemAlerta,
                                                  const QString& pstMensagemEventoAlerta) {
    return Chamada<M::SetGravarLogEventoPopUp>(pstSensorMensagemAlerta, pstMensagemEventoAlerta);
}
int TServerMethodsClient::SetGravarConfiguracaoCodificar(const QString& pstChave, const QString& pstValor) {
    return Chamada<M::SetGravarConfiguracaoCodificar>(pstChave, pstValor);
}
int TServerMethodsClient::SetGravarConfiguracao(const QString& pstChave, const QString& pstValor) {
    return Chamada<M::SetGravarConfiguracao>(pstChave, pstValor);
}
int TServerMethodsClient::SetGravarConfiguracao2(const QString& pstChave, const QString& pstChave1,
                                                 const QString& pstValor) {
    return Chamada<M::SetGravarConfiguracao2>(pstChave, pstChave1, pstValor);
}
// pinValor is the only int argument among these members; it travels as a QVariant holding an int.
int TServerMethodsClient::SetGravarConfiguracao3(const QString& pstChave, const QString& pstChave1,
                                                 const QString& pstValor, int pinValor) {
    return Chamada<M::SetGravarConfiguracao3>(pstChave, pstChave1, pstValor, pinValor);
}
int TServerMethodsClient::SetApagarSessaoSms() {
    return Chamada<M::SetApagarSessaoSms>();
}
int TServerMethodsClient::SetApagarSessaoEmail() {
    return Chamada<M::SetApagarSessaoEmail>();
}
int TServerMethodsClient::SetApagarSessaoMensagemEmail() {
    return Chamada<M::SetApagarSessaoMensagemEmail>();
}
int TServerMethodsClient::SetApagarSessaoMensagemSms() {
    return Chamada<M::SetApagarSessaoMensagemSms>();
}
// All eleven values are QStrings, temperatures, humidity limits and port included, so any number
// formatting is left to the caller.
int TServerMethodsClient::SetGravarDadosSensor(
    const QString& pstOperacao, const QString& pstSensor, const QString& pstNomeSensor,
    const QString& pstTemperaturaMinima, const QString& pstTemperaturaMaxima, const QString& pstUmidadeMinima,
    const QString& pstUmidadeMaxima, const QString& pstIp, const QString& pstPorta, const QString& pstTestar,
    const QString& pstStatus) {
    return Chamada<M::SetGravarDadosSensor>(pstOperacao, pstSensor, pstNomeSensor, pstTemperaturaMinima,
                                            pstTemperaturaMaxima, pstUmidadeMinima, pstUmidadeMaxima, pstIp,
                                            pstPorta, pstTestar, pstStatus);
}
// Despite the Get prefix, this returns an int status, not text or a table.
int TServerMethodsClient::GetProcurarSensorIp(const QString& pstSensorProcurar, const QString& pstIpProcurar,
                                              const QString& pstPortaProcurar,
                                              const QString& pstTimeOutProcurar) {
    return Chamada<M::GetProcurarSensorIp>(pstSensorProcurar, pstIpProcurar, pstPortaProcurar,
                                           pstTimeOutProcurar);
}
QString TServerMethodsClient::GetStatusDiscador() {
    return Chamada<M::GetStatusDiscador>();
}
QString TServerMethodsClient::GetStatusModuloRemotoS1() {
    return Chamada<M::GetStatusModuloRemotoS1>();
}
QString TServerMethodsClient::GetStatusModuloRemotoS2() {
    return Chamada<M::GetStatusModuloRemotoS2>();
}
QString TServerMethodsClient::GetSaldoSms() {
    return Chamada<M::GetSaldoSms>();
}
int TServerMethodsClient::SetCtrlLeitura(const QString& pstParam) {
    return Chamada<M::SetCtrlLeitura>(pstParam);
}
int TServerMethodsClient::SetAtualizarHorario() {
    return Chamada<M::SetAtualizarHorario>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetLerMensagemEmailPad() {
    return Chamada<M::GetLerMensagemEmailPad>();
}
TServerMethodsClient::Tabela TServerMethodsClient::GetLerMensagemSms() {
    return Chamada<M::GetLerMensagemSms>();
}
// Only the types are checked at compile time. Swapping two of these ten QString arguments still
// builds, and the values are then sent in the wrong positions.
int TServerMethodsClient::SetTesteEmail(const QString& pstDe, const QString& pstPara, const QString& pstHost,
                                        const QString& pstPortaSmtp, const QString& pstAutEmail,
                                        const QString& pstsedUsuario, const QString& pstSenha,
                                        const QString& pstAutModoSSL, const QString& pstTipoServidor,
                                        const QString& pstMensagem) {
    return Chamada<M::SetTesteEmail>(pstDe, pstPara, pstHost, pstPortaSmtp, pstAutEmail, pstsedUsuario,
                                     pstSenha, pstAutModoSSL, pstTipoServidor, pstMensagem);
}
int TServerMethodsClient::SetTesteSms(const QString& pstUrl, const QString& pstUsuario,
                                      const QString& pstSenha, const QString& pstNumero,
                                      const QString& pstMensagem) {
    return Chamada<M::SetTesteSms>(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
}
TServerMethodsClient::Tabela TServerMethodsClient::GetRelatorio_Temp_Umid(
    const QString& pstSeparadorDecimal, const QString& pstParamFormatDate, const QString& pstParamFormatTime,
    const QString& pstSensor, const QString& pstTipoLeitura, const QString& pstTipoRel,
    const QString& pstDtInicio, const QString& pstDtFinal) {
    return Chamada<M::GetRelatorio_Temp_Umid>(pstSeparadorDecimal, pstParamFormatDate, pstParamFormatTime,
                                              pstSensor, pstTipoLeitura, pstTipoRel, pstDtInicio, pstDtFinal);
}

// IdentidadeCliente::Declarar calls this and counts only 200 as success.
int TServerMethodsClient::SetIdentificarCliente(const QString& pstUsuario, const QString& pstHost) {
    return Chamada<M::SetIdentificarCliente>(pstUsuario, pstHost);
}
TServerMethodsClient::Tabela TServerMethodsClient::GetAlarmesAbertos() {
    return Chamada<M::GetAlarmesAbertos>();
}
int TServerMethodsClient::SetReconhecerAlarme(const QString& pstAlarme, const QString& pstComentario) {
    return Chamada<M::SetReconhecerAlarme>(pstAlarme, pstComentario);
}
TServerMethodsClient::Tabela TServerMethodsClient::GetTrilhaAuditoria(const QString& pstDtInicio,
                                                                      const QString& pstDtFinal) {
    return Chamada<M::GetTrilhaAuditoria>(pstDtInicio, pstDtFinal);
}
TServerMethodsClient::Tabela TServerMethodsClient::GetVerificarTrilha(const QString& pstDtInicio,
                                                                      const QString& pstDtFinal) {
    return Chamada<M::GetVerificarTrilha>(pstDtInicio, pstDtFinal);
}

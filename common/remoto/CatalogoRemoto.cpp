#include "CatalogoRemoto.h"

#include <cmath>

#include <QJsonArray>

#include "ProtocoloRemoto.h"

namespace {

using A = TipoArgumento;
using R = TipoResultado;
namespace L = LimitesMetodos;

QList<TAssinaturaMetodo> Criar() {
    const A T = A::Texto;
    return {
        {QStringLiteral("GetLerConfiguracaoDecodificar"), {T}, R::Texto},
        {QStringLiteral("GetListaSensor"), {}, R::Tabela},
        {QStringLiteral("GetGridPrincipal"), {}, R::Tabela, L::kEsperaGrade},
        {QStringLiteral("GetListaSms"), {}, R::Tabela},
        {QStringLiteral("GetListaEmail"), {}, R::Tabela},
        {QStringLiteral("GetListaProvedorSms"), {}, R::Tabela},
        {QStringLiteral("GetLerConfiguracao"), {}, R::Tabela},
        {QStringLiteral("SetGravarLogEventoPopUp"), {T, T}, R::Inteiro},
        {QStringLiteral("SetGravarConfiguracaoCodificar"), {T, T}, R::Inteiro},
        {QStringLiteral("SetGravarConfiguracao"), {T, T}, R::Inteiro},
        {QStringLiteral("SetGravarConfiguracao2"), {T, T, T}, R::Inteiro},
        {QStringLiteral("SetGravarConfiguracao3"), {T, T, T, A::Inteiro}, R::Inteiro},
        {QStringLiteral("SetApagarSessaoSms"), {}, R::Inteiro},
        {QStringLiteral("SetApagarSessaoEmail"), {}, R::Inteiro},
        {QStringLiteral("SetApagarSessaoMensagemEmail"), {}, R::Inteiro},
        {QStringLiteral("SetApagarSessaoMensagemSms"), {}, R::Inteiro},
        {QStringLiteral("SetGravarDadosSensor"), {T, T, T, T, T, T, T, T, T, T, T}, R::Inteiro},
        {QStringLiteral("GetProcurarSensorIp"), {T, T, T, T}, R::Inteiro, L::kProcurarDispositivo},
        {QStringLiteral("GetStatusDiscador"), {}, R::Texto},
        {QStringLiteral("GetStatusModuloRemotoS1"), {}, R::Texto},
        {QStringLiteral("GetStatusModuloRemotoS2"), {}, R::Texto},
        {QStringLiteral("GetSaldoSms"), {}, R::Texto},
        {QStringLiteral("SetCtrlLeitura"), {T}, R::Inteiro},
        {QStringLiteral("SetAtualizarHorario"), {}, R::Inteiro, L::kAtualizarHorario},
        {QStringLiteral("GetLerMensagemEmailPad"), {}, R::Tabela},
        {QStringLiteral("GetLerMensagemSms"), {}, R::Tabela},
        {QStringLiteral("SetTesteEmail"), {T, T, T, T, T, T, T, T, T, T}, R::Inteiro},
        {QStringLiteral("SetTesteSms"), {T, T, T, T, T}, R::Inteiro, L::kTesteSms},
        {QStringLiteral("GetRelatorio_Temp_Umid"), {T, T, T, T, T, T, T, T}, R::Tabela},
        // Alarm acknowledgement and the audit trail, after the original catalogue.
        {QStringLiteral("SetIdentificarCliente"), {T, T}, R::Inteiro},
        {QStringLiteral("GetAlarmesAbertos"), {}, R::Tabela},
        {QStringLiteral("SetReconhecerAlarme"), {T, T}, R::Inteiro},
        {QStringLiteral("GetTrilhaAuditoria"), {T, T}, R::Tabela},
        {QStringLiteral("GetVerificarTrilha"), {T, T}, R::Tabela, L::kVerificarTrilha},
    };
}

bool Inteiro32(const QJsonValue& v) {
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    return std::isfinite(d) && std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0;
}

}  // namespace

namespace CatalogoRemoto {

const QList<TAssinaturaMetodo>& Metodos() {
    static const QList<TAssinaturaMetodo> metodos = Criar();
    return metodos;
}

const TAssinaturaMetodo* Procurar(const QString& nome) {
    for (const TAssinaturaMetodo& m : Metodos()) {
        if (m.nome == nome) {
            return &m;
        }
    }
    return nullptr;
}

QString NomeSemPrefixo(const QString& nomeCompleto) {
    const QLatin1String prefixo(ProtocoloRemoto::kPrefixoMetodo);
    return nomeCompleto.startsWith(prefixo) ? nomeCompleto.mid(prefixo.size()) : QString();
}

QString NomeCompleto(const QString& nome) {
    return QLatin1String(ProtocoloRemoto::kPrefixoMetodo) + nome;
}

std::chrono::milliseconds TempoLimiteCliente(const TAssinaturaMetodo& assinatura) {
    return assinatura.limite + LimitesMetodos::kMargemCliente;
}

std::optional<QVariantList> ConverterArgumentos(const TAssinaturaMetodo& assinatura, const QJsonValue& params,
                                                QString* erro) {
    if (params.isUndefined() && assinatura.argumentos.isEmpty()) {
        return QVariantList();
    }
    const QJsonArray lista = params.toArray();
    if (!params.isArray() || lista.size() != assinatura.argumentos.size()) {
        *erro = QStringLiteral("%1 espera %2 argumento(s) por posição")
                    .arg(assinatura.nome)
                    .arg(assinatura.argumentos.size());
        return std::nullopt;
    }
    QVariantList argumentos;
    for (int i = 0; i < lista.size(); ++i) {
        const QJsonValue& v = lista.at(i);
        if (assinatura.argumentos[i] == TipoArgumento::Texto && v.isString()) {
            argumentos.append(v.toString());
        } else if (assinatura.argumentos[i] == TipoArgumento::Inteiro && Inteiro32(v)) {
            argumentos.append(static_cast<int>(v.toDouble()));
        } else {
            *erro = QStringLiteral("argumento %1 de %2 tem tipo errado").arg(i + 1).arg(assinatura.nome);
            return std::nullopt;
        }
    }
    return argumentos;
}

}  // namespace CatalogoRemoto

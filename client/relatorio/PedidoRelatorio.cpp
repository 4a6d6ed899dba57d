/*
 * Validates the period chosen in the report window and turns the request into the service call's
 * argument list, keeping no state between calls.
 */
#include "PedidoRelatorio.h"

#include "PeriodoRelatorio.h"

namespace PedidoRelatorio {

// Checks run in order and the first failure wins, so an unset start is reported before an unset
// end or a reversed range. The day limit is decided by PeriodoRelatorio::Excede.
std::optional<TErroPeriodo> VerificarPeriodo(const QDate& inicio, const QDate& fim) {
    if (!inicio.isValid()) {
        return TErroPeriodo{"cstErroSelecioneSensor", "Período Inicial não Selecionado."};
    }
    if (!fim.isValid()) {
        return TErroPeriodo{"cstErroPeriodoFinal", "Período Final não Selecionado."};
    }
    if (inicio > fim) {
        return TErroPeriodo{"cstErroPeriodoIniMaiorFim", "Período Inicial é Maior que Período Final."};
    }
    if (PeriodoRelatorio::Excede(inicio, fim)) {
        return TErroPeriodo{"cstErroPeriodoSuperior30Dias", "Período superior a 31 Dias."};
    }
    return std::nullopt;
}

TPeriodo Periodo(const QDate& inicio, const QDate& fim) {
    return {QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(23, 59, 59))};
}

QStringList Argumentos(const TParametros& p) {
    const TipoLeitura leitura = p.tipo == TipoRelatorio::Leituras ? TipoLeitura::Temperatura : p.leitura;
    // Indexed by the numeric TipoRelatorio value, so the enum's order must match this array's
    // order.
    const QString tipos[] = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("E")};
    // The day pattern uses the user's separator: with "-" it becomes dd-MM-yyyy.
    const QString formatoDia = QStringLiteral("dd%1MM%1yyyy").arg(p.separadorData);
    return {p.separadorDecimal,
            p.formatoData,
            p.formatoHora,
            QString::number(p.sensor),
            leitura == TipoLeitura::Temperatura ? QStringLiteral("T") : QStringLiteral("U"),
            tipos[static_cast<int>(p.tipo)],
            p.inicio.toString(formatoDia),
            p.fim.toString(formatoDia)};
}

}  // namespace PedidoRelatorio

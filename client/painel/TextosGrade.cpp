/*
 * Turns grid values into display text using the user's locale: numbers with one decimal and a
 * unit, code values shown through their display text, limits, coloured status replies and the
 * balance reply. It also parses numbers for the grid and the alert check.
 */
#include "TextosGrade.h"

#include "UntControleVersao.h"

namespace TextosGrade {

namespace {

// One decimal with no group separator: 1234.56 in a locale with a decimal comma gives "1234,6".
QString UmDecimal(double valor, const QLocale& local) {
    QLocale semGrupo = local;
    semGrupo.setNumberOptions(semGrupo.numberOptions() | QLocale::OmitGroupSeparator);
    return semGrupo.toString(valor, 'f', 1);
}

}  // namespace

std::optional<double> LerNumero(const QString& texto, const QLocale& local) {
    // The text first passes through TrocarSeparadorDecimal with the locale's decimal point. Group
    // separators are then rejected, so text that contains one gives nullopt.
    const QString trocado = UntControleVersao::TrocarSeparadorDecimal(local.decimalPoint().at(0), texto);
    QLocale semGrupo = local;
    semGrupo.setNumberOptions(semGrupo.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = semGrupo.toDouble(trocado, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString TextoTemperatura(double valor, const QLocale& local) {
    return UmDecimal(valor, local) + QString::fromUtf8("°C");
}

QString TextoUmidade(double valor, const QLocale& local) {
    return UmDecimal(valor, local) + '%';
}

// Each value is either a code, shown by its *Mostrar text, or a number, formatted with its unit.
// Any other value makes the whole row nullopt.
std::optional<TCelulas> Celulas(const TLinhaGrade& linha, const QLocale& local) {
    TCelulas c;
    if (LinhaGrade::EhCodigo(linha.Temperatura)) {
        c.temperatura = linha.TemperaturaMostrar;
    } else if (const auto t = LerNumero(linha.Temperatura, local)) {
        c.temperatura = TextoTemperatura(*t, local);
    } else {
        return std::nullopt;
    }
    if (LinhaGrade::EhCodigo(linha.Umidade)) {
        c.umidade = linha.UmidadeMostrar;
    } else if (const auto u = LerNumero(linha.Umidade, local)) {
        c.umidade = TextoUmidade(*u, local);
    } else {
        return std::nullopt;
    }
    return c;
}

QString TextoLimite(const QString& valor, bool temperatura, const QLocale& local) {
    const auto v = LerNumero(valor, local);
    if (!v) {
        // A limit that is not a number is shown exactly as received.
        return valor;
    }
    return temperatura ? TextoTemperatura(*v, local) : TextoUmidade(*v, local);
}

QColor CorDeNome(const QString& nome) {
    static const QList<QPair<QString, QColor>> cores = {
        {QStringLiteral("clBlue"), QColor(0, 0, 255)},
        {QStringLiteral("clRed"), QColor(255, 0, 0)},
        {QStringLiteral("clGreen"), QColor(0, 128, 0)},
        {QStringLiteral("clBlack"), QColor(0, 0, 0)},
        {QStringLiteral("clMaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clNavy"), QColor(0, 0, 128)},
        {QStringLiteral("clOlive"), QColor(128, 128, 0)},
        {QStringLiteral("clPurple"), QColor(128, 0, 128)},
        {QStringLiteral("clGray"), QColor(128, 128, 128)},
        {QStringLiteral("clLime"), QColor(0, 255, 0)},
        {QStringLiteral("clYellow"), QColor(255, 255, 0)},
        {QStringLiteral("clFuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("clAqua"), QColor(0, 255, 255)},
        {QStringLiteral("clWhite"), QColor(255, 255, 255)},
        {QStringLiteral("clTeal"), QColor(0, 128, 128)},
        {QStringLiteral("clSilver"), QColor(192, 192, 192)},
    };
    // The search ignores case, so "CLRED" matches. An unknown name gives a default QColor, which
    // is invalid.
    for (const auto& [n, c] : cores) {
        if (nome.compare(n, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return {};
}

// "clRed||Alerta" gives the text "Alerta", cut to maximo characters, in red. A reply with no "||"
// is kept whole with no colour. A reply equal to vazio gives an empty result.
TStatusColorido StatusColorido(const QString& resposta, const QString& vazio, int maximo) {
    const QString r = resposta.trimmed();
    if (r == vazio) {
        return {};
    }
    const qsizetype sep = r.indexOf(QLatin1String("||"));
    if (sep < 0) {
        return {r.left(maximo), {}};
    }
    return {r.mid(sep + 2).left(maximo), CorDeNome(r.left(sep).trimmed())};
}

std::optional<QString> TextoSaldo(const QString& resposta, const QLocale& local) {
    const QString r = resposta.trimmed();
    // "-1" and "401" show dashes. Any other number is shown with two decimals and the locale's
    // grouping, and non-numbers give nullopt.
    if (r == QLatin1String("-1") || r == QLatin1String("401")) {
        return QStringLiteral("--------");
    }
    const auto v = LerNumero(r, local);
    if (!v) {
        return std::nullopt;
    }
    return QStringLiteral("R$ ") + local.toString(*v, 'f', 2);
}

}  // namespace TextosGrade

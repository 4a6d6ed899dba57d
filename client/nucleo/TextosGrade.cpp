/*
 * Turns the service's raw texts into display strings. Numbers are parsed with the user's locale
 * and printed with one decimal. A status answer is split into a colour name and its text, and the
 * SMS balance becomes a currency label. Code values pass through as the row's own display text.
 */
#include "TextosGrade.h"

#include <iterator>

#include "NumeroDecimal.h"

namespace TextosGrade {

namespace {

// Works on a copy so the caller's locale keeps its options; 1234.56 gives "1234.6" rather than
// "1,234.6" in an English locale.
QString UmDecimal(double valor, const QLocale& local) {
    QLocale semGrupo = local;
    semGrupo.setNumberOptions(semGrupo.numberOptions() | QLocale::OmitGroupSeparator);
    return semGrupo.toString(valor, 'f', 1);
}

}  // namespace

QString TextoTemperatura(double valor, const QLocale& local) {
    return UmDecimal(valor, local) + QString::fromUtf8("°C");
}

QString TextoUmidade(double valor, const QLocale& local) {
    return UmDecimal(valor, local) + '%';
}

std::optional<TCelulas> Celulas(const TLinhaGrade& linha, const QLocale& local) {
    TCelulas c;
    // If either value fails to parse, the whole row gives nullopt, so a caller never gets one
    // formatted cell beside an empty one.
    if (LeituraGrade::EhSentinela(linha.Temperatura)) {
        c.temperatura = linha.TemperaturaMostrar;
    } else if (const auto t = NumeroDecimal::LerNormalizado(linha.Temperatura, local)) {
        c.temperatura = TextoTemperatura(*t, local);
    } else {
        return std::nullopt;
    }
    if (LeituraGrade::EhSentinela(linha.Umidade)) {
        c.umidade = linha.UmidadeMostrar;
    } else if (const auto u = NumeroDecimal::LerNormalizado(linha.Umidade, local)) {
        c.umidade = TextoUmidade(*u, local);
    } else {
        return std::nullopt;
    }
    return c;
}

QString TextoLimite(double valor, bool temperatura, const QLocale& local) {
    return temperatura ? TextoTemperatura(valor, local) : TextoUmidade(valor, local);
}

QString CorDeNome(const QString& nome) {
    static const struct {
        const char* nome;
        const char* cor;
    } cores[] = {
        {"clBlue", "#0000ff"},   {"clRed", "#ff0000"},   {"clGreen", "#008000"},  {"clBlack", "#000000"},
        {"clMaroon", "#800000"}, {"clNavy", "#000080"},  {"clOlive", "#808000"},  {"clPurple", "#800080"},
        {"clGray", "#808080"},   {"clLime", "#00ff00"},  {"clYellow", "#ffff00"}, {"clFuchsia", "#ff00ff"},
        {"clAqua", "#00ffff"},   {"clWhite", "#ffffff"}, {"clTeal", "#008080"},   {"clSilver", "#c0c0c0"},
    };
    for (const auto& c : cores) {
        // The match ignores case, so "CLRED" also gives "#ff0000".
        if (nome.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(c.cor);
        }
    }
    return {};
}

TStatusColorido StatusColorido(const QString& resposta, const QString& vazio, int maximo) {
    const QString r = resposta.trimmed();
    if (r == vazio) {
        return {};
    }
    // Only the first "||" splits: "clRed||a||b" gives the text "a||b" in red. Without a separator
    // the whole text is kept and the colour is left empty.
    const qsizetype sep = r.indexOf(QLatin1String("||"));
    if (sep < 0) {
        return {r.left(maximo), {}};
    }
    return {r.mid(sep + 2).left(maximo), CorDeNome(r.left(sep).trimmed())};
}

std::optional<QString> TextoSaldo(const QString& resposta, const QLocale& local) {
    const QString r = resposta.trimmed();
    // Both codes give the dashes before any parsing. Otherwise "12.5" becomes "R$ 12.50", and the
    // locale's grouping is kept, unlike in the cell texts.
    if (r == QLatin1String("-1") || r == QLatin1String("401")) {
        return QStringLiteral("--------");
    }
    const auto v = NumeroDecimal::LerNormalizado(r, local);
    if (!v) {
        return std::nullopt;
    }
    return QStringLiteral("R$ ") + local.toString(*v, 'f', 2);
}

}  // namespace TextosGrade

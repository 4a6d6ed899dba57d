/*
 * Parses a field's text into literal and reference parts in one left-to-right scan. Evaluating
 * joins the parts, passing each reference's name and format to the caller's resolver and copying
 * literals as they are.
 */
#include "ExpressaoCampo.h"

namespace ExpressaoCampo {

std::optional<TExpressao> Analisar(const QString& texto, QString* erro) {
    TExpressao e;
    QString literal;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != '[') {
            literal += c;
            continue;
        }
        // A doubled "[" yields one literal "[" and skips the second, so "[[x]" becomes the literal
        // text "[x]".
        if (i + 1 < texto.size() && texto.at(i + 1) == '[') {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype fim = texto.indexOf(']', i);
        const QString dentro = fim < 0 ? QString() : texto.mid(i + 1, fim - i - 1).trimmed();
        // An unclosed bracket, "[]" or "[ :0.0]" (no name before the colon) rejects the whole
        // text; no partial expression is returned.
        if (fim < 0 || dentro.isEmpty() || dentro.startsWith(':')) {
            if (erro) {
                *erro = QStringLiteral("referência inválida em \"%1\"").arg(texto);
            }
            return std::nullopt;
        }
        if (!literal.isEmpty()) {
            e.append({false, literal, {}});
            literal.clear();
        }
        const qsizetype doisPontos = dentro.indexOf(':');
        // "[t_minimo : 0.0]" gives the name "T_MINIMO" and the format "0.0"; with no colon,
        // left(-1) takes the whole text and the format stays empty.
        e.append({true, dentro.left(doisPontos).trimmed().toUpper(),
                  doisPontos < 0 ? QString() : dentro.mid(doisPontos + 1).trimmed()});
        // Jumps to the "]", which the loop's ++i then steps past.
        i = fim;
    }
    if (!literal.isEmpty()) {
        e.append({false, literal, {}});
    }
    return e;
}

QString Avaliar(const TExpressao& e, const Resolver& resolver) {
    QString s;
    for (const TParte& p : e) {
        s += p.referencia ? resolver(p.texto, p.formato) : p.texto;
    }
    return s;
}

std::optional<int> CasasDecimais(const QString& formato) {
    if (formato.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype ponto = formato.indexOf('.');
    // Counts every character after the first ".": "0.00" gives 4 - 1 - 1 = 2, and "0" with no
    // point gives 0.
    return ponto < 0 ? 0 : static_cast<int>(formato.size() - ponto - 1);
}

}  // namespace ExpressaoCampo

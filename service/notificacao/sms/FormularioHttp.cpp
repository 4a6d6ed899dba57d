/*
 * Builds a form-encoded request body. CodificarValor encodes one name or value byte by byte over
 * its UTF-8 form, and Codificar joins the encoded pairs in the order given.
 */
#include "FormularioHttp.h"

namespace FormularioHttp {

QByteArray CodificarValor(const QString& texto) {
    static const char* hex = "0123456789ABCDEF";
    QByteArray saida;
    for (const char ch : texto.toUtf8()) {
        const uchar c = static_cast<uchar>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            saida += ch;
        } else if (c == ' ') {
            saida += '+';
        } else {
            // For example "é", whose UTF-8 form is C3 A9, becomes "%C3%A9", using the upper-case
            // table above.
            saida += '%';
            saida += hex[c >> 4];
            saida += hex[c & 0x0F];
        }
    }
    return saida;
}

QByteArray Codificar(const TCampos& campos) {
    QByteArray corpo;
    for (const auto& [nome, valor] : campos) {
        // "&" goes only between pairs, so an empty field list gives an empty body.
        if (!corpo.isEmpty()) {
            corpo += '&';
        }
        corpo += CodificarValor(nome) + '=' + CodificarValor(valor);
    }
    return corpo;
}

}  // namespace FormularioHttp

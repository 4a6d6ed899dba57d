/*
 * Turns an ordered list of name/value pairs into "NOME=valor" lines and back again. Escaping
 * removes raw line breaks from values, so Separar can split on line feeds alone.
 */
#include "CamposTrilha.h"

#include <QStringList>

namespace CamposTrilha {

namespace {

QString Escapar(const QString& valor) {
    QString s;
    s.reserve(valor.size());
    for (const QChar c : valor) {
        // The backslash is doubled first, so a value that already holds a backslash followed by
        // "n" reads back as those two characters, not as a line feed.
        if (c == u'\\') {
            s += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            s += QStringLiteral("\\n");
        } else if (c == u'\r') {
            s += QStringLiteral("\\r");
        } else {
            s += c;
        }
    }
    return s;
}

QString Desescapar(const QString& valor) {
    QString s;
    s.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        // A lone backslash at the very end is kept as it stands; a backslash before any character
        // other than n or r yields that character alone.
        if (c != u'\\' || i + 1 == valor.size()) {
            s += c;
            continue;
        }
        const QChar p = valor.at(++i);
        s += p == u'n' ? QChar(u'\n') : p == u'r' ? QChar(u'\r') : p;
    }
    return s;
}

}  // namespace

QString Juntar(const TCampos& campos) {
    QStringList linhas;
    for (const auto& [nome, valor] : campos) {
        linhas << nome + u'=' + Escapar(valor);
    }
    return linhas.join(u'\n');
}

TCampos Separar(const QString& texto) {
    TCampos campos;
    for (const QString& linha : texto.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype igual = linha.indexOf(u'=');
        // The first "=" splits the line, so values may hold "="; requiring igual > 0 drops lines
        // whose name is empty.
        if (igual > 0) {
            campos.append({linha.left(igual), Desescapar(linha.mid(igual + 1))});
        }
    }
    return campos;
}

QString Valor(const TCampos& campos, const QString& nome) {
    // The first match wins, and names are compared with case.
    for (const auto& [n, v] : campos) {
        if (n == nome) {
            return v;
        }
    }
    return {};
}

}  // namespace CamposTrilha

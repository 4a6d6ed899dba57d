/*
 * Formats one remote call's result as the text the command-line tool prints. With JSON output the
 * value is wrapped as {"resultado": ...} whatever its type. Otherwise an integer or a text is
 * printed on one line. A table is rebuilt from its JSON through TTabelaRemota::DeJson, and Tabela
 * then lays it out as padded columns under a header row, turning each cell to text with Celula.
 */
#include "FormatoSaida.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "TabelaRemota.h"

namespace {

// A null cell becomes an empty string, so it shows as blank padding. Reals and decimals use up to
// 15 significant digits in 'g' form, so 0.1 prints as "0.1" and not as a long binary expansion.
QString Celula(const QVariant& v, TipoColuna tipo) {
    if (v.isNull()) {
        return {};
    }
    switch (tipo) {
        case TipoColuna::DataHora:
            return v.toDateTime().toString(QString::fromLatin1(TTabelaRemota::kFormatoDataHora));
        case TipoColuna::Real:
        case TipoColuna::Decimal:
            return QString::number(v.toDouble(), 'g', 15);
        case TipoColuna::Booleano:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            // One row per line: line breaks inside a value are shown escaped.
            return v.toString().replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    }
}

// Every cell is made text first, so each column's width is the widest cell including the header.
// Cells are joined by two spaces and the last column is left unpadded. For example, header
// "id","nome" and row "7","abc" give "id  nome" and "7   abc".
QString Tabela(const TTabelaRemota& t) {
    const auto& colunas = t.Colunas();
    QList<QStringList> linhas;
    QStringList cabecalho;
    for (const TColunaRemota& c : colunas) {
        cabecalho.append(c.nome);
    }
    linhas.append(cabecalho);
    for (int i = 0; i < t.QuantidadeLinhas(); ++i) {
        QStringList l;
        for (int j = 0; j < colunas.size(); ++j) {
            // Each row is read by the column count, so every row must hold at least as many values
            // as there are columns.
            l.append(Celula(t.Linha(i).at(j), colunas[j].tipo));
        }
        linhas.append(l);
    }
    QList<qsizetype> larguras(colunas.size(), 0);
    for (const QStringList& l : linhas) {
        for (int j = 0; j < l.size(); ++j) {
            larguras[j] = std::max(larguras[j], l[j].size());
        }
    }
    QString saida;
    for (const QStringList& l : linhas) {
        QString linha;
        for (int j = 0; j < l.size(); ++j) {
            linha += j + 1 < l.size() ? l[j].leftJustified(larguras[j]) + QStringLiteral("  ") : l[j];
        }
        // A row whose cells are all blank is written as an empty line and not as spaces, but its
        // newline is still kept.
        saida += linha.trimmed().isEmpty() ? QString() : linha;
        saida += u'\n';
    }
    return saida;
}

}  // namespace

namespace FormatoSaida {

QString Resultado(TipoResultado tipo, const QJsonValue& resultado, bool json) {
    if (json) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("resultado"), resultado}})
                                     .toJson(QJsonDocument::Compact)) +
               u'\n';
    }
    switch (tipo) {
        case TipoResultado::Inteiro:
            // The JSON number is cut to a 64-bit integer, so 3.0 prints as "3".
            return QString::number(static_cast<qint64>(resultado.toDouble())) + u'\n';
        case TipoResultado::Texto:
            return resultado.toString() + u'\n';
        case TipoResultado::Tabela: {
            if (resultado.isNull()) {
                return QStringLiteral("(sem tabela)\n");
            }
            const auto t = TTabelaRemota::DeJson(resultado);
            return t ? Tabela(*t) : QStringLiteral("(tabela malformada)\n");
        }
    }
    // Reached only if tipo holds a value outside the three cases above; the result is empty
    // output.
    return {};
}

}  // namespace FormatoSaida

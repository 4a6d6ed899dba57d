/*
 * Builds a canonical CSV from a remote table's rows and hashes it with SHA-256. Each cell goes
 * through a formatter chosen by its column: Momento writes the date-time to the second,
 * NumeroSensor keeps the leading digits, Numero and Inteiro turn null into an empty cell, and
 * Texto quotes the way CSV does. A column missing from the table gives an empty cell in every row.
 * The finished lines are sorted by their bytes so the service's row order does not change the
 * result, and DaTabela simply chains CsvCanonico into Sha256.
 */
#include "ImpressaoDigital.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>

namespace ImpressaoDigital {

namespace {

// A null or non-date value gives an empty cell. Milliseconds and the time zone are dropped, so two
// readings that differ only in milliseconds print the same.
QByteArray Momento(const QVariant& v) {
    const QDateTime m = v.toDateTime();
    if (!m.isValid()) {
        return {};
    }
    // A four-digit year gives 19 characters, well inside the buffer.
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d", m.date().year(), m.date().month(),
                  m.date().day(), m.time().hour(), m.time().minute(), m.time().second());
    return QByteArray(texto);
}

// "7 - Câmara fria" -> "7": the number the sensor list puts before the name, or the text itself.
QByteArray NumeroSensor(const QVariant& v) {
    const QString s = v.toString().trimmed();
    // A text with no leading digit, such as "Câmara", is kept whole; "12a" gives "12".
    qsizetype n = 0;
    while (n < s.size() && s.at(n).isDigit()) {
        ++n;
    }
    return (n > 0 ? s.left(n) : s).toUtf8();
}

// QByteArray::number always writes "." whatever the locale; the shortest form that reads back
// exactly gives "5" for 5.0 and "4.5" for 4.5.
QByteArray Numero(const QVariant& v) {
    return v.isNull() ? QByteArray() : QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// A value that does not convert, such as a non-numeric text, becomes "0" through toLongLong; only
// a null value gives an empty cell.
QByteArray Inteiro(const QVariant& v) {
    return v.isNull() ? QByteArray() : QByteArray::number(v.toLongLong());
}

QByteArray Texto(const QVariant& v) {
    const QByteArray t = v.toString().trimmed().toUtf8();
    // Only text holding ';', '"', CR or LF is quoted, and an inner quote is doubled, so a"b
    // becomes "a""b".
    if (!t.contains(';') && !t.contains('"') && !t.contains('\n') && !t.contains('\r')) {
        return t;
    }
    return '"' + QByteArray(t).replace("\"", "\"\"") + '"';
}

}  // namespace

QByteArray CsvCanonico(const TTabelaRemota& tabela) {
    const int colunas[] = {
        tabela.IndiceColuna(QStringLiteral("DTGRAVACAO")), tabela.IndiceColuna(QStringLiteral("TERMOMETRO")),
        tabela.IndiceColuna(QStringLiteral("VALOR")),      tabela.IndiceColuna(QStringLiteral("VALOR1")),
        tabela.IndiceColuna(QStringLiteral("TPEVENTO")),   tabela.IndiceColuna(QStringLiteral("DSEVENTO"))};
    // An index of -1 marks a column the table lacks; its null QVariant becomes an empty cell in
    // every formatter.
    const auto valor = [&](const QVariantList& linha, int coluna) {
        return colunas[coluna] < 0 ? QVariant() : linha.at(colunas[coluna]);
    };
    std::vector<QByteArray> linhas;
    linhas.reserve(static_cast<size_t>(tabela.QuantidadeLinhas()));
    for (int i = 0; i < tabela.QuantidadeLinhas(); ++i) {
        const QVariantList& l = tabela.Linha(i);
        QByteArray s;
        s.reserve(64);
        s += Momento(valor(l, 0)) + ';' + NumeroSensor(valor(l, 1)) + ';' + Numero(valor(l, 2)) + ';' +
             Numero(valor(l, 3)) + ';' + Inteiro(valor(l, 4)) + ';' + Texto(valor(l, 5)) + '\n';
        linhas.push_back(std::move(s));
    }
    // Identical rows stay as separate lines.
    std::sort(linhas.begin(), linhas.end());
    QByteArray csv("DTGRAVACAO;TERMOMETRO;VALOR;VALOR1;TPEVENTO;DSEVENTO\n");
    // The sizes are summed first so the result is allocated once and not regrown at every append.
    qsizetype tamanho = csv.size();
    for (const QByteArray& l : linhas) {
        tamanho += l.size();
    }
    csv.reserve(tamanho);
    for (const QByteArray& l : linhas) {
        csv += l;
    }
    return csv;
}

QString Sha256(const QByteArray& dados) {
    // toHex gives 64 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

QString DaTabela(const TTabelaRemota& tabela) {
    return Sha256(CsvCanonico(tabela));
}

}  // namespace ImpressaoDigital

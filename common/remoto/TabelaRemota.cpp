/*
 * Holds typed tables for the remote interface and converts them to and from JSON. Converter
 * normalizes values to their column's type when rows are added, ValorParaJson or EscreverValorJson
 * writes them, and ValorDeJson reads them back, refusing anything of the wrong JSON type. DeJson
 * also validates each column description through ColunaDeJson. TTextoTabelaJson writes the same
 * JSON layout as ParaJson straight into a byte array, row by row, without building a QJsonArray.
 * Date-times travel as local-time text without an offset.
 */
#include "TabelaRemota.h"

#include <cmath>
#include <cstdio>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace {

// Integers travel as JSON numbers (doubles): only values that a double holds exactly are accepted.
constexpr double kMaiorInteiroExato = 9007199254740992.0;  // 2^53

struct TNomeTipo {
    TipoColuna tipo;
    const char* nome;
};
// NomeTipo and TipoDeNome scan this table in order, so an unlisted type gives an empty name and an
// unlisted name gives nullopt.
constexpr TNomeTipo kNomesTipo[] = {
    {TipoColuna::Texto, "texto"},     {TipoColuna::Inteiro, "inteiro"},   {TipoColuna::Real, "real"},
    {TipoColuna::Decimal, "decimal"}, {TipoColuna::DataHora, "datahora"}, {TipoColuna::Booleano, "booleano"},
};

// An invalid or null input stays null whatever the column type, and a value that cannot be
// converted also becomes null rather than an error. A text column with tamanho 2 turns "123" into
// "12"; tamanho 0 keeps the text whole.
QVariant Converter(const QVariant& v, const TColunaRemota& c) {
    if (!v.isValid() || v.isNull()) {
        return {};
    }
    bool ok = true;
    switch (c.tipo) {
        case TipoColuna::Texto: {
            const QString s = v.toString();
            return c.tamanho > 0 ? s.left(c.tamanho) : s;
        }
        case TipoColuna::Inteiro: {
            const qlonglong n = v.toLongLong(&ok);
            return ok ? QVariant(n) : QVariant();
        }
        case TipoColuna::Real:
        case TipoColuna::Decimal: {
            const double d = v.toDouble(&ok);
            return ok && std::isfinite(d) ? QVariant(d) : QVariant();
        }
        case TipoColuna::DataHora: {
            QDateTime dt = v.toDateTime();
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        case TipoColuna::Booleano:
            return v.toBool();
    }
    return {};
}

// kFormatoDataHora, written and read without a format parser: a month of readings has 44 640 of them.
QString TextoDataHora(const QDateTime& d) {
    // Converted to local time and written without an offset, matching LerDataHora, which builds a
    // local QDateTime from the same fields.
    const QDateTime local = d.toLocalTime();
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d", local.date().year(),
                  local.date().month(), local.date().day(), local.time().hour(), local.time().minute(),
                  local.time().second());
    return QString::fromLatin1(texto);
}

QDateTime LerDataHora(const QString& t) {
    static constexpr char kForma[] = "0000-00-00T00:00:00";
    // The text must have exactly the 19 characters of kForma.
    if (t.size() != qsizetype(sizeof kForma - 1)) {
        return {};
    }
    int partes[6] = {};
    int parte = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char esperado = kForma[i];
        const QChar c = t.at(i);
        // Each '0' position must hold a digit, which is added to the current field. Each separator
        // must match literally and moves on to the next field, giving year, month, day, hour,
        // minute and second in turn.
        if (esperado == '0') {
            if (c < u'0' || c > u'9') {
                return {};
            }
            partes[parte] = partes[parte] * 10 + (c.unicode() - u'0');
        } else if (c != QLatin1Char(esperado)) {
            return {};
        } else {
            ++parte;
        }
    }
    const QDate data(partes[0], partes[1], partes[2]);
    const QTime hora(partes[3], partes[4], partes[5]);
    // Range checks are left to QDate and QTime, so a month of 13 or an hour of 24 yields an
    // invalid result.
    if (!data.isValid() || !hora.isValid()) {
        return {};
    }
    return QDateTime(data, hora);
}

QJsonValue ValorParaJson(const QVariant& v, TipoColuna tipo) {
    if (!v.isValid() || v.isNull()) {
        return QJsonValue::Null;
    }
    switch (tipo) {
        case TipoColuna::Texto:
            return v.toString();
        case TipoColuna::Inteiro:
            return v.toLongLong();
        case TipoColuna::Real:
        case TipoColuna::Decimal:
            return v.toDouble();
        case TipoColuna::DataHora:
            return TextoDataHora(v.toDateTime());
        case TipoColuna::Booleano:
            return v.toBool();
    }
    return QJsonValue::Null;
}

void EscreverTextoJson(QByteArray& saida, const QString& texto) {
    saida += '"';
    for (const char c : texto.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            saida += '\\';
            saida += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            saida += escape;
        } else {
            saida += c;
        }
    }
    saida += '"';
}

// The JSON text of a value already converted to its column's type.
void EscreverValorJson(QByteArray& saida, const QVariant& v, TipoColuna tipo) {
    if (!v.isValid() || v.isNull()) {
        saida += "null";
        return;
    }
    switch (tipo) {
        case TipoColuna::Texto:
            EscreverTextoJson(saida, v.toString());
            return;
        case TipoColuna::Inteiro:
            saida += QByteArray::number(v.toLongLong());
            return;
        case TipoColuna::Real:
        case TipoColuna::Decimal:
            // The shortest form that reads back to the same double.
            saida += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
            return;
        case TipoColuna::DataHora:
            saida += '"' + TextoDataHora(v.toDateTime()).toLatin1() + '"';
            return;
        case TipoColuna::Booleano:
            saida += v.toBool() ? "true" : "false";
            return;
    }
    saida += "null";
}

bool InteiroExato(const QJsonValue& v, qint64* saida) {
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    // Rejects fractions, infinities and magnitudes above 2^53: 3.0 passes, 3.5 does not.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kMaiorInteiroExato) {
        return false;
    }
    *saida = static_cast<qint64>(d);
    return true;
}

std::optional<QVariant> ValorDeJson(const QJsonValue& v, TipoColuna tipo) {
    // Null is accepted for every column type and becomes an invalid QVariant; any other value must
    // already have its column's JSON type, with no conversion.
    if (v.isNull()) {
        return QVariant();
    }
    switch (tipo) {
        case TipoColuna::Texto:
            return v.isString() ? std::optional<QVariant>(v.toString()) : std::nullopt;
        case TipoColuna::Inteiro: {
            qint64 n = 0;
            return InteiroExato(v, &n) ? std::optional<QVariant>(QVariant(qlonglong(n))) : std::nullopt;
        }
        case TipoColuna::Real:
        case TipoColuna::Decimal:
            return v.isDouble() && std::isfinite(v.toDouble()) ? std::optional<QVariant>(v.toDouble())
                                                               : std::nullopt;
        case TipoColuna::DataHora: {
            if (!v.isString()) {
                return std::nullopt;
            }
            const QDateTime dt = LerDataHora(v.toString());
            return dt.isValid() ? std::optional<QVariant>(dt) : std::nullopt;
        }
        case TipoColuna::Booleano:
            return v.isBool() ? std::optional<QVariant>(v.toBool()) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<TColunaRemota> ColunaDeJson(const QJsonValue& v, QString* erro) {
    const QJsonObject o = v.toObject();
    const auto tipo = TTabelaRemota::TipoDeNome(o.value(QLatin1String("tipo")).toString());
    qint64 tamanho = 0;
    // toObject on a non-object gives an empty object, so the lookups above do no harm before
    // isObject is tested. tamanho must be a whole number from 0 to INT32_MAX, so the int cast
    // cannot overflow.
    if (!v.isObject() || !o.value(QLatin1String("nome")).isString() ||
        o.value(QLatin1String("nome")).toString().isEmpty() || !tipo ||
        !InteiroExato(o.value(QLatin1String("tamanho")), &tamanho) || tamanho < 0 || tamanho > INT32_MAX ||
        !o.value(QLatin1String("obrigatorio")).isBool()) {
        *erro = QStringLiteral("coluna malformada");
        return std::nullopt;
    }
    return TColunaRemota{o.value(QLatin1String("nome")).toString(), *tipo, static_cast<int>(tamanho),
                         o.value(QLatin1String("obrigatorio")).toBool()};
}

}  // namespace

TTabelaRemota::TTabelaRemota(QList<TColunaRemota> colunas) : m_colunas(std::move(colunas)) {}

// Linear search returning the first column with that name, or -1.
int TTabelaRemota::IndiceColuna(const QString& nome) const {
    for (int i = 0; i < m_colunas.size(); ++i) {
        if (m_colunas[i].nome == nome) {
            return i;
        }
    }
    return -1;
}

QVariant TTabelaRemota::Valor(int linha, const QString& coluna) const {
    const int i = IndiceColuna(coluna);
    // linha must be a valid row index; an unknown column name gives a null value.
    return i < 0 ? QVariant() : m_linhas.at(linha).at(i);
}

void TTabelaRemota::AdicionarLinha(QVariantList valores) {
    // Pads a short row with nulls and drops extra values: with three columns and five values, the
    // first three are kept.
    valores.resize(m_colunas.size());
    for (int i = 0; i < m_colunas.size(); ++i) {
        valores[i] = Converter(valores[i], m_colunas[i]);
    }
    m_linhas.append(std::move(valores));
}

QJsonObject TTabelaRemota::ParaJson() const {
    QJsonArray colunas;
    for (const TColunaRemota& c : m_colunas) {
        colunas.append(QJsonObject{{QStringLiteral("nome"), c.nome},
                                   {QStringLiteral("tipo"), NomeTipo(c.tipo)},
                                   {QStringLiteral("tamanho"), c.tamanho},
                                   {QStringLiteral("obrigatorio"), c.obrigatorio}});
    }
    QJsonArray linhas;
    for (const QVariantList& linha : m_linhas) {
        QJsonArray l;
        for (int i = 0; i < m_colunas.size(); ++i) {
            l.append(ValorParaJson(linha.at(i), m_colunas[i].tipo));
        }
        linhas.append(l);
    }
    return {{QStringLiteral("colunas"), colunas}, {QStringLiteral("linhas"), linhas}};
}

std::optional<TTabelaRemota> TTabelaRemota::DeJson(const QJsonValue& valor, QString* erro) {
    QString descarte;
    // A null erro is redirected to a local string, so the steps below can write their reason
    // unconditionally.
    erro = erro ? erro : &descarte;
    const QJsonObject o = valor.toObject();
    if (!valor.isObject() || !o.value(QLatin1String("colunas")).isArray() ||
        !o.value(QLatin1String("linhas")).isArray()) {
        *erro = QStringLiteral("tabela sem colunas ou linhas");
        return std::nullopt;
    }
    QList<TColunaRemota> colunas;
    for (const QJsonValue& c : o.value(QLatin1String("colunas")).toArray()) {
        auto coluna = ColunaDeJson(c, erro);
        if (!coluna) {
            return std::nullopt;
        }
        colunas.append(*coluna);
    }
    TTabelaRemota tabela(colunas);
    const QJsonArray linhas = o.value(QLatin1String("linhas")).toArray();
    tabela.m_linhas.reserve(linhas.size());
    // A text that repeats the row above (a sensor's name in every reading) shares its memory.
    QVariantList anterior(colunas.size());
    for (const QJsonValue& l : linhas) {
        const QJsonArray valores = l.toArray();
        if (!l.isArray() || valores.size() != colunas.size()) {
            *erro = QStringLiteral("linha com número errado de valores");
            return std::nullopt;
        }
        QVariantList linha;
        linha.reserve(valores.size());
        for (int i = 0; i < colunas.size(); ++i) {
            auto v = ValorDeJson(valores.at(i), colunas[i].tipo);
            if (!v) {
                *erro = "valor de tipo errado na coluna " + colunas[i].nome;
                return std::nullopt;
            }
            // Only non-null texts are compared, and only with the same column of the row directly
            // above, so a name that alternates between two values is not shared.
            if (colunas[i].tipo == TipoColuna::Texto && !v->isNull()) {
                if (anterior[i] == *v) {
                    v = anterior[i];
                } else {
                    anterior[i] = *v;
                }
            }
            linha.append(*v);
        }
        tabela.m_linhas.append(std::move(linha));
    }
    return tabela;
}

QString TTabelaRemota::NomeTipo(TipoColuna tipo) {
    for (const TNomeTipo& n : kNomesTipo) {
        if (n.tipo == tipo) {
            return QString::fromLatin1(n.nome);
        }
    }
    return {};
}

std::optional<TipoColuna> TTabelaRemota::TipoDeNome(const QString& nome) {
    for (const TNomeTipo& n : kNomesTipo) {
        if (nome == QLatin1String(n.nome)) {
            return n.tipo;
        }
    }
    return std::nullopt;
}

bool TTabelaRemota::operator==(const TTabelaRemota& outra) const {
    // Row values are compared first through QList equality, then the four attributes of each
    // column in order.
    if (m_colunas.size() != outra.m_colunas.size() || m_linhas != outra.m_linhas) {
        return false;
    }
    for (int i = 0; i < m_colunas.size(); ++i) {
        const TColunaRemota &a = m_colunas[i], &b = outra.m_colunas[i];
        if (a.nome != b.nome || a.tipo != b.tipo || a.tamanho != b.tamanho ||
            a.obrigatorio != b.obrigatorio) {
            return false;
        }
    }
    return true;
}

// The column header is serialized once, and the text is left open after "linhas":[ for the rows to
// follow.
TTextoTabelaJson::TTextoTabelaJson(QList<TColunaRemota> colunas) : m_colunas(std::move(colunas)) {
    QJsonArray c;
    for (const TColunaRemota& coluna : m_colunas) {
        c.append(QJsonObject{{QStringLiteral("nome"), coluna.nome},
                             {QStringLiteral("tipo"), TTabelaRemota::NomeTipo(coluna.tipo)},
                             {QStringLiteral("tamanho"), coluna.tamanho},
                             {QStringLiteral("obrigatorio"), coluna.obrigatorio}});
    }
    m_texto = "{\"colunas\":" + QJsonDocument(c).toJson(QJsonDocument::Compact) + ",\"linhas\":[";
}

void TTextoTabelaJson::AdicionarLinha(QVariantList valores) {
    // The counter tells whether a comma must precede this row; the first row gets none.
    m_texto += m_linhas++ > 0 ? ",[" : "[";
    for (int i = 0; i < m_colunas.size(); ++i) {
        if (i > 0) {
            m_texto += ',';
        }
        // value(i) gives a null QVariant for a missing value, so a short row is padded with null
        // and extra values are ignored, as in TTabelaRemota::AdicionarLinha.
        EscreverValorJson(m_texto, Converter(valores.value(i), m_colunas[i]), m_colunas[i].tipo);
    }
    m_texto += ']';
}

// Closes the rows array and the object, then moves the text out rather than copying it, so the
// builder no longer holds the finished JSON.
QByteArray TTextoTabelaJson::Concluir() {
    m_texto += "]}";
    return std::move(m_texto);
}

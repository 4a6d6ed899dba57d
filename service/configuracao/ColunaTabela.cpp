/*
 * Reads a Firebird table's columns from the system catalogue, joining RDB$RELATION_FIELDS to
 * RDB$FIELDS, and sorts each column into one of four kinds. ColunasTabela::Ler builds the list,
 * and Procurar finds a column in it by name. ValorParaGravar and TextoLido use the column's kind,
 * size and CHAR mark to turn setting texts into bind values and read values back into text.
 */
#include "ColunaTabela.h"

#include <stdexcept>

#include <QLocale>
#include <QSqlRecord>

#include "ConexaoBanco.h"
#include "NumeroDecimal.h"

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
constexpr int kSmallint = 7;
constexpr int kInteger = 8;
constexpr int kFloat = 10;
constexpr int kChar = 14;
constexpr int kDouble = 27;
constexpr int kInt64 = 16;
constexpr int kVarchar = 37;

// Integer codes with a negative scale are scaled numerics: code 8 with scale -2 gives Decimal, and
// with scale 0 gives Inteiro. Any code not listed gives Outro.
TColunaTabela::Tipo TipoDe(int codigo, int escala) {
    switch (codigo) {
        case kSmallint:
        case kInteger:
        case kInt64:
            return escala < 0 ? TColunaTabela::Tipo::Decimal : TColunaTabela::Tipo::Inteiro;
        case kFloat:
        case kDouble:
            return TColunaTabela::Tipo::Decimal;
        case kChar:
        case kVarchar:
            return TColunaTabela::Tipo::Texto;
        default:
            return TColunaTabela::Tipo::Outro;
    }
}

// Always throws std::invalid_argument, carrying the text, the column name and the reason.
// [[noreturn]] lets the calling cases continue as if the value were valid.
[[noreturn]] void Recusar(const TColunaTabela& coluna, const QString& texto, const QString& motivo) {
    throw std::invalid_argument(QStringLiteral("Valor '%1' recusado para a coluna %2: %3")
                                    .arg(texto, coluna.Nome, motivo)
                                    .toStdString());
}

}  // namespace

namespace ColunasTabela {

QList<TColunaTabela> Ler(TConexaoBanco& banco, const QString& tabela) {
    // The table name is upper-cased and bound as a parameter, not joined into the statement's
    // text; a table that does not exist returns no rows and gives an empty list.
    const auto linhas = banco.Consultar(
        "select RF.RDB$FIELD_NAME as NOME, F.RDB$FIELD_TYPE as TIPO, F.RDB$FIELD_SCALE as ESCALA, "
        "F.RDB$CHARACTER_LENGTH as TAMANHO from RDB$RELATION_FIELDS RF join RDB$FIELDS F on "
        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = :TABELA "
        "order by RF.RDB$FIELD_POSITION",
        {{"TABELA", tabela.toUpper()}});
    QList<TColunaTabela> colunas;
    for (const QSqlRecord& linha : linhas) {
        TColunaTabela coluna;
        // Catalogue names come back padded with blanks, so they are trimmed before any comparison.
        coluna.Nome = linha.value("NOME").toString().trimmed();
        const int codigo = linha.value("TIPO").toInt();
        coluna.tipo = TipoDe(codigo, linha.value("ESCALA").toInt());
        coluna.Tamanho = linha.value("TAMANHO").toInt();
        coluna.Fixo = codigo == kChar;
        colunas << coluna;
    }
    return colunas;
}

// The pointer points into "colunas" and is valid only while that list lives unchanged; the search
// name is trimmed and compared without regard to letter case.
const TColunaTabela* Procurar(const QList<TColunaTabela>& colunas, const QString& nome) {
    for (const TColunaTabela& coluna : colunas) {
        if (coluna.Nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) {
            return &coluna;
        }
    }
    return nullptr;
}

QVariant ValorParaGravar(const TColunaTabela& coluna, const QString& texto) {
    // Numbers are parsed from the trimmed text, so " 12 " binds as 12. An empty text binds a null
    // QVariant typed as qlonglong or double.
    const QString limpo = texto.trimmed();
    bool ok = false;
    switch (coluna.tipo) {
        case TColunaTabela::Tipo::Inteiro: {
            if (limpo.isEmpty()) {
                return QVariant(QMetaType::fromType<qlonglong>());
            }
            const qlonglong valor = limpo.toLongLong(&ok);
            if (!ok) {
                Recusar(coluna, texto, QStringLiteral("não é um número inteiro"));
            }
            return valor;
        }
        case TColunaTabela::Tipo::Decimal: {
            if (limpo.isEmpty()) {
                return QVariant(QMetaType::fromType<double>());
            }
            const std::optional<double> valor = NumeroDecimal::LerNormalizado(limpo, QLocale::c());
            if (!valor) {
                Recusar(coluna, texto, QStringLiteral("não é um número"));
            }
            return *valor;
        }
        case TColunaTabela::Tipo::Texto:
            // The limit is checked on the untrimmed text, and Tamanho 0 means no limit. For
            // example, with Tamanho 10 a 12-character text raises an error showing its first 40
            // characters followed by "...".
            if (coluna.Tamanho > 0 && texto.size() > coluna.Tamanho) {
                Recusar(coluna, texto.left(40) + "...",
                        QStringLiteral("maior que %1 caracteres").arg(coluna.Tamanho));
            }
            return texto;
        case TColunaTabela::Tipo::Outro:
            return texto;
    }
    return texto;
}

QString TextoLido(const TColunaTabela& coluna, const QVariant& valor) {
    if (valor.isNull()) {
        return {};
    }
    switch (coluna.tipo) {
        case TColunaTabela::Tipo::Inteiro:
            return QString::number(valor.toLongLong());
        case TColunaTabela::Tipo::Decimal:
            // Uses the shortest C-locale form, so 2.50 reads back as "2.5".
            return QLocale::c().toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
        case TColunaTabela::Tipo::Texto:
            // A CHAR value is cut back to its declared size, so the padding the connection adds
            // does not reach the caller.
            return coluna.Fixo && coluna.Tamanho > 0 ? valor.toString().left(coluna.Tamanho)
                                                     : valor.toString();
        case TColunaTabela::Tipo::Outro:
            break;
    }
    return valor.toString();
}

}  // namespace ColunasTabela

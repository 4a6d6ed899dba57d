#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TConexaoBanco;

// One column of a table as the database's own catalogue describes it, and how texts of the settings
// and of the remote interface become its values. The catalogue is the only list of names that may
// ever be put into a statement's text.
struct TColunaTabela {
    enum class Tipo { Inteiro, Decimal, Texto, Outro };

    QString Nome;  // upper case, as the catalogue holds it
    Tipo tipo = Tipo::Outro;
    int Tamanho = 0;    // characters of a text column
    bool Fixo = false;  // CHAR: read back padded with blanks
};

namespace ColunasTabela {

// The columns of "tabela" in their order; empty when the table does not exist.
QList<TColunaTabela> Ler(TConexaoBanco& banco, const QString& tabela);
// The column named "nome" in any letter case, or nullptr.
const TColunaTabela* Procurar(const QList<TColunaTabela>& colunas, const QString& nome);
// The value to bind for a text: empty gives null for number columns; a number may use "." or ",";
// a text longer than its column, or a number column given something else, raises
// std::invalid_argument naming the column.
QVariant ValorParaGravar(const TColunaTabela& coluna, const QString& texto);
// A value read from the column as text: null gives "", numbers in plain decimal with ".", a CHAR value
// cut to its declared size (the connection's UTF-8 pads it further).
QString TextoLido(const TColunaTabela& coluna, const QVariant& valor);

}  // namespace ColunasTabela

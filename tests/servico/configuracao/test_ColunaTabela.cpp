/*
 * Checks the column helpers on fixed column descriptions. ValorParaGravar turns a column's text
 * into the value to store, or throws. TextoLido turns a stored value back into text, and Procurar
 * finds a column by name. In the parameterised cases, a plain invalid QVariant marks a refusal and
 * a typed null marks a stored null.
 */
#include <gtest/gtest.h>

#include "ColunaTabela.h"

namespace {

// Each description is built from a name, a type, a number and a flag. kTexto's 15 admits a text of
// exactly 15 characters and refuses 16. kFixo is the only one with the flag set.
const TColunaTabela kInteiro{"PORTA", TColunaTabela::Tipo::Inteiro, 0, false};
const TColunaTabela kDecimal{"TEMPERATURAMINIMA", TColunaTabela::Tipo::Decimal, 0, false};
const TColunaTabela kTexto{"IP", TColunaTabela::Tipo::Texto, 15, false};
const TColunaTabela kFixo{"STATUS", TColunaTabela::Tipo::Texto, 1, true};

struct CasoValor {
    const char* nome;
    TColunaTabela coluna;
    QString texto;
    QVariant esperado;  // invalid: refused
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoValor& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ValorParaGravar : public testing::TestWithParam<CasoValor> {};

TEST_P(ValorParaGravar, ConverteOuRecusa) {
    const CasoValor& c = GetParam();
    // A refusal must be std::invalid_argument whose message names the column, so a log line says
    // which field was wrong.
    if (!c.esperado.isValid()) {
        try {
            ColunasTabela::ValorParaGravar(c.coluna, c.texto);
            FAIL() << "deveria recusar";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.coluna.Nome)) << e.what();
        }
        return;
    }
    const QVariant v = ColunasTabela::ValorParaGravar(c.coluna, c.texto);
    // For a blank input only nullness is checked, not the type the null variant carries.
    if (c.esperado.isNull()) {
        EXPECT_TRUE(v.isNull());
    } else {
        EXPECT_EQ(v, c.esperado);
    }
}

// Built from a metatype, this QVariant is both valid and null, which sets it apart from the plain
// QVariant() that marks a refusal.
const QVariant kNulo = QVariant(QMetaType::fromType<double>());

// Integers and decimals are trimmed, and a blank of either becomes null. A decimal takes either
// separator. Text is kept up to the column's length, and an empty text is stored as an empty
// string rather than null.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorParaGravar,
    testing::Values(CasoValor{"inteiro", kInteiro, " 8204 ", qlonglong(8204)},
                    CasoValor{"inteiroVazioEhNulo", kInteiro, "", kNulo},
                    CasoValor{"inteiroComLetra", kInteiro, "x12", QVariant()},
                    CasoValor{"decimalComPonto", kDecimal, "18.5", 18.5},
                    CasoValor{"decimalComVirgula", kDecimal, "18,5", 18.5},
                    CasoValor{"decimalVazioEhNulo", kDecimal, " ", kNulo},
                    CasoValor{"decimalInvalido", kDecimal, "abc", QVariant()},
                    CasoValor{"textoNoLimite", kTexto, "192.168.100.100", QString("192.168.100.100")},
                    CasoValor{"textoLongoDemais", kTexto, "192.168.100.1000", QVariant()},
                    CasoValor{"textoVazio", kTexto, "", QString("")}),
    [](const auto& info) { return std::string(info.param.nome); });

// Decimals lose trailing zeros, so 18.0 reads as 18. Padded text is trimmed on the right, and a
// null reads as empty text.
TEST(ColunaTabela, TextoLido) {
    EXPECT_EQ(ColunasTabela::TextoLido(kDecimal, 18.0), "18");
    EXPECT_EQ(ColunasTabela::TextoLido(kDecimal, 18.25), "18.25");
    EXPECT_EQ(ColunasTabela::TextoLido(kInteiro, 8204), "8204");
    EXPECT_EQ(ColunasTabela::TextoLido(kFixo, QString("S   ")), "S");
    EXPECT_EQ(ColunasTabela::TextoLido(kDecimal, kNulo), "");
}

TEST(ColunaTabela, ProcuraSemDistinguirMaiusculas) {
    const QList<TColunaTabela> colunas = {kInteiro, kTexto};
    ASSERT_NE(ColunasTabela::Procurar(colunas, "Porta"), nullptr);
    EXPECT_EQ(ColunasTabela::Procurar(colunas, "Porta")->Nome, "PORTA");
    // Matching needs the whole name, so a text holding a column name plus more, such as an
    // assignment list, finds nothing.
    EXPECT_EQ(ColunasTabela::Procurar(colunas, "PORTA = 1, IP"), nullptr);
}

}  // namespace

/*
 * Checks the remote table: typed columns with rows of QVariant values, written by ParaJson as an
 * object of colunas and linhas and read back by DeJson. It also checks TTextoTabelaJson, which
 * writes the same JSON row by row as text. Round trips must keep types, nulls and the cut of text
 * to the column size. A case table fixes which malformed objects DeJson refuses with a message,
 * and the last test covers exact large integers.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "TabelaRemota.h"

namespace {

QJsonValue Json(const char* texto) {
    // Wraps the text as the value of v so fromJson, which takes only an object or an array as a
    // document, can parse a bare value. Text that does not parse gives an undefined value.
    return QJsonDocument::fromJson(QByteArray("{\"v\":") + texto + "}").object().value("v");
}

TTabelaRemota TabelaDeTodosOsTipos() {
    // Each column is a name, a type, a size and a required flag, written to JSON as nome, tipo,
    // tamanho and obrigatorio.
    TTabelaRemota t({{"Nome", TipoColuna::Texto, 4, true},
                     {"N", TipoColuna::Inteiro, 0, false},
                     {"R", TipoColuna::Real, 0, false},
                     {"D", TipoColuna::Decimal, 15, false},
                     {"Quando", TipoColuna::DataHora, 0, false},
                     {"B", TipoColuna::Booleano, 0, false}});
    t.AdicionarLinha({QStringLiteral("Câmara fria"), 7, -18.5, 12.25,
                      QDateTime(QDate(2016, 1, 31), QTime(23, 59, 59)), true});
    // A row of nulls, so the round trip has to keep null apart from empty text, zero and false.
    t.AdicionarLinha({QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return t;
}

TEST(TabelaRemota, IdaEVoltaConservaTiposValoresENulos) {
    const TTabelaRemota t = TabelaDeTodosOsTipos();
    const QByteArray json = QJsonDocument(t.ParaJson()).toJson(QJsonDocument::Compact);
    const auto volta = TTabelaRemota::DeJson(QJsonDocument::fromJson(json).object());
    ASSERT_TRUE(volta);
    EXPECT_EQ(*volta, t);
    EXPECT_EQ(volta->Valor(0, "Nome").toString(),
              QStringLiteral("Câma"));  // cut to the column's 4 characters
    EXPECT_TRUE(volta->Valor(1, "N").isNull());
    // Date-times are written as ISO 8601 text with no time zone.
    EXPECT_TRUE(json.contains("\"2016-01-31T23:59:59\""));
    // Column keys come out in alphabetical order, the order in which Qt's JSON writer emits object
    // keys.
    EXPECT_TRUE(json.contains("{\"nome\":\"Nome\",\"obrigatorio\":true,\"tamanho\":4,\"tipo\":\"texto\"}"));
}

// The table written row by row as text is the table ParaJson gives: every type, nulls, the column cut,
// and texts that need escaping (quotes, backslashes, control characters, accents).
TEST(TabelaRemota, TextoLinhaALinhaEhAMesmaTabela) {
    TTabelaRemota t = TabelaDeTodosOsTipos();
    TTextoTabelaJson texto(t.Colunas());
    texto.AdicionarLinha({QStringLiteral("Câmara fria"), 7, -18.5, 12.25,
                          QDateTime(QDate(2016, 1, 31), QTime(23, 59, 59)), true});
    texto.AdicionarLinha({QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    const QString dificil = QString::fromUtf8("\"\\\n\x01\t\u00e9\u2028");
    TTabelaRemota e({{"T", TipoColuna::Texto, 0, false}, {"R", TipoColuna::Real, 0, false}});
    // 0.1 + 0.2 is 0.30000000000000004, so the text must carry all 17 significant digits for the
    // real to compare equal after reading back.
    e.AdicionarLinha({dificil, 0.1 + 0.2});
    TTextoTabelaJson textoE(e.Colunas());
    textoE.AdicionarLinha({dificil, 0.1 + 0.2});
    EXPECT_EQ(texto.QuantidadeLinhas(), 2);
    // Each text is parsed by Qt's reader first, so a writer fault shows up as a parse error before
    // any table comparison.
    for (auto [tabela, json] : {std::pair{t, texto.Concluir()}, std::pair{e, textoE.Concluir()}}) {
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
        ASSERT_EQ(erro.error, QJsonParseError::NoError) << json.toStdString();
        const auto lida = TTabelaRemota::DeJson(doc.object());
        ASSERT_TRUE(lida);
        EXPECT_EQ(*lida, tabela) << json.toStdString();
    }
}

TEST(TabelaRemota, LinhaCurtaCompletaComNuloELongaDescartaOExcesso) {
    TTabelaRemota t({{"A", TipoColuna::Texto, 0, false}, {"B", TipoColuna::Inteiro, 0, false}});
    // A row shorter than the columns is padded with nulls and a longer one is cut to the column
    // count, whereas DeJson refuses a short row.
    t.AdicionarLinha({QStringLiteral("x")});
    t.AdicionarLinha({QStringLiteral("y"), 2, 3});
    EXPECT_TRUE(t.Linha(0).at(1).isNull());
    EXPECT_EQ(t.Linha(1).size(), 2);
    EXPECT_EQ(t.Valor(1, "B").toInt(), 2);
    // An unknown column name reads as null instead of failing.
    EXPECT_TRUE(t.Valor(1, "C").isNull());
}

struct TCasoInvalido {
    const char* nome;
    const char* json;
};

class TabelaInvalida : public testing::TestWithParam<TCasoInvalido> {};

TEST_P(TabelaInvalida, Recusada) {
    QString erro;
    EXPECT_FALSE(TTabelaRemota::DeJson(Json(GetParam().json), &erro));
    // Every refusal must also fill in the error text.
    EXPECT_FALSE(erro.isEmpty());
}

// A single integer column, not required, used by the last test.
const char* const kColuna = "{\"nome\":\"A\",\"tipo\":\"inteiro\",\"tamanho\":0,\"obrigatorio\":false}";

// Refused inputs: an object that is not one, missing linhas, and colunas that is not a list. Also
// refused are an unknown type, an empty name, a negative or fractional size, and a row that is
// short or not a list. A cell of the wrong kind is refused too: text, a fraction or 1e300 in
// inteiro, a date not in ISO form, or a number in booleano or texto.
INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaInvalida,
    testing::Values(TCasoInvalido{"nao_objeto", "[1,2]"}, TCasoInvalido{"sem_linhas", "{\"colunas\":[]}"},
                    TCasoInvalido{"colunas_nao_lista", "{\"colunas\":{},\"linhas\":[]}"},
                    TCasoInvalido{"tipo_desconhecido",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"blob\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[]}"},
                    TCasoInvalido{"nome_vazio",
                                  "{\"colunas\":[{\"nome\":\"\",\"tipo\":\"texto\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[]}"},
                    TCasoInvalido{"tamanho_negativo",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"texto\",\"tamanho\":-1,"
                                  "\"obrigatorio\":false}],\"linhas\":[]}"},
                    TCasoInvalido{"tamanho_fracionario",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"texto\",\"tamanho\":1.5,"
                                  "\"obrigatorio\":false}],\"linhas\":[]}"},
                    TCasoInvalido{"linha_curta",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"inteiro\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[]]}"},
                    TCasoInvalido{"linha_nao_lista",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"inteiro\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[7]}"},
                    TCasoInvalido{"texto_em_inteiro",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"inteiro\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[\"7\"]]}"},
                    TCasoInvalido{"fracao_em_inteiro",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"inteiro\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[7.5]]}"},
                    TCasoInvalido{"inteiro_inexato",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"inteiro\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[1e300]]}"},
                    TCasoInvalido{"data_malformada",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"datahora\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[\"31/01/2016\"]]}"},
                    TCasoInvalido{"booleano_como_numero",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"booleano\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[1]]}"},
                    TCasoInvalido{"numero_em_texto",
                                  "{\"colunas\":[{\"nome\":\"A\",\"tipo\":\"texto\",\"tamanho\":0,"
                                  "\"obrigatorio\":false}],\"linhas\":[[1]]}"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(TabelaRemota, ColunaDeExemploAceitaInteirosExatos) {
    const auto t = TTabelaRemota::DeJson(
        Json((QByteArray("{\"colunas\":[") + kColuna + "],\"linhas\":[[9007199254740992],[-3],[null]]}")
                 .constData()));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Linha(0).at(0).toLongLong(), 9007199254740992LL);
    EXPECT_EQ(t->Linha(1).at(0).toInt(), -3);
    // A JSON null in an integer column reads as a null value, not as 0.
    EXPECT_TRUE(t->Linha(2).at(0).isNull());
}

}  // namespace

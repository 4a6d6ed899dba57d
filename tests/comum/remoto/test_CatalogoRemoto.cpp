/*
 * Checks the remote method catalogue: its size, its order and unique names, lookup by exact name,
 * and the handling of the TServerMethods. prefix. A case table then fixes how ConverterArgumentos
 * accepts or refuses a params value against a method's signature.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

#include "CatalogoRemoto.h"

namespace {

// The 29 methods of the original catalogue keep their places; the acknowledgement and the audit trail
// follow them.
TEST(CatalogoRemoto, VinteENoveMetodosOriginaisDepoisOsDaTrilhaComNomesUnicos) {
    const auto& m = CatalogoRemoto::Metodos();
    // 34 entries: the first 29 at indices 0 to 28, then the others from index 29.
    ASSERT_EQ(m.size(), 34);
    // Comparing the set's size with the list's size detects duplicate names.
    QSet<QString> nomes;
    for (const auto& a : m) {
        nomes.insert(a.nome);
    }
    EXPECT_EQ(nomes.size(), 34);
    EXPECT_EQ(m.first().nome, "GetLerConfiguracaoDecodificar");
    EXPECT_EQ(m.at(28).nome, "GetRelatorio_Temp_Umid");
    EXPECT_EQ(m.at(28).argumentos.size(), 8);
    EXPECT_EQ(m.at(29).nome, "SetIdentificarCliente");
    EXPECT_EQ(CatalogoRemoto::Procurar("SetReconhecerAlarme")->argumentos.size(), 2);
    EXPECT_EQ(CatalogoRemoto::Procurar("SetGravarDadosSensor")->argumentos.size(), 11);
    EXPECT_EQ(CatalogoRemoto::Procurar("SetGravarConfiguracao3")->argumentos.at(3), TipoArgumento::Inteiro);
    EXPECT_EQ(CatalogoRemoto::Procurar("GetSaldoSms")->resultado, TipoResultado::Texto);
    // Lookup is case-sensitive: the lower-case spelling of an existing method finds nothing.
    EXPECT_EQ(CatalogoRemoto::Procurar("getsaldosms"), nullptr);
}

TEST(CatalogoRemoto, Prefixo) {
    // Only the TServerMethods. prefix is stripped; a bare name or a name with another class prefix
    // gives an empty string.
    EXPECT_EQ(CatalogoRemoto::NomeSemPrefixo("TServerMethods.GetGridPrincipal"), "GetGridPrincipal");
    EXPECT_EQ(CatalogoRemoto::NomeSemPrefixo("GetGridPrincipal"), "");
    EXPECT_EQ(CatalogoRemoto::NomeSemPrefixo("DSAdmin.GetGridPrincipal"), "");
    EXPECT_EQ(CatalogoRemoto::NomeCompleto("GetGridPrincipal"), "TServerMethods.GetGridPrincipal");
}

struct TCasoArgumentos {
    const char* nome;
    const char* metodo;
    const char* params;  // JSON, or "" for absent
    bool aceito;
};

class Argumentos : public testing::TestWithParam<TCasoArgumentos> {};

TEST_P(Argumentos, Conferencia) {
    const TCasoArgumentos& c = GetParam();
    // Wrapping the case text as the value of p lets fromJson, which reads only objects and arrays
    // as documents, parse any fragment. An empty case text gives Undefined, so params count as
    // absent.
    const QJsonValue params = *c.params ? QJsonDocument::fromJson(QByteArray("{\"p\":") + c.params + "}")["p"]
                                        : QJsonValue(QJsonValue::Undefined);
    QString erro;
    // The lookup result is dereferenced unchecked, so every method named in the cases must exist
    // in the catalogue.
    const auto r = CatalogoRemoto::ConverterArgumentos(*CatalogoRemoto::Procurar(c.metodo), params, &erro);
    EXPECT_EQ(r.has_value(), c.aceito) << erro.toStdString();
    // Acceptance and an empty erro go together: every refusal must explain itself.
    EXPECT_EQ(erro.isEmpty(), c.aceito);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Argumentos,
    testing::Values(
        TCasoArgumentos{"sem_args_lista_vazia", "GetGridPrincipal", "[]", true},
        TCasoArgumentos{"sem_args_ausentes", "GetGridPrincipal", "", true},
        TCasoArgumentos{"sem_args_com_um", "GetGridPrincipal", "[\"x\"]", false},
        TCasoArgumentos{"objeto_em_vez_de_lista", "SetCtrlLeitura", "{\"pstParam\":\"1\"}", false},
        TCasoArgumentos{"texto_certo", "SetCtrlLeitura", "[\"1\"]", true},
        TCasoArgumentos{"texto_vazio", "SetCtrlLeitura", "[\"\"]", true},
        TCasoArgumentos{"numero_em_texto", "SetCtrlLeitura", "[1]", false},
        TCasoArgumentos{"nulo_em_texto", "SetCtrlLeitura", "[null]", false},
        TCasoArgumentos{"faltando", "SetGravarConfiguracao", "[\"A\"]", false},
        TCasoArgumentos{"sobrando", "SetGravarConfiguracao", "[\"A\",\"B\",\"C\"]", false},
        TCasoArgumentos{"inteiro_certo", "SetGravarConfiguracao3", "[\"a\",\"\",\"1\",-2147483648]", true},
        TCasoArgumentos{"inteiro_grande", "SetGravarConfiguracao3", "[\"a\",\"\",\"1\",2147483648]", false},
        TCasoArgumentos{"inteiro_fracao", "SetGravarConfiguracao3", "[\"a\",\"\",\"1\",1.5]", false},
        TCasoArgumentos{"inteiro_como_texto", "SetGravarConfiguracao3", "[\"a\",\"\",\"1\",\"11\"]", false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

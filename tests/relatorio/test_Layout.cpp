/*
 * Checks the report layout reader. The shipped model files must load with a title band, a
 * page-footer band and a CSV column list. Malformed XML must be rejected with a TErroLayout whose
 * message names the file and the line, and a missing file gets its own message. Carregar reads
 * from a path. Ler takes the bytes plus a path to name in the message, so the error cases need no
 * files on disk.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "LeitorLayout.h"

namespace {

using namespace LayoutRelatorio;

// The loop runs five models, so SCOPED_TRACE tags any failure with the model's file name.
TEST(Layout, OsModelosEntreguesCarregam) {
    for (const char* nome : {"RelTemperaturaUmidade.xml", "GraficoTemperatura.xml", "GraficoUmidade.xml",
                             "RelEvento.xml", "RelTrilhaAuditoria.xml"}) {
        SCOPED_TRACE(nome);
        TLayout l;
        // Assigning inside ASSERT_NO_THROW keeps l for the band checks below; the ASSERT ends the
        // test at the first model that throws.
        ASSERT_NO_THROW(l = LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + nome));
        EXPECT_TRUE(l.Banda(TipoBanda::Titulo));
        EXPECT_TRUE(l.Banda(TipoBanda::RodapePagina));
        EXPECT_FALSE(l.colunasCsv.isEmpty());
    }
    const TLayout tabela =
        LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "RelTemperaturaUmidade.xml");
    const TBanda* detalhe = tabela.Banda(TipoBanda::Detalhe);
    ASSERT_TRUE(detalhe);
    // The order of the detail band's fields is part of the model: index 1 must be Memo3 and index
    // 2 Memo8.
    EXPECT_EQ(detalhe->campos[1].nome, "Memo3");
    EXPECT_EQ(detalhe->campos[2].nome, "Memo8");
    // The chain dereferences the summary band directly, so a humidity chart model without that
    // band would crash here instead of failing.
    EXPECT_TRUE(LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "GraficoUmidade.xml")
                    .Banda(TipoBanda::Resumo)
                    ->grafico);
}

TEST(Layout, ModeloQuebradoDizArquivoELinha) {
    struct Caso {
        const char* nome;
        const char* xml;
        const char* trecho;
    };
    const Caso casos[] = {
        {"xml mal formado", "<relatorio>\n<banda tipo=\"titulo\">\n</relatorio>", "linha 3"},
        {"raiz errada", "<report/>", "linha 1: o elemento raiz deve ser <relatorio>"},
        {"banda desconhecida", "<relatorio>\n\n<banda tipo=\"rodape\"/></relatorio>",
         "linha 3: tipo de banda desconhecido \"rodape\""},
        {"nome desconhecido",
         "<relatorio>\n<banda tipo=\"detalhe\">\n<campo texto=\"[TEMPERATURA]\"/>\n"
         "</banda></relatorio>",
         "linha 3: nome desconhecido [TEMPERATURA]"},
        {"referencia aberta",
         "<relatorio><banda tipo=\"titulo\">\n<campo texto=\"[TITREL\"/></banda></relatorio>",
         "linha 2: referência inválida"},
        {"largura invalida", "<relatorio><banda tipo=\"titulo\">\n<campo largura=\"x\"/></banda></relatorio>",
         "linha 2: largura=\"x\""},
        {"atributo desconhecido", "<relatorio>\n<fonte cor=\"red\"/></relatorio>",
         "linha 2: atributo desconhecido cor"},
        {"resumo sem prefixo", "<relatorio>\n<resumo valor=\"VALOR\"/></relatorio>", "linha 2: <resumo>"},
        {"banda repetida", "<relatorio><banda tipo=\"detalhe\"/>\n<banda tipo=\"detalhe\"/></relatorio>",
         "linha 2: banda detalhe repetida"},
        {"grafico maior que a banda",
         "<relatorio>\n<banda tipo=\"resumo\" altura=\"50\"><grafico altura=\"60\"/></banda></relatorio>",
         "linha 2: o gráfico é mais alto"},
        {"vazio", "", "linha 1"},
    };
    // A case that parses without throwing is itself a failure, reported with the case's name.
    for (const Caso& c : casos) {
        try {
            LeitorLayout::Ler(QByteArray(c.xml), QStringLiteral("/pasta/RelEvento.xml"));
            ADD_FAILURE() << c.nome << ": aceito";
        } catch (const TErroLayout& e) {
            // Every message starts with the same prefix, naming the file and then the line.
            EXPECT_TRUE(e.Mensagem().startsWith("Modelo de relatório inválido: /pasta/RelEvento.xml, linha "))
                << c.nome << ": " << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.what();
        }
    }
}

// A missing file gets an exact message with the path and no line number.
TEST(Layout, ArquivoAusente) {
    try {
        LeitorLayout::Carregar(QStringLiteral("/nao/existe/RelEvento.xml"));
        FAIL();
    } catch (const TErroLayout& e) {
        EXPECT_EQ(e.Mensagem(),
                  QString::fromUtf8("Modelo de relatório não encontrado: /nao/existe/RelEvento.xml"));
    }
}

}  // namespace

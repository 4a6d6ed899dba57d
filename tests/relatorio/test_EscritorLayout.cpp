#include <gtest/gtest.h>

#include "EscritorLayout.h"
#include "LeitorLayout.h"

namespace {

// What the designer saves reads back as the same layout, for every shipped one (so written twice,
// the text is the same), with special characters escaped.
TEST(EscritorLayout, IdaEVolta) {
    for (const char* nome : {"RelTemperaturaUmidade.xml", "GraficoTemperatura.xml", "GraficoUmidade.xml",
                             "RelEvento.xml", "RelTrilhaAuditoria.xml"}) {
        LayoutRelatorio::TLayout l = LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + nome);
        l.bandas[0].campos[0].texto = QString::fromUtf8("<A&B> \"x\";\n[DIAATUAL]");
        const QByteArray xml = EscritorLayout::Escrever(l);
        const LayoutRelatorio::TLayout relido = LeitorLayout::Ler(xml, nome);
        EXPECT_EQ(EscritorLayout::Escrever(relido), xml) << nome;
        EXPECT_EQ(relido.bandas[0].campos[0].texto, l.bandas[0].campos[0].texto) << nome;
        EXPECT_EQ(relido.bandas.size(), l.bandas.size());
        EXPECT_EQ(relido.colunasCsv.size(), l.colunasCsv.size());
    }
}

}  // namespace

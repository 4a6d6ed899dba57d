// The designer offscreen: bands, fields and CSV columns added and removed, through the saved file.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "DesignerLayout.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "PaginasRelatorio.h"

namespace {

using LayoutRelatorio::TipoBanda;

// The layout has two bands and two CSV columns. The second and third detail fields carry names,
// and only the second has a frame and a font, so the test can check that they survive a delete and
// a save.
const char kModelo[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<relatorio titulo="Leituras" orientacao="retrato" margem="12">
  <banda tipo="titulo" altura="10">
    <campo largura="0" texto="[TITREL]"/>
  </banda>
  <banda tipo="detalhe" altura="5">
    <campo largura="40" texto="[DT]"/>
    <campo nome="Memo3" largura="30" alinhamento="direita" moldura="sim" texto="[VALOR:0.0]"><fonte familia="DejaVu Serif" italico="sim"/></campo>
    <campo nome="Memo8" largura="30" texto="[VALOR1:0.0]"/>
  </banda>
  <csv>
    <coluna titulo="Data e hora" texto="[DT]"/>
    <coluna titulo="Sensor" texto="[TERMOMETRO]"/>
  </csv>
</relatorio>
)";

// Records a failure naming the child when it is missing, and returns the pointer either way.
template <typename T>
T* Filho(QWidget& w, const char* nome) {
    T* f = w.findChild<T*>(QLatin1String(nome));
    EXPECT_TRUE(f) << nome;
    return f;
}

void Clicar(QWidget& w, const char* botao) {
    Filho<QPushButton>(w, botao)->click();
}

// Selects the band whose list text matches the kind; exactly one item must match.
void EscolherBanda(QWidget& w, const char* tipo) {
    auto* bandas = Filho<QListWidget>(w, "lstBandas");
    const auto achadas = bandas->findItems(QLatin1String(tipo), Qt::MatchExactly);
    ASSERT_EQ(achadas.size(), 1) << tipo;
    bandas->setCurrentItem(achadas[0]);
}

// Loads kModelo into the designer and adds a summary band with a field. It then removes a detail
// field, the title band and a CSV column, adds another column and saves. Finally it checks both
// the file read back and the report made from it.
TEST(DesignerLayout, BandaIncluidaECampoExcluidoVoltamDoArquivoSalvo) {
    Aplicacao();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("RelTemperaturaUmidade.xml");
    TTabelaRemota tabela = TabelaRelatorioVazia();
    // One reading, with humidity 55.5, which the CSV should write as 55,5 under the Brazilian
    // locale.
    tabela.AdicionarLinha(
        {QDateTime(QDate(2026, 3, 1), QTime(8, 0)), "Câmara 1", -18.3, 55.5, " ", -25, -15, 30, 80});
    TMotorRelatorio::TPedido pedido;
    pedido.inicio = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    pedido.fim = QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59));
    pedido.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    // A fixed agora makes [DIAATUAL] render a known day and time instead of the current clock.
    pedido.agora = QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    // The layout is read from memory but given the target file name, which is the file Salvar
    // writes to.
    TMotorRelatorio motor(LeitorLayout::Ler(kModelo, arquivo), tabela, pedido);
    TDesignerLayout d(motor, arquivo);
    auto* campos = Filho<QTableWidget>(d, "tabCampos");
    auto* csv = Filho<QTableWidget>(d, "tabCsv");

    // A summary band with one field; only the kinds still missing are offered (the page header and
    // footer, the column header, the summary and the four of the excursion and gap lists).
    auto* novas = Filho<QComboBox>(d, "cbxNovaBanda");
    // Eight kinds are offered because title and detail already exist in kModelo.
    EXPECT_EQ(novas->count(), 8);
    novas->setCurrentIndex(novas->findText("resumo"));
    Clicar(d, "btnIncluirBanda");
    // Once a kind has been added, it leaves the offer list.
    EXPECT_EQ(novas->findText("resumo"), -1);
    EXPECT_EQ(Filho<QListWidget>(d, "lstBandas")->currentItem()->text(), "resumo");
    EXPECT_EQ(campos->rowCount(), 0);
    Clicar(d, "btnIncluirCampo");
    ASSERT_EQ(campos->rowCount(), 1);
    campos->item(0, 0)->setText(QStringLiteral("Fim <do> relatório: [DIAATUAL]"));
    // Column 0 holds the field's text and column 1 its width; the 120 comes back as largura at the
    // end.
    campos->setItem(0, 1, new QTableWidgetItem(QStringLiteral("120")));

    // The detail band loses its first field; the others keep their names and fonts.
    EscolherBanda(d, "detalhe");
    ASSERT_EQ(campos->rowCount(), 3);
    // Row 0 is the [DT] field, the one without a name.
    campos->setCurrentCell(0, 0);
    Clicar(d, "btnExcluirCampo");
    EXPECT_EQ(campos->rowCount(), 2);

    // The title band goes.
    EscolherBanda(d, "titulo");
    Clicar(d, "btnExcluirBanda");
    // A deleted band's kind is offered again.
    EXPECT_GE(novas->findText("titulo"), 0);

    // The CSV loses "Sensor" and gains the humidity.
    csv->setCurrentCell(1, 0);
    Clicar(d, "btnExcluirColuna");
    Clicar(d, "btnIncluirColuna");
    ASSERT_EQ(csv->rowCount(), 2);
    csv->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Umidade (%)")));
    csv->setItem(1, 1, new QTableWidgetItem(QStringLiteral("[VALOR1:0.0]")));

    d.AtualizarPrevia();
    // The single reading fits on one page.
    EXPECT_EQ(d.findChild<TPaginasRelatorio*>()->Paginas(), 1);
    d.Salvar();

    // Read back from disk, not from the designer's memory.
    const LayoutRelatorio::TLayout salvo = LeitorLayout::Carregar(arquivo);
    ASSERT_EQ(salvo.bandas.size(), 2);
    // The title band is gone, and the summary band follows the detail band.
    EXPECT_EQ(salvo.bandas[0].tipo, TipoBanda::Detalhe);
    EXPECT_EQ(salvo.bandas[1].tipo, TipoBanda::Resumo);
    const auto& detalhe = salvo.bandas[0].campos;
    ASSERT_EQ(detalhe.size(), 2);
    EXPECT_EQ(detalhe[0].nome, "Memo3");
    EXPECT_EQ(detalhe[0].texto, "[VALOR:0.0]");
    EXPECT_TRUE(detalhe[0].moldura);
    ASSERT_TRUE(detalhe[0].fonte);
    EXPECT_EQ(detalhe[0].fonte->familia, "DejaVu Serif");
    EXPECT_TRUE(detalhe[0].fonte->italico.value_or(false));
    EXPECT_EQ(detalhe[1].nome, "Memo8");
    EXPECT_FALSE(detalhe[1].moldura);
    EXPECT_FALSE(detalhe[1].fonte);
    ASSERT_EQ(salvo.bandas[1].campos.size(), 1);
    EXPECT_EQ(salvo.bandas[1].campos[0].texto, QString::fromUtf8("Fim <do> relatório: [DIAATUAL]"));
    EXPECT_EQ(salvo.bandas[1].campos[0].largura, 120);
    ASSERT_EQ(salvo.colunasCsv.size(), 2);
    EXPECT_EQ(salvo.colunasCsv[0].titulo, "Data e hora");
    EXPECT_EQ(salvo.colunasCsv[1].titulo, "Umidade (%)");
    EXPECT_EQ(salvo.colunasCsv[1].texto, "[VALOR1:0.0]");

    // The saved layout makes the report: the new band drawn, the CSV with its columns.
    TMotorRelatorio relido(salvo, tabela, pedido);
    relido.ExportarPdf(pasta.filePath("r.pdf"));
    const QString texto = TextoPdf(pasta.filePath("r.pdf"), false);
    // The summary field, with [DIAATUAL] filled from agora.
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Fim <do> relatório: 05/03/2026 - 14:07")))
        << texto.toStdString();
    // The removed title band must draw nothing.
    EXPECT_FALSE(texto.contains(QString::fromUtf8("Relatório de temperatura")));
    relido.ExportarCsv(pasta.filePath("r.csv"));
    QFile f(pasta.filePath("r.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first three bytes, written ahead of the header, are skipped. After them come the header,
    // the one row, a blank line and a trailer line starting with #arvalis-relatorio.
    EXPECT_TRUE(QString::fromUtf8(f.readAll().mid(3))
                    .startsWith(QStringLiteral(
                        "Data e hora;Umidade (%)\r\n01/03/2026 - 08:00:00;55,5\r\n\r\n#arvalis-relatorio;")));
}

}  // namespace

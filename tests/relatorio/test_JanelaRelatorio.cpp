// The report window offscreen against the real service of ServicoComLeituras.
#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "DesignerLayout.h"
#include "FRFRelTerm.h"
#include "LeitorLayout.h"
#include "PaginasRelatorio.h"
#include "ServicoComLeituras.h"
#include "UntIdioma.h"

namespace {

// Each test builds a fresh window against the suite's shared service. Message boxes, error logging
// and report requests are captured in the fields below.
class JanelaRelatorio : public TSuiteComLeituras {
  protected:
    void SetUp() override {
        // The base runs first, so a failed service start ends the test before any hook is set.
        TSuiteComLeituras::SetUp();
        // Message boxes return Ok at once, and their texts are kept for the checks.
        UntIdioma::DefinirRespostaMensagem([this](QMessageBox& caixa) {
            mensagens << caixa.text();
            return QMessageBox::Ok;
        });
    }
    // Cleared so that no later message reaches this fixture once it is destroyed.
    void TearDown() override { UntIdioma::DefinirRespostaMensagem(nullptr); }

    // Builds the window's input: the service's three sensors in its order, the given hour pattern,
    // the Brazilian locale and the shipped layouts folder.
    TOrigemRelatorio Origem(const QString& horaMinuto = "hh:nn") {
        TOrigemRelatorio o;
        o.sensores = {TServicoComLeituras::NomeSensor1(), "Antecamara", "Doca"};
        o.padraoHora = horaMinuto;
        o.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
        o.titulo = "Arvalis";
        o.pastaLayouts = QStringLiteral(ARVALIS_MODELOS);
        // Each request's argument list is recorded before anything else, so even a disconnected
        // call counts as a request.
        o.abrirRelatorio = [this](const PedidoRelatorio::TParametros& p) {
            pedidos << PedidoRelatorio::Argumentos(p);
            // With conectado false the call answers nullopt, the way a failed remote call does.
            if (!conectado) {
                return QtFuture::makeReadyFuture(std::optional<TTabelaRemota>());
            }
            // Otherwise the real service answers, over a new connection.
            return QtFuture::makeReadyFuture(BuscarNoServico(p));
        };
        o.registrarErro = [this](const QString& m) { erros << m; };
        return o;
    }
    template <typename T>
    static T* Filho(QWidget& w, const char* nome) {
        T* f = w.findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(f) << nome;
        return f;
    }
    static void Periodo(TFRFRelTerm& j, QDate de, QDate ate) {
        Filho<QDateEdit>(j, "aamInicio")->setDate(de);
        Filho<QDateEdit>(j, "aamFinal")->setDate(ate);
    }
    // True only when Visualizar, Executar and Sair are all enabled again after an action.
    static bool BotoesHabilitados(TFRFRelTerm& j) {
        return Filho<QToolButton>(j, "abnVisualizar")->isEnabled() &&
               Filho<QToolButton>(j, "abnExecutar")->isEnabled() &&
               Filho<QToolButton>(j, "abnSair")->isEnabled();
    }
    // "Executar" into a PDF file instead of the default printer.
    void ImprimirEmPdf(TFRFRelTerm& j, const QString& arquivo) {
        // The callback only points the printer at a PDF file; Executar still does the printing.
        j.DefinirImpressora([arquivo](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(arquivo);
        });
    }

    QStringList mensagens;
    QStringList erros;
    QList<QStringList> pedidos;
    bool conectado = true;
    // Removed along with the fixture, taking every PDF and layout copy with it.
    QTemporaryDir pasta;
};

// Checks the defaults and which controls each report kind shows: the type group only for charts,
// the sensor list hidden for events, and the designer button only with editarRelatorio.
TEST_F(JanelaRelatorio, EstadoInicialEVisibilidadePorTipo) {
    TFRFRelTerm j(Origem());
    EXPECT_EQ(j.windowTitle(), QString::fromUtf8("Relatórios e Gráficos"));
    EXPECT_TRUE(Filho<QRadioButton>(j, "srgTipoRelLeituras")->isChecked());
    EXPECT_TRUE(Filho<QRadioButton>(j, "srgTipoLeituraTemperatura")->isChecked());
    EXPECT_EQ(Filho<QRadioButton>(j, "srgTipoLeituraTemperatura")->text(), "Temperatura ");
    EXPECT_EQ(Filho<QDateEdit>(j, "aamInicio")->date(), QDate::currentDate());
    // tstArquivoTemp holds the layouts folder given in Origem.
    EXPECT_EQ(j.tstArquivoTemp, QStringLiteral(ARVALIS_MODELOS));
    EXPECT_TRUE(Filho<QToolButton>(j, "abnDesigner")->isHidden());
    QWidget* tipo = Filho<QWidget>(j, "srgTipoLeitura");
    QWidget* sensores = Filho<QWidget>(j, "scbSensores");
    EXPECT_TRUE(tipo->isHidden());
    Filho<QRadioButton>(j, "srgTipoRelGraficos")->setChecked(true);
    EXPECT_FALSE(tipo->isHidden());
    EXPECT_FALSE(sensores->isHidden());
    Filho<QRadioButton>(j, "srgTipoRelEventos")->setChecked(true);
    EXPECT_TRUE(tipo->isHidden());
    EXPECT_TRUE(sensores->isHidden());
    TOrigemRelatorio editar = Origem();
    editar.editarRelatorio = true;
    TFRFRelTerm comDesigner(editar);
    EXPECT_FALSE(Filho<QToolButton>(comDesigner, "abnDesigner")->isHidden());
}

TEST_F(JanelaRelatorio, PeriodoInvalidoDaAMensagemESemPedido) {
    struct Caso {
        QDate de, ate;
        const char* mensagem;
    };
    // The first case spans 32 calendar days counting both ends; the second has its start after its
    // end.
    const Caso casos[] = {
        {{2026, 1, 1}, {2026, 2, 1}, "Período superior a 31 Dias."},
        {{2026, 1, 2}, {2026, 1, 1}, "Período Inicial é Maior que Período Final."},
    };
    for (const Caso& c : casos) {
        TFRFRelTerm j(Origem());
        Periodo(j, c.de, c.ate);
        mensagens.clear();
        // A rejected period makes no request, logs no error and leaves the buttons usable.
        j.Visualizar();
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(pedidos.isEmpty());
        EXPECT_TRUE(erros.isEmpty());
        EXPECT_TRUE(BotoesHabilitados(j));
    }
}

// A humidity chart is chosen first and readings after it, yet the request must still ask for
// temperature.
TEST_F(JanelaRelatorio, LeiturasDepoisDeGraficoDeUmidadePedeT) {
    TFRFRelTerm j(Origem());
    Periodo(j, {2026, 1, 10}, {2026, 1, 10});
    Filho<QRadioButton>(j, "srgTipoRelGraficos")->setChecked(true);
    Filho<QRadioButton>(j, "srgTipoLeituraUmidade")->setChecked(true);
    // Choosing readings resets the reading type to temperature, as checked below.
    Filho<QRadioButton>(j, "srgTipoRelLeituras")->setChecked(true);
    ImprimirEmPdf(j, pasta.filePath("l.pdf"));
    j.Executar();
    ASSERT_EQ(pedidos.size(), 1);
    // From index 3 onward: sensor number 1 for the first list entry, T for temperature, R for a
    // readings report, then both days of the period.
    EXPECT_EQ(pedidos[0].mid(3), (QStringList{"1", "T", "R", "10/01/2026", "10/01/2026"}));
    EXPECT_TRUE(Filho<QRadioButton>(j, "srgTipoLeituraTemperatura")->isChecked());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    // The last reading of that day in sensor 1's ten-minute series, shown with the hh:nn pattern.
    EXPECT_TRUE(TextoPdf(pasta.filePath("l.pdf")).contains("10/01/2026 - 23:50"));
}

TEST_F(JanelaRelatorio, ExecutarComDozeHorasMostraAmPm) {
    // A twelve-hour pattern, under which the issue line must end in am or pm.
    TFRFRelTerm j(Origem("hh:nn am/pm"));
    Periodo(j, {2026, 1, 1}, {2026, 1, 31});
    Filho<QRadioButton>(j, "srgTipoRelGraficos")->setChecked(true);
    ImprimirEmPdf(j, pasta.filePath("g.pdf"));
    j.Executar();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // The chart, then the month's excursions (sensor 1 goes above 8 °C every ten hours).
    EXPECT_GT(PaginasPdf(pasta.filePath("g.pdf")), 1);
    // Page 1 is the chart.
    EXPECT_TRUE(TextoPagina(pasta.filePath("g.pdf"), 1)
                    .contains(QString::fromUtf8("Gráfico de temperatura no período")));
    const QString texto = TextoPdf(pasta.filePath("g.pdf"), false);
    const QRegularExpression amPm(
        QStringLiteral("emitido em \\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d (am|pm)"));
    EXPECT_TRUE(texto.contains(amPm)) << texto.toStdString();
    // The chosen days widen to whole days, from midnight at the start to 23:59:59 at the end.
    EXPECT_EQ(j.tdtIni, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(j.tdtFin, QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)));
    EXPECT_TRUE(BotoesHabilitados(j));
}

TEST_F(JanelaRelatorio, SemRegistrosOuDesconectadoNaoMostraPrevia) {
    // An empty answer and a failed call must both end in the same message, with no preview.
    for (bool comConexao : {true, false}) {
        conectado = comConexao;
        TFRFRelTerm j(Origem());
        Periodo(j, {2026, 1, 1}, {2026, 1, 31});
        // Index 2 is Doca, sensor 3, which has no readings.
        Filho<QComboBox>(j, "scbSensores")->setCurrentIndex(2);  // "Doca" has no readings
        bool previa = false;
        // Replaces showing the preview dialog; here it must never be called.
        j.DefinirExibicaoPrevia([&](QDialog&) { previa = true; });
        mensagens.clear();
        j.Visualizar();
        EXPECT_FALSE(previa);
        EXPECT_EQ(mensagens, QStringList{"Nenhum Registro encontrado."});
        EXPECT_TRUE(BotoesHabilitados(j));
    }
}

TEST_F(JanelaRelatorio, PreviaDesenhaAsPaginasEOfereceImprimirPdfCsvTexto) {
    TFRFRelTerm j(Origem());
    Periodo(j, {2026, 1, 1}, {2026, 1, 31});
    Filho<QRadioButton>(j, "srgTipoRelEventos")->setChecked(true);
    ImprimirEmPdf(j, pasta.filePath("previa.pdf"));
    int paginas = 0;
    bool desenhada = false;
    QStringList acoes;
    // Runs in place of the normal preview. It shows the dialog and waits up to 30 s for a page to
    // be drawn. Then it records the page count and the toolbar actions and prints into the PDF set
    // above.
    j.DefinirExibicaoPrevia([&](QDialog& d) {
        auto* previa = d.findChild<TPaginasRelatorio*>();
        ASSERT_TRUE(previa);
        QObject::connect(previa, &TPaginasRelatorio::PaginaDesenhada, [&] { desenhada = true; });
        d.show();
        desenhada = QTest::qWaitFor([&] { return desenhada; }, 30000);
        paginas = previa->Paginas();
        for (QAction* a : d.findChild<QToolBar*>()->actions()) {
            acoes << a->objectName();
        }
        d.findChild<QAction*>("actImprimir")->trigger();
    });
    j.Visualizar();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(desenhada);
    for (const char* acao : {"actAjustarLargura", "actAmpliar", "actUltimaPagina", "actImprimir",
                             "actExportarPdf", "actExportarCsv", "actExportarTexto"}) {
        EXPECT_TRUE(acoes.contains(acao)) << acao;
    }
    EXPECT_EQ(PaginasPdf(pasta.filePath("previa.pdf")), 1);
    // Index 5 of the arguments is the report kind: E for events here, where the readings request
    // above had R.
    EXPECT_EQ(pedidos[0][5], "E");
}

// A layout with a non-numeric height must be reported with its file and line and logged too, and
// the window must stay usable.
TEST_F(JanelaRelatorio, ModeloQuebradoMostraArquivoELinhaEAJanelaContinua) {
    QFile f(pasta.filePath("RelEvento.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bad attribute sits on the file's second line.
    f.write("<relatorio>\n  <banda tipo=\"titulo\" altura=\"muito\"/>\n</relatorio>\n");
    f.close();
    TOrigemRelatorio o = Origem();
    // Layouts come from the temporary folder that holds the broken file.
    o.pastaLayouts = pasta.path() + '/';
    TFRFRelTerm j(o);
    Periodo(j, {2026, 1, 1}, {2026, 1, 31});
    Filho<QRadioButton>(j, "srgTipoRelEventos")->setChecked(true);
    j.Visualizar();
    const QString esperado = QString::fromUtf8("Modelo de relatório inválido: %1, linha 2: altura=\"muito\"")
                                 .arg(pasta.filePath("RelEvento.xml"));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(esperado)) << mensagens[0].toStdString();
    ASSERT_EQ(erros.size(), 1);
    // The logged error is the same text the user saw.
    EXPECT_EQ(erros[0], mensagens[0]);
    EXPECT_TRUE(BotoesHabilitados(j));
    // Fixed on disk, the next action loads it afresh.
    QFile::remove(pasta.filePath("RelEvento.xml"));
    // Replaced by the shipped file; Executar must read it again and print one page without a new
    // message.
    QFile::copy(QStringLiteral(ARVALIS_MODELOS) + "RelEvento.xml", pasta.filePath("RelEvento.xml"));
    ImprimirEmPdf(j, pasta.filePath("e.pdf"));
    j.Executar();
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_EQ(PaginasPdf(pasta.filePath("e.pdf")), 1);
}

// Edits a copy of the chart layout in the designer and saves it, then checks both the saved file
// and a printout made from it.
TEST_F(JanelaRelatorio, DesignerEditaESalvaOModelo) {
    // A copy, so saving leaves the shipped layout untouched.
    QFile::copy(QStringLiteral(ARVALIS_MODELOS) + "GraficoTemperatura.xml",
                pasta.filePath("GraficoTemperatura.xml"));
    TOrigemRelatorio o = Origem();
    o.pastaLayouts = pasta.path() + '/';
    o.editarRelatorio = true;
    TFRFRelTerm j(o);
    Periodo(j, {2026, 1, 1}, {2026, 1, 31});
    Filho<QRadioButton>(j, "srgTipoRelGraficos")->setChecked(true);
    int paginas = 0;
    // For Designer the hook receives the designer dialog itself, which the cast below relies on.
    j.DefinirExibicaoPrevia([&](QDialog& d) {
        auto& designer = dynamic_cast<TDesignerLayout&>(d);
        auto* campos = d.findChild<QTableWidget*>("tabCampos");
        ASSERT_TRUE(campos);
        // The first band (page header): its first field gets a new text and a width.
        campos->item(0, 0)->setText(QStringLiteral("Câmaras & <docas>"));
        // Column 1 holds the field's width.
        campos->item(0, 1)->setText(QStringLiteral("100"));
        designer.AtualizarPrevia();
        paginas = d.findChild<TPaginasRelatorio*>()->Paginas();
        designer.Salvar();
    });
    j.Designer();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    EXPECT_GT(paginas, 1);  // the chart and the excursions
    const LayoutRelatorio::TLayout salvo = LeitorLayout::Carregar(pasta.filePath("GraficoTemperatura.xml"));
    EXPECT_EQ(salvo.bandas[0].campos[0].texto, QString::fromUtf8("Câmaras & <docas>"));
    EXPECT_EQ(salvo.bandas[0].campos[0].largura, 100);
    // Saving kept the summary band's chart.
    ASSERT_TRUE(salvo.Banda(LayoutRelatorio::TipoBanda::Resumo)->grafico);
    ImprimirEmPdf(j, pasta.filePath("d.pdf"));
    // Executar loads the saved file, so the edited text reaches the PDF.
    j.Executar();
    EXPECT_TRUE(TextoPdf(pasta.filePath("d.pdf")).contains(QString::fromUtf8("Câmaras & <docas>")));
}

}  // namespace

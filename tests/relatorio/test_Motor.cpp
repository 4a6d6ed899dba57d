/*
 * Tests the report engine TMotorRelatorio from end to end. A layout from the models folder, a
 * table of readings built in memory and a request with a fixed locale, issue moment, user and
 * version are exported to PDF, CSV and text, and the files are read back for their text, page
 * count and seal. Separate tests cover the helpers the engine uses: CSV field escaping, date and
 * hour patterns, period checks and argument order of a request, the data fingerprint, the chart's
 * time axis and line, and how an output path is classified. The Motor fixture starts each test
 * with Aplicacao() and a fresh temporary folder.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QPainter>

#include "ApoioRelatorio.h"
#include "ArquivoSaida.h"
#include "ExportacaoTexto.h"
#include "GraficoRelatorio.h"
#include "ImpressaoDigital.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "PedidoRelatorio.h"
#include "SeloRelatorio.h"

namespace {

// The name holds the CSV separator ";", double quotes and "<", ">" and "&". This exercises CSV
// quoting and the chart legend's rich text.
const QString kSensor = QStringLiteral("3 - Câmara <A&B> \"fria\";1");
// Readings count from this midnight. The request ends 02/03 at 23:59:59, so 576 readings five
// minutes apart fill exactly two days (576 × 300 s = 48 h).
const QDateTime kInicio(QDate(2026, 3, 1), QTime(0, 0));

// Loads a model by file name from the models folder; a broken model throws TErroLayout and ends
// the test.
LayoutRelatorio::TLayout Modelo(const char* nome) {
    return LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + nome);
}

// "n" readings five minutes apart from kInicio, limits 2..8 and 30..80; every tenth reading and the
// one after it are above 8 unless "dentro".
TTabelaRemota Leituras(int n, bool dentro = false) {
    TTabelaRemota t = TabelaRelatorioVazia();
    for (int i = 0; i < n; ++i) {
        // Worked values: i = 18 gives 4.25 + 8 × 0.5 = 8.25, above the limit 8. With dentro, i % 5
        // keeps every value between 4.25 and 6.25.
        const double valor = dentro ? 4.25 + (i % 5) * 0.5 : 4.25 + (i % 10) * 0.5;
        t.AdicionarLinha({kInicio.addSecs(300LL * i), kSensor, valor, 55.5, " ", 2, 8, 30, 80});
    }
    return t;
}

// The lines of a CSV file after its byte order mark.
QStringList LinhasArquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // mid(3) skips the three-byte UTF-8 byte order mark. Splitting on CRLF leaves an empty last
    // element. A file that does not open gives an empty list, so value(n) yields an empty string
    // and the comparison fails instead of crashing.
    return QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"));
}

// The pt-BR locale gives the decimal comma and dd/MM/yyyy dates the expected strings use.
// intervaloGravacaoS matches the 300 s spacing of Leituras, and the count of expected readings in
// the summary follows from it.
TMotorRelatorio::TPedido Pedido(TipoRelatorio tipo, TipoLeitura leitura = TipoLeitura::Temperatura) {
    TMotorRelatorio::TPedido p;
    p.tipo = tipo;
    p.leitura = leitura;
    p.inicio = kInicio;
    p.fim = QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59));
    p.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    p.agora = QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    p.sensor = 3;
    p.usuario = QStringLiteral("maria");
    p.versao = QStringLiteral("4.35.0.29");
    p.intervaloGravacaoS = 300;
    return p;
}

class Motor : public testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        // Setting ARVALIS_MANTER keeps the folder and its files after the test.
        pasta.setAutoRemove(qEnvironmentVariableIsEmpty("ARVALIS_MANTER"));  // to look at the PDFs
    }
    QString Arquivo(const char* nome) const { return pasta.filePath(QLatin1String(nome)); }
    QTemporaryDir pasta;
};

// Two days of readings in a table must span more than five pages. The returned count must match
// the pages in the PDF, and the first page's footer must already show the final total.
TEST_F(Motor, TabelaEmPdfTemTituloSensorPrimeiraEUltimaLeituraEPaginas) {
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), Leituras(576),
                          Pedido(TipoRelatorio::Leituras));
    const int paginas = motor.ExportarPdf(Arquivo("tabela.pdf"));
    EXPECT_GT(paginas, 5);
    EXPECT_EQ(PaginasPdf(Arquivo("tabela.pdf")), paginas);
    const QString texto = TextoPdf(Arquivo("tabela.pdf"));
    EXPECT_TRUE(texto.contains(
        QString::fromUtf8("Relatório de temperatura e umidade no período: 01/03/2026 à 02/03/2026")))
        << texto.left(2000).toStdString();
    EXPECT_TRUE(texto.contains("Sensor: " + kSensor));
    EXPECT_TRUE(texto.contains("01/03/2026 - 00:00"));
    EXPECT_TRUE(texto.contains("02/03/2026 - 23:55"));
    EXPECT_TRUE(texto.contains("4,3")) << "Memo3 with the locale's separator";  // 4.25 at one decimal
    EXPECT_TRUE(texto.contains("55,5"));
    EXPECT_TRUE(texto.contains(QStringLiteral("página 1 de %1").arg(paginas)));
    EXPECT_TRUE(texto.contains(QStringLiteral("página %1 de %1").arg(paginas)));
    EXPECT_TRUE(texto.contains("emitido em 05/03/2026 - 14:07:00 por maria"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("temperatura cinética média")));
}

// Each reading type has its own chart model. Values stay within the limits, 4.25 to 6.25 or 50 to
// 54, and a whole two-day chart must fit on one page.
TEST_F(Motor, GraficoTemUmaPagina) {
    for (TipoLeitura l : {TipoLeitura::Temperatura, TipoLeitura::Umidade}) {
        TTabelaRemota t = TabelaRelatorioVazia();
        for (int i = 0; i < 576; ++i) {  // two whole days in range
            const double valor = l == TipoLeitura::Temperatura ? 4.25 + (i % 5) * 0.5 : 50 + (i % 5);
            t.AdicionarLinha({kInicio.addSecs(300LL * i), kSensor, valor, 0.0, " ", 2, 8, 30, 80});
        }
        TMotorRelatorio motor(
            Modelo(l == TipoLeitura::Temperatura ? "GraficoTemperatura.xml" : "GraficoUmidade.xml"), t,
            Pedido(TipoRelatorio::Graficos, l));
        EXPECT_EQ(motor.ExportarPdf(Arquivo("grafico.pdf")), 1);
        EXPECT_EQ(PaginasPdf(Arquivo("grafico.pdf")), 1);
        const QString texto = TextoPdf(Arquivo("grafico.pdf"), false);
        EXPECT_TRUE(texto.contains(l == TipoLeitura::Temperatura
                                       ? QString::fromUtf8("Gráfico de temperatura no período: 01/03/2026")
                                       : QString::fromUtf8("Gráfico de umidade relativa no período:")));
        EXPECT_TRUE(texto.contains(kSensor)) << texto.toStdString();
        // The limit lines, named in the legend.
        EXPECT_TRUE(texto.contains(l == TipoLeitura::Temperatura ? QString::fromUtf8("Mínimo 2,0")
                                                                 : QString::fromUtf8("Mínimo 30,0")))
            << texto.toStdString();
        // The time axis: the two days with their year, and the hours between.
        EXPECT_TRUE(texto.contains("01/03/2026") && texto.contains("02/03/2026")) << texto.toStdString();
        // Between the two midnights, the axis labels hours.
        EXPECT_TRUE(texto.contains("12:00")) << texto.toStdString();
    }
}

// The chart's legend is rich text: a sensor named with "<A&B>" lost those characters there.
TEST_F(Motor, LegendaDoGraficoEscapaONomeDoSensor) {
    TMotorRelatorio motor(Modelo("GraficoTemperatura.xml"), Leituras(50, true),
                          Pedido(TipoRelatorio::Graficos));
    // All 50 readings are within limits, so only the page headers and the legend name the sensor.
    const int paginas = motor.ExportarPdf(Arquivo("legenda.pdf"));
    const QString texto = TextoPdf(Arquivo("legenda.pdf"), false);
    EXPECT_EQ(texto.count(kSensor), paginas + 1) << texto.toStdString();  // the page headers and the legend
}

// The CSV starts with a UTF-8 byte order mark and separates lines with CRLF. A field containing
// ";" or a quote is quoted, with inner quotes doubled.
TEST_F(Motor, CsvEscapaSeparadorEAspas) {
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), Leituras(3), Pedido(TipoRelatorio::Leituras));
    motor.ExportarCsv(Arquivo("t.csv"));
    QFile f(Arquivo("t.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 7);  // header, 3 rows, a blank line, the seal, the empty rest
    EXPECT_TRUE(linhas[0].startsWith(QString::fromUtf8("Data e hora;Sensor;Temperatura (°C);")));
    // Worked row: 3 - Câmara <A&B> "fria";1 becomes "3 - Câmara <A&B> ""fria"";1". The limits 2,
    // 8, 30 and 80 are printed at one decimal with a comma.
    EXPECT_EQ(linhas[1],
              QString::fromUtf8(
                  "01/03/2026 - 00:00:00;\"3 - Câmara <A&B> \"\"fria\"\";1\";4,3;55,5;2,0;8,0;30,0;80,0"));
    EXPECT_TRUE(linhas[4].isEmpty());
    // The seal line carries the report type, the sensor number and the period as ISO dates.
    EXPECT_TRUE(
        linhas[5].startsWith("#arvalis-relatorio;tipo=leituras;sensor=3;de=2026-03-01;ate=2026-03-02;"));
    // A newline also forces quotes; a plain word goes out unchanged.
    EXPECT_EQ(ExportacaoTexto::CampoCsv("a\nb"), "\"a\nb\"");
    EXPECT_EQ(ExportacaoTexto::CampoCsv("simples"), "simples");
}

// Values a spreadsheet would run as formulas get a leading "'"; numbers, negative ones too, do not.
TEST(Csv, FormulasNeutralizadasNumerosIntactos) {
    struct Caso {
        const char* valor;
        const char* csv;
    };
    // Neutralizing and quoting combine: "=1;2" gets the apostrophe and is then quoted for its ";".
    // A leading tab also triggers the apostrophe. "-1+1" is not a plain number, so it is
    // neutralized. Plain numbers in either decimal style keep their sign. An "=" after the first
    // character, as in "a=b", is left alone.
    const Caso casos[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-Sensor desligado", "'-Sensor desligado"},
        {"-1+1", "'-1+1"},
        {"=1;2", "\"'=1;2\""},
        {"\t=1", "'\t=1"},
        {"-18,3", "-18,3"},
        {"-18.3", "-18.3"},
        {"+5", "+5"},
        {"-1.234,5", "-1.234,5"},
        {"-0", "-0"},
        {"Câmara 1 - fria", "Câmara 1 - fria"},
        {"01/03/2026 - 00:00", "01/03/2026 - 00:00"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ExportacaoTexto::CampoCsv(QString::fromUtf8(c.valor)), QString::fromUtf8(c.csv)) << c.valor;
    }
}

// A sensor named like a formula, in the whole export, beside a negative temperature.
TEST_F(Motor, CsvNeutralizaNomeDeSensorComoFormula) {
    TTabelaRemota t = TabelaRelatorioVazia();
    // A formula-like sensor name next to a negative temperature and negative limits. The row must
    // show '=2+5 unquoted, with -18,3 and the limits left as numbers.
    t.AdicionarLinha({kInicio, "=2+5", -18.3, 55.5, " ", -25, -15, 30, 80});
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), t, Pedido(TipoRelatorio::Leituras));
    motor.ExportarCsv(Arquivo("f.csv"));
    QFile f(Arquivo("f.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[1], "01/03/2026 - 00:00:00;'=2+5;-18,3;55,5;-25,0;-15,0;30,0;80,0");
}

TEST_F(Motor, TextoTemOTituloAsLinhasEOResumo) {
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), Leituras(3), Pedido(TipoRelatorio::Leituras));
    motor.ExportarTexto(Arquivo("t.txt"));
    QFile f(Arquivo("t.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Relatório de temperatura e umidade no período")));
    EXPECT_TRUE(texto.contains("Sensor: " + kSensor));
    EXPECT_TRUE(texto.contains("01/03/2026 - 00:10"));
    // The three readings are 4.25, 4.75 and 5.25, shown at one decimal as 4,3 and 5,3.
    EXPECT_TRUE(texto.contains(QString::fromUtf8("mínima 4,3 °C, máxima 5,3 °C")));
    EXPECT_TRUE(
        texto.contains(QString::fromUtf8("Limites: temperatura de 2,0 a 8,0 °C, umidade de 30,0 a 80,0 %")));
    // Title (five lines), header, rows, the summary on one line, then a blank line and the seal.
    // The three readings end at 00:10 of a two-day period: the rest is listed as a stretch without data.
    const QStringList linhas = texto.split('\n');
    ASSERT_EQ(linhas.size(), 5 + 1 + 3 + 1 + 2 + 2 + 1);
    EXPECT_TRUE(linhas[11].startsWith("01/03/2026 - 00:10:00")) << linhas[11].toStdString();
    EXPECT_TRUE(linhas[13].startsWith("#arvalis-relatorio;tipo=leituras;")) << linhas[13].toStdString();
}

// Forty events one minute apart, each with 780 characters of text, force the event band to grow
// and wrap across pages. The short last event must still appear in the PDF.
TEST_F(Motor, EventosCrescemComOTexto) {
    TTabelaRemota t = TabelaRelatorioVazia();
    const QString longo = QString("Sensor 1 acima do limite; ").repeated(30);
    for (int i = 0; i < 40; ++i) {
        t.AdicionarLinha({kInicio.addSecs(60 * i), "0", 0, 0, i == 39 ? "fim da lista" : longo, 0, 0, 0, 0});
    }
    TMotorRelatorio motor(Modelo("RelEvento.xml"), t, Pedido(TipoRelatorio::Eventos));
    const int paginas = motor.ExportarPdf(Arquivo("ev.pdf"));
    EXPECT_GT(paginas, 2);
    const QString texto = TextoPdf(Arquivo("ev.pdf"));
    EXPECT_TRUE(
        texto.contains(QString::fromUtf8("Relatório de eventos no período: 01/03/2026 à 02/03/2026")));
    EXPECT_TRUE(texto.contains("fim da lista"));
}

// A path in a folder that does not exist makes both PDF and CSV export throw std::runtime_error.
TEST_F(Motor, ArquivoQueNaoSeGravaFalha) {
    TMotorRelatorio motor(Modelo("RelEvento.xml"), Leituras(1), Pedido(TipoRelatorio::Eventos));
    EXPECT_THROW(motor.ExportarPdf("/nao/existe/x.pdf"), std::runtime_error);
    EXPECT_THROW(motor.ExportarCsv("/nao/existe/x.csv"), std::runtime_error);
}

// "12 H" gives an am/pm pattern, and any other text falls back to the 24-hour "hh:nn:ss".
// ComSegundos adds ":ss" after the minutes only when the pattern lacks it.
TEST(Variaveis, DozeHorasMostraAmPm) {
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 7));
    EXPECT_EQ(VariaveisRelatorio::DataHora(t, "dd/mm/yyyy", VariaveisRelatorio::PadraoHora("12 H")),
              "05/03/2026 - 02:07:00 pm");
    EXPECT_EQ(VariaveisRelatorio::DataHora(t, "dd/mm/yyyy", VariaveisRelatorio::PadraoHora("24 H")),
              "05/03/2026 - 14:07:00");
    EXPECT_EQ(VariaveisRelatorio::PadraoHora("qualquer"), "hh:nn:ss");
    EXPECT_EQ(VariaveisRelatorio::ComSegundos("hh:nn am/pm"), "hh:nn:ss am/pm");
    EXPECT_EQ(VariaveisRelatorio::ComSegundos("hh:nn:ss"), "hh:nn:ss");
}

TEST(Pedido, Periodo) {
    struct Caso {
        const char* nome;
        QDate inicio, fim;
        const char* chave;  // nullptr: accepted
    };
    // Both ends count: 1 January to 31 January is 31 days and is accepted, while 1 January to 1
    // February is 32 and is refused. A missing start or end date has its own key.
    const Caso casos[] = {
        {"mesmo dia", {2026, 1, 10}, {2026, 1, 10}, nullptr},
        {"31 dias", {2026, 1, 1}, {2026, 1, 31}, nullptr},
        {"32 dias", {2026, 1, 1}, {2026, 2, 1}, "cstErroPeriodoSuperior30Dias"},
        {"fim antes do inicio", {2026, 1, 2}, {2026, 1, 1}, "cstErroPeriodoIniMaiorFim"},
        {"sem inicio", {}, {2026, 1, 1}, "cstErroSelecioneSensor"},
        {"sem fim", {2026, 1, 1}, {}, "cstErroPeriodoFinal"},
    };
    for (const Caso& c : casos) {
        const auto erro = PedidoRelatorio::VerificarPeriodo(c.inicio, c.fim);
        ASSERT_EQ(erro.has_value(), c.chave != nullptr) << c.nome;
        if (erro) {
            EXPECT_STREQ(erro->chave, c.chave) << c.nome;
        }
    }
    // padrao holds the default text that goes with the key.
    EXPECT_STREQ(PedidoRelatorio::VerificarPeriodo({2026, 1, 1}, {2026, 2, 1})->padrao,
                 "Período superior a 31 Dias.");
}

TEST(Pedido, ArgumentosNaOrdemDoMetodo) {
    PedidoRelatorio::TParametros p;
    p.separadorDecimal = ",";
    p.formatoData = "dd/mm/yyyy";
    p.formatoHora = "hh:nn";
    p.sensor = 4;
    p.leitura = TipoLeitura::Umidade;
    p.tipo = TipoRelatorio::Graficos;
    p.inicio = QDate(2026, 1, 10);
    p.fim = QDate(2026, 1, 10);
    // Order of the arguments: decimal separator, date pattern, hour pattern, sensor, reading
    // letter, report letter, then start and end as dd/MM/yyyy.
    EXPECT_EQ(PedidoRelatorio::Argumentos(p),
              (QStringList{",", "dd/mm/yyyy", "hh:nn", "4", "U", "G", "10/01/2026", "10/01/2026"}));
    p.tipo = TipoRelatorio::Leituras;  // "Leituras" after "Gráficos" with "Umidade"
    EXPECT_EQ(PedidoRelatorio::Argumentos(p).mid(4, 2), (QStringList{"T", "R"}));
    p.tipo = TipoRelatorio::Eventos;  // the last reading type goes along
    EXPECT_EQ(PedidoRelatorio::Argumentos(p).mid(4, 2), (QStringList{"U", "E"}));
}

// Readings stored with their seconds show them in the table and in the CSV.
TEST_F(Motor, SegundosNaTabelaENoCsv) {
    TTabelaRemota t = TabelaRelatorioVazia();
    // 73 s and 133 s after midnight show as 00:01:13 and 00:02:13; value(2) is the CSV's second
    // data row.
    t.AdicionarLinha({kInicio.addSecs(73), kSensor, 5.0, 55.0, " ", 2, 8, 30, 80});
    t.AdicionarLinha({kInicio.addSecs(133), kSensor, 5.5, 56.0, " ", 2, 8, 30, 80});
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), t, Pedido(TipoRelatorio::Leituras));
    motor.ExportarPdf(Arquivo("s.pdf"));
    EXPECT_TRUE(TextoPdf(Arquivo("s.pdf")).contains("01/03/2026 - 00:01:13"));
    motor.ExportarCsv(Arquivo("s.csv"));
    EXPECT_TRUE(LinhasArquivo(Arquivo("s.csv")).value(2).startsWith("01/03/2026 - 00:02:13;"));
}

// A sensor missing from the sensor list comes with limits 0 and 0: no limits, "—", as the summary says.
TEST_F(Motor, SensorForaDaListaNaoTemLimitesZero) {
    TTabelaRemota t = TabelaRelatorioVazia();
    // Sensor "9" comes with all four limits at 0. The PDF summary and every CSV limit cell must
    // show "—".
    t.AdicionarLinha({kInicio, "9", 5.0, 55.0, " ", 0, 0, 0, 0});
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), t, Pedido(TipoRelatorio::Leituras));
    motor.ExportarPdf(Arquivo("l.pdf"));
    const QString texto = TextoPdf(Arquivo("l.pdf"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Limites: temperatura de — a — °C, umidade de — a — %")))
        << texto.left(1500).toStdString();
    EXPECT_FALSE(texto.contains("0,0 a 0,0"));
    motor.ExportarCsv(Arquivo("l.csv"));
    EXPECT_EQ(LinhasArquivo(Arquivo("l.csv")).value(1),
              QString::fromUtf8("01/03/2026 - 00:00:00;9;5,0;55,0;—;—;—;—"));
}

// Every page names the sensor and the period above and carries "página N de M", the version, the
// issue and the fingerprint of the rows below; the PDF's metadata and the CSV's last line carry the seal.
TEST_F(Motor, CadaPaginaTemSensorPeriodoEImpressaoDigital) {
    const TTabelaRemota t = Leituras(576);
    // The fingerprint is computed from the table before export, so it must match what the engine
    // prints and seals.
    const QString sha = ImpressaoDigital::DaTabela(t);
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), t, Pedido(TipoRelatorio::Leituras));
    const int paginas = motor.ExportarPdf(Arquivo("p.pdf"));
    ASSERT_GT(paginas, 3);
    // Pages 1, 2 and the last are enough to show that the header and footer repeat on every page.
    for (int pagina : {1, 2, paginas}) {
        const QString texto = TextoPagina(Arquivo("p.pdf"), pagina);
        SCOPED_TRACE(pagina);
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Sensor: ") + kSensor)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Período: 01/03/2026 a 02/03/2026")));
        EXPECT_TRUE(texto.contains(QStringLiteral("página %1 de %2").arg(pagina).arg(paginas)));
        EXPECT_TRUE(texto.contains("Arvalis 4.35.0.29 · emitido em 05/03/2026 - 14:07:00 por maria"));
        EXPECT_TRUE(texto.contains("SHA-256 dos dados: " + sha));
    }
    QFile pdf(Arquivo("p.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The seal is read from three sources: the PDF bytes, the engine's CSV bytes and its text
    // bytes. All three must give the same fields.
    for (const QByteArray& bytes : {pdf.readAll(), motor.Csv(), motor.Texto()}) {
        QString erro;
        const auto selo = SeloRelatorio::Ler(bytes, &erro);
        ASSERT_TRUE(selo) << erro.toStdString();
        EXPECT_EQ(selo->tipo, TipoRelatorio::Leituras);
        EXPECT_EQ(selo->sensor, 3);
        EXPECT_EQ(selo->de, QDate(2026, 3, 1));
        EXPECT_EQ(selo->ate, QDate(2026, 3, 2));
        EXPECT_EQ(selo->sha256, sha);
        EXPECT_EQ(selo->usuario, "maria");
        EXPECT_EQ(selo->versao, "4.35.0.29");
        EXPECT_EQ(selo->emitido, QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    }
}

// The fingerprint follows the data, not the way it is shown: the order of the rows, the sensor's name
// and its limits do not change it; a value or a moment does.
TEST(ImpressaoDigital, SoOsDadosContam) {
    const auto tabela = [](QList<QVariantList> linhas) {
        TTabelaRemota t = TabelaRelatorioVazia();
        for (const QVariantList& l : linhas) {
            t.AdicionarLinha(l);
        }
        return t;
    };
    const QDateTime m(QDate(2026, 1, 1), QTime(0, 1, 13));
    const TTabelaRemota base = tabela({{m, "1 - Câmara", 3.1, 40.0, " ", 2, 8, 30, 80},
                                       {m.addSecs(60), "1 - Câmara", -18.25, 41.0, " ", 2, 8, 30, 80}});
    // Worked canonical form: "1 - Câmara" reduces to "1", moments are ISO with seconds, and values
    // use a dot with no trailing zero (40.0 becomes 40). The " " event text becomes empty, and the
    // limits do not appear.
    EXPECT_EQ(ImpressaoDigital::CsvCanonico(base),
              "DTGRAVACAO;TERMOMETRO;VALOR;VALOR1;TPEVENTO;DSEVENTO\n"
              "2026-01-01T00:01:13;1;3.1;40;;\n"
              "2026-01-01T00:02:13;1;-18.25;41;;\n");
    const QString sha = ImpressaoDigital::DaTabela(base);
    EXPECT_EQ(sha, ImpressaoDigital::Sha256(ImpressaoDigital::CsvCanonico(base)));
    // 64 characters are the 256 bits of SHA-256 written in hex.
    EXPECT_EQ(sha.size(), 64);
    const struct {
        const char* nome;
        TTabelaRemota t;
        bool igual;
    } casos[] = {
        {"outra ordem",
         tabela({{m.addSecs(60), "1 - Câmara", -18.25, 41.0, " ", 2, 8, 30, 80},
                 {m, "1 - Câmara", 3.1, 40.0, " ", 2, 8, 30, 80}}),
         true},
        {"outro nome e limites",
         tabela({{m, "1 - Fria", 3.1, 40.0, " ", 0, 0, 0, 0},
                 {m.addSecs(60), "1 - Fria", -18.25, 41.0, " ", 0, 0, 0, 0}}),
         true},
        {"outro valor",
         tabela({{m, "1 - Câmara", 3.2, 40.0, " ", 2, 8, 30, 80},
                 {m.addSecs(60), "1 - Câmara", -18.25, 41.0, " ", 2, 8, 30, 80}}),
         false},
        {"outro segundo",
         tabela({{m.addSecs(1), "1 - Câmara", 3.1, 40.0, " ", 2, 8, 30, 80},
                 {m.addSecs(60), "1 - Câmara", -18.25, 41.0, " ", 2, 8, 30, 80}}),
         false},
        {"uma linha a menos", tabela({{m, "1 - Câmara", 3.1, 40.0, " ", 2, 8, 30, 80}}), false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ImpressaoDigital::DaTabela(c.t) == sha, c.igual) << c.nome;
    }
}

// Under the summary: each excursion with its start, end, duration, extreme and limit, then each
// stretch without data.
TEST_F(Motor, ListasDeExcursoesELacunas) {
    TTabelaRemota t = TabelaRelatorioVazia();
    for (int i = 0; i < 48; ++i) {  // 00:00 to 03:55, then nothing until 20:00, then to 23:55
        // The first loop covers 00:00 to 03:55. Readings 10 to 12 (00:50 to 01:00) are 12.0, 12.25
        // and 12.5, above 8, so the excursion runs 00:50 to 01:05 for 15 min with a maximum of
        // 12,5.
        const double valor = i >= 10 && i < 13 ? 9.5 + i * 0.25 : 5.0;
        t.AdicionarLinha({kInicio.addSecs(300LL * i), kSensor, valor, 55.0, " ", 2, 8, 30, 80});
    }
    for (int i = 240; i < 288; ++i) {
        // 20:00 to 23:55; only 20:50 is 1.5, below 2, so it is a 5-minute excursion. With the
        // first one, that makes 20 min in 2 excursions.
        t.AdicionarLinha(
            {kInicio.addSecs(300LL * i), kSensor, i == 250 ? 1.5 : 5.0, 55.0, " ", 2, 8, 30, 80});
    }
    TMotorRelatorio::TPedido p = Pedido(TipoRelatorio::Leituras);
    // Ending the period the same day gives 288 expected readings, of which 96 exist: 33,3 %.
    p.fim = QDateTime(kInicio.date(), QTime(23, 59, 59));
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), t, p);
    motor.ExportarPdf(Arquivo("e.pdf"));
    const QString texto = TextoPdf(Arquivo("e.pdf"));
    const QStringList esperadas{
        QString::fromUtf8("fora dos limites: 20 min (excursões: 2)"),
        QString::fromUtf8("sem dados: 15 h 55 min (intervalos: 1)"),
        QString::fromUtf8("96 de 288 leituras esperadas (33,3 %)"),
        QString::fromUtf8(
            "Temperatura 01/03/2026 - 00:50:00 01/03/2026 - 01:05:00 15 min 12,5 °C máximo 8,0 °C"),
        QString::fromUtf8(
            "Temperatura 01/03/2026 - 20:50:00 01/03/2026 - 20:55:00 5 min 1,5 °C mínimo 2,0 °C"),
        QString::fromUtf8("01/03/2026 - 03:55:00 01/03/2026 - 20:00:00 16 h 05 min"),
    };
    const QString simples = texto.simplified();
    for (const QString& e : esperadas) {
        EXPECT_TRUE(simples.contains(e)) << e.toStdString() << "\n" << simples.right(3000).toStdString();
    }
}

// Events with their kind and their sensor (the remote module for its own events).
TEST_F(Motor, EventosTemTipoESensor) {
    TTabelaRemota t = TabelaRelatorioVazia();
    // Event rows take two extra values: a kind code and a sensor text. The assertions expect kind
    // 1 shown as "E-mail (temperatura)", 9 as "SMS (módulo remoto)" and 7 as "Pop-up".
    t.AdicionarLinha({kInicio, "0", 0, 0, "Sensor 3 acima do limite", 0, 0, 0, 0, 1, kSensor});
    t.AdicionarLinha({kInicio.addSecs(60), "0", 0, 0, "Entrada 1 acionada", 0, 0, 0, 0, 9, "Módulo remoto"});
    t.AdicionarLinha({kInicio.addSecs(120), "0", 0, 0, "Alerta exibido", 0, 0, 0, 0, 7, "4"});
    TMotorRelatorio motor(Modelo("RelEvento.xml"), t, Pedido(TipoRelatorio::Eventos));
    motor.ExportarPdf(Arquivo("ev.pdf"));
    const QString texto = TextoPdf(Arquivo("ev.pdf")).simplified();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Data e hora Tipo Sensor Evento"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("E-mail (temperatura) 3 - Câmara")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("SMS (módulo remoto) Módulo remoto Entrada 1 acionada")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("01/03/2026 - 00:02:00 Pop-up 4 Alerta exibido")));
    motor.ExportarCsv(Arquivo("ev.csv"));
    EXPECT_EQ(
        LinhasArquivo(Arquivo("ev.csv")).value(2),
        QString::fromUtf8("01/03/2026 - 00:01:00;SMS (módulo remoto);Módulo remoto;Entrada 1 acionada"));
}

// The chart's line stops where the readings stop and starts again where they come back: no pixel of
// the series' colour in the middle of a twelve-hour gap.
TEST_F(Motor, LinhaDoGraficoParaNaLacuna) {
    TTabelaRemota t = TabelaRelatorioVazia();
    for (int i = 0; i < 288; ++i) {
        // 72 readings are six hours at five minutes, so the readings leave a twelve-hour gap from
        // 06:00 to 18:00.
        if (i < 72 || i >= 216) {  // 00:00-06:00 and 18:00-24:00
            t.AdicionarLinha({kInicio.addSecs(300LL * i), kSensor, 5.0, 55.0, " ", 2, 8, 30, 80});
        }
    }
    TMotorRelatorio::TPedido p = Pedido(TipoRelatorio::Graficos);
    p.fim = QDateTime(kInicio.date(), QTime(23, 59, 59));
    TMotorRelatorio motor(Modelo("GraficoTemperatura.xml"), t, p);
    const LayoutRelatorio::TGrafico& g = *motor.Layout().Banda(LayoutRelatorio::TipoBanda::Resumo)->grafico;
    QImage imagem(2000, 900, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    {
        QPainter painter(&imagem);
        // The chart is drawn straight into an image so its pixels can be inspected.
        GraficoRelatorio::Desenhar(painter, QRectF(0, 0, 2000, 900), g, motor.Dados(), 273);
    }
    // Counts the columns in [de, ate) with at least one pixel in the top 700 rows within 40 of the
    // series colour on each channel.
    const auto colunasComLinha = [&](int de, int ate) {
        int n = 0;
        for (int x = de; x < ate; ++x) {
            for (int y = 0; y < 700; ++y) {  // above the legend
                const QColor c = imagem.pixelColor(x, y);
                if (std::abs(c.red() - g.cor.red()) < 40 && std::abs(c.green() - g.cor.green()) < 40 &&
                    std::abs(c.blue() - g.cor.blue()) < 40) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    };
    EXPECT_GT(colunasComLinha(300, 500), 150);  // 02:00-05:00 or so
    EXPECT_EQ(colunasComLinha(900, 1100), 0);   // around 12:00
    EXPECT_GT(colunasComLinha(1500, 1700), 150);
}

// The marks of a chart's time axis: every midnight with its date and year, hours for a short period.
TEST(EixoTempo, MarcasNaMeiaNoite) {
    const QTimeZone utc = QTimeZone::utc();
    const auto ms = [](QDate d, QTime t = QTime(0, 0)) {
        return QDateTime(d, t, Qt::UTC).toMSecsSinceEpoch();
    };
    // A month with both ends gives 32 marks, one per midnight. Not every mark gets a label: mark 1
    // has none, while mark 3 shows its date.
    const auto mes = GraficoRelatorio::MarcasTempo(ms({2026, 1, 1}), ms({2026, 2, 1}), utc, 12);
    ASSERT_EQ(mes.size(), 32);
    EXPECT_EQ(mes[0].rotulo, "01/01/2026");
    EXPECT_EQ(mes[1].rotulo, "");
    EXPECT_EQ(mes[3].rotulo, "04/01/2026");
    EXPECT_EQ(mes[31].instanteMs, ms({2026, 2, 1}));
    const auto dia = GraficoRelatorio::MarcasTempo(ms({2026, 1, 1}), ms({2026, 1, 2}), utc, 8);
    QStringList rotulos;
    for (const auto& m : dia) {
        rotulos << m.rotulo;
    }
    // For one day with 8 marks, the hours fall every three hours and the midnights show their
    // dates.
    EXPECT_EQ(rotulos, (QStringList{"01/01/2026", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00",
                                    "21:00", "02/01/2026"}));
    // A reversed range gives no marks.
    EXPECT_TRUE(GraficoRelatorio::MarcasTempo(ms({2026, 1, 2}), ms({2026, 1, 1}), utc, 12).isEmpty());
}

// Where an output goes: a regular or new file is replaced whole, a device or a pipe is written directly,
// "-" is the standard output, a folder is refused.
TEST(ArquivoSaida, Classificar) {
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath("fila");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile regular(pasta.filePath("r.csv"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // A link to a device must be classified by what it points to, so it is written directly.
    QFile::link("/dev/null", pasta.filePath("nulo"));
    using D = TArquivoSaida::Destino;
    const struct {
        QString caminho;
        D destino;
    } casos[] = {
        {"-", D::SaidaPadrao},
        {"/dev/null", D::Direto},
        {"/dev/full", D::Direto},
        {fifo, D::Direto},
        {pasta.filePath("nulo"), D::Direto},
        {regular.fileName(), D::Substituir},
        {pasta.filePath("novo.pdf"), D::Substituir},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TArquivoSaida::Classificar(c.caminho), c.destino) << c.caminho.toStdString();
    }
    // A folder cannot be an output and throws.
    EXPECT_THROW(TArquivoSaida::Classificar(pasta.path()), std::runtime_error);
}

// A device that refuses the bytes makes the export fail, and stays the device it was.
TEST_F(Motor, DispositivoCheioFalhaESegueDispositivo) {
    // /dev/full refuses every write, so both exports must throw.
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), Leituras(3), Pedido(TipoRelatorio::Leituras));
    EXPECT_THROW(motor.ExportarCsv("/dev/full"), std::runtime_error);
    EXPECT_THROW(motor.ExportarPdf("/dev/full"), std::runtime_error);
    struct stat s {};
    ASSERT_EQ(::stat("/dev/full", &s), 0);
    // After the failures, /dev/full must still be a character device and not a regular file put in
    // its place.
    EXPECT_TRUE(S_ISCHR(s.st_mode));
}

}  // namespace

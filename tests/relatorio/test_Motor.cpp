#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "ExportacaoTexto.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "PedidoRelatorio.h"

namespace {

const QString kSensor = QStringLiteral("3 - Câmara <A&B> \"fria\";1");
const QDateTime kInicio(QDate(2026, 3, 1), QTime(0, 0));

LayoutRelatorio::TLayout Modelo(const char* nome) {
    return LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + nome);
}

// "n" readings five minutes apart from kInicio, limits 2..8 and 30..80.
TTabelaRemota Leituras(int n) {
    TTabelaRemota t = TabelaRelatorioVazia();
    for (int i = 0; i < n; ++i) {
        t.AdicionarLinha(
            {kInicio.addSecs(300LL * i), kSensor, 4.25 + (i % 10) * 0.5, 55.5, " ", 2, 8, 30, 80});
    }
    return t;
}

TMotorRelatorio::TPedido Pedido(TipoRelatorio tipo, TipoLeitura leitura = TipoLeitura::Temperatura) {
    TMotorRelatorio::TPedido p;
    p.tipo = tipo;
    p.leitura = leitura;
    p.inicio = kInicio;
    p.fim = QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59));
    p.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    p.agora = QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    return p;
}

class Motor : public testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        pasta.setAutoRemove(qEnvironmentVariableIsEmpty("ARVALIS_MANTER"));  // to look at the PDFs
    }
    QString Arquivo(const char* nome) const { return pasta.filePath(QLatin1String(nome)); }
    QTemporaryDir pasta;
};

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
    EXPECT_TRUE(texto.contains("Emitido em 05/03/2026 - 14:07"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("temperatura cinética média")));
}

TEST_F(Motor, GraficoTemUmaPagina) {
    for (TipoLeitura l : {TipoLeitura::Temperatura, TipoLeitura::Umidade}) {
        TMotorRelatorio motor(
            Modelo(l == TipoLeitura::Temperatura ? "GraficoTemperatura.xml" : "GraficoUmidade.xml"),
            Leituras(8928), Pedido(TipoRelatorio::Graficos, l));
        EXPECT_EQ(motor.ExportarPdf(Arquivo("grafico.pdf")), 1);
        EXPECT_EQ(PaginasPdf(Arquivo("grafico.pdf")), 1);
        const QString texto = TextoPdf(Arquivo("grafico.pdf"), false);
        EXPECT_TRUE(texto.contains(l == TipoLeitura::Temperatura
                                       ? QString::fromUtf8("Gráfico de temperatura no período: 01/03/2026")
                                       : QString::fromUtf8("Gráfico de umidade relativa no período:")));
        EXPECT_TRUE(texto.contains(kSensor)) << texto.toStdString();
    }
}

// The chart's legend is rich text: a sensor named with "<A&B>" lost those characters there.
TEST_F(Motor, LegendaDoGraficoEscapaONomeDoSensor) {
    TMotorRelatorio motor(Modelo("GraficoTemperatura.xml"), Leituras(50), Pedido(TipoRelatorio::Graficos));
    motor.ExportarPdf(Arquivo("legenda.pdf"));
    const QString texto = TextoPdf(Arquivo("legenda.pdf"), false);
    EXPECT_EQ(texto.count(kSensor), 2) << texto.toStdString();  // the title band and the legend
}

TEST_F(Motor, CsvEscapaSeparadorEAspas) {
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), Leituras(3), Pedido(TipoRelatorio::Leituras));
    motor.ExportarCsv(Arquivo("t.csv"));
    QFile f(Arquivo("t.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5);  // header, 3 rows, the empty rest after the last CR LF
    EXPECT_TRUE(linhas[0].startsWith(QString::fromUtf8("Data e hora;Sensor;Temperatura (°C);")));
    EXPECT_EQ(linhas[1],
              QString::fromUtf8(
                  "01/03/2026 - 00:00;\"3 - Câmara <A&B> \"\"fria\"\";1\";4,3;55,5;2,0;8,0;30,0;80,0"));
    EXPECT_EQ(ExportacaoTexto::CampoCsv("a\nb"), "\"a\nb\"");
    EXPECT_EQ(ExportacaoTexto::CampoCsv("simples"), "simples");
}

// Values a spreadsheet would run as formulas get a leading "'"; numbers, negative ones too, do not.
TEST(Csv, FormulasNeutralizadasNumerosIntactos) {
    struct Caso {
        const char* valor;
        const char* csv;
    };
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
    t.AdicionarLinha({kInicio, "=2+5", -18.3, 55.5, " ", -25, -15, 30, 80});
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), t, Pedido(TipoRelatorio::Leituras));
    motor.ExportarCsv(Arquivo("f.csv"));
    QFile f(Arquivo("f.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[1], "01/03/2026 - 00:00;'=2+5;-18,3;55,5;-25,0;-15,0;30,0;80,0");
}

TEST_F(Motor, TextoTemOTituloAsLinhasEOResumo) {
    TMotorRelatorio::TPedido pedido = Pedido(TipoRelatorio::Leituras);
    pedido.alteracoesLimites = QString::fromUtf8("Limites sem alteração no período.");
    TMotorRelatorio motor(Modelo("RelTemperaturaUmidade.xml"), Leituras(3), pedido);
    motor.ExportarTexto(Arquivo("t.txt"));
    QFile f(Arquivo("t.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Relatório de temperatura e umidade no período")));
    EXPECT_TRUE(texto.contains("Sensor: " + kSensor));
    EXPECT_TRUE(texto.contains("01/03/2026 - 00:10"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("mínima 4,3 °C, máxima 5,3 °C")));
    EXPECT_TRUE(
        texto.contains(QString::fromUtf8("Limites: temperatura de 2,0 a 8,0 °C, umidade de 30,0 a 80,0 %")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Limites sem alteração no período.")));
    // Title (five lines: with the limit changes of the period), header, rows, summary on one line.
    EXPECT_EQ(texto.count('\n'), 5 + 1 + 3 + 1);
}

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

TEST_F(Motor, ArquivoQueNaoSeGravaFalha) {
    TMotorRelatorio motor(Modelo("RelEvento.xml"), Leituras(1), Pedido(TipoRelatorio::Eventos));
    EXPECT_THROW(motor.ExportarPdf("/nao/existe/x.pdf"), std::runtime_error);
    EXPECT_THROW(motor.ExportarCsv("/nao/existe/x.csv"), std::runtime_error);
}

TEST(Variaveis, DozeHorasMostraAmPm) {
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 7));
    EXPECT_EQ(VariaveisRelatorio::DataHora(t, "dd/mm/yyyy", VariaveisRelatorio::PadraoHora("12 H")),
              "05/03/2026 - 02:07 pm");
    EXPECT_EQ(VariaveisRelatorio::DataHora(t, "dd/mm/yyyy", VariaveisRelatorio::PadraoHora("24 H")),
              "05/03/2026 - 14:07");
    EXPECT_EQ(VariaveisRelatorio::PadraoHora("qualquer"), "hh:nn");
}

TEST(Pedido, Periodo) {
    struct Caso {
        const char* nome;
        QDate inicio, fim;
        const char* chave;  // nullptr: accepted
    };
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
    EXPECT_EQ(PedidoRelatorio::Argumentos(p),
              (QStringList{",", "dd/mm/yyyy", "hh:nn", "4", "U", "G", "10/01/2026", "10/01/2026"}));
    p.tipo = TipoRelatorio::Leituras;  // "Leituras" after "Gráficos" with "Umidade"
    EXPECT_EQ(PedidoRelatorio::Argumentos(p).mid(4, 2), (QStringList{"T", "R"}));
    p.tipo = TipoRelatorio::Eventos;  // the last reading type goes along
    EXPECT_EQ(PedidoRelatorio::Argumentos(p).mid(4, 2), (QStringList{"U", "E"}));
}

}  // namespace

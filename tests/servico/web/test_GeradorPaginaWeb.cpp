/*
 * Checks the HTML status page generator line by line against expected lines built by hand. The
 * helpers build the expected head, the banner and table header, one row per sensor, the status
 * block and the footer. A test joins them in page order and CompararLinhas compares the result
 * with GeradorPaginaWeb::Linhas. Other tests slice the generated list at offsets taken from the
 * helper sizes, so each helper's line count must match what the generator emits. Separate cases
 * cover number formatting, the update stamp, escaping of operator text, unreadable readings, the
 * busy page and the last-good-reading line.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "ApoioWeb.h"
#include "GeradorPaginaWeb.h"
#include "LocalTeste.h"

namespace {

// Builds one reading row the way the generator receives it: readings as text, which the generator
// parses itself, and the four limits as numbers. Every other field keeps its default.
TLinhaLeitura Linha(const QString& nome, const QString& t, const QString& u, double tmin, double tmax,
                    double umin, double umax) {
    TLinhaLeitura r;
    r.NomeSensor = nome;
    r.Temperatura = t;
    r.Umidade = u;
    r.TemperaturaMinima = tmin;
    r.TemperaturaMaxima = tmax;
    r.UmidadeMinima = umin;
    r.UmidadeMaxima = umax;
    return r;
}

// Holds the settings every page test shares. The version string appears in the title, in the
// generator meta tag and in the banner. The fixed clock makes the footer stamp deterministic, and
// tests change only the fields they exercise.
TEstadoPagina EstadoBase() {
    TEstadoPagina e;
    e.tstVersao = "4.35";
    e.tdtAgora = QDateTime(QDate(2019, 11, 5), QTime(14, 7, 9));
    e.tstFormatoData = "dd/mm/yyyy";
    e.tstHoraMinuto = "24 H";
    return e;
}

// Lines of one data cell.
QStringList Cel(const QString& abertura, const QString& texto, bool negrito) {
    // Bold wraps only the text, never the opening tag. The caller passes the row's flag, so the
    // name and limits of a flagged quantity come out bold.
    const QString b1 = negrito ? "<b>" : "", b2 = negrito ? "</b>" : "";
    // Each cell is exactly three lines, so a sensor row is 1 + 7 × 3 + 1 = 23 lines.
    return {abertura,
            "<P CLASS=\"western\" ALIGN=CENTER><font face=\"Arial\" size=\"2\">" + b1 + texto + b2 +
                "</font></P>",
            "</TD>"};
}

void CompararLinhas(const QStringList& obtido, const QStringList& esperado) {
    // Compares the common prefix first, so a mismatch reports the first differing line (1-based)
    // instead of only a size difference. The size check comes last. ASSERT_EQ in a void helper
    // returns from the helper only; the calling test keeps running.
    const qsizetype n = std::min(obtido.size(), esperado.size());
    for (qsizetype i = 0; i < n; ++i) {
        ASSERT_EQ(obtido[i].toStdString(), esperado[i].toStdString()) << "linha " << i + 1;
    }
    ASSERT_EQ(obtido.size(), esperado.size());
}

// The head is constant apart from the version in the title and the generator meta tag. Its CSS
// below 600px turns each bordered-table row into a four-column grid, hides the two header rows and
// labels the value cells through ::before content instead.
QStringList CabecaEsperada() {
    return {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
        "<HTML>",
        "<HEAD>",
        "<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; charset=windows-1252\">",
        "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"15; URL=index.html\">",
        "<TITLE> Arvalis v4.35</TITLE>",
        "<META NAME=\"GENERATOR\" CONTENT=\"Arvalis v4.35\">",
        "<META NAME=\"CREATED\" CONTENT=\"20051117\">",
        "<META NAME=\"CHANGED\" CONTENT=\"20051117\">",
        "<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">",
        "<LINK REL=\"icon\" HREF=\"data:,\">",
        "<STYLE>",
        "<!--",
        "@page { margin: 2cm }",
        "P { margin-bottom: 0.21cm }",
        "P.western { so-language: en-US }",
        "TD P { margin-bottom: 0cm }",
        "TD P.western { so-language: en-US }",
        "TH P { margin-bottom: 0cm }",
        "TH P.western { so-language: en-US; font-style: italic }",
        "TH P.cjk { font-style: italic }",
        "TH P.ctl { font-style: italic }",
        "IMG { max-width: 100%; height: auto }",
        "@media (max-width: 600px) {",
        "BODY { margin: 4px }",
        "TABLE { width: 100%; height: auto }",
        "TH { width: auto }",
        "TABLE[BORDER=\"1\"], TABLE[BORDER=\"1\"] TBODY { display: block }",
        "TABLE[BORDER=\"1\"] TR:nth-child(-n+2) { display: none }",
        "TABLE[BORDER=\"1\"] TR { display: grid; grid-template-columns: repeat(4, 1fr); margin-bottom: 8px }",
        "TABLE[BORDER=\"1\"] TD { display: block; width: auto }",
        "TABLE[BORDER=\"1\"] TD P { margin: 0 }",
        "TABLE[BORDER=\"1\"] TD:nth-child(1) { grid-column: span 4; background-color: #b3b3b3 }",
        "TABLE[BORDER=\"1\"] TD:nth-child(2), TABLE[BORDER=\"1\"] TD:nth-child(3) { grid-column: span 2 }",
        "TABLE[BORDER=\"1\"] TD:nth-child(n+2)::before { display: block; text-align: center; font: italic "
        "bold 13px Arial, sans-serif }",
        "TABLE[BORDER=\"1\"] TD:nth-child(2)::before { content: \"Temperatura\" }",
        "TABLE[BORDER=\"1\"] TD:nth-child(3)::before { content: \"Umidade\" }",
        "TABLE[BORDER=\"1\"] TD:nth-child(4)::before { content: \"Temp. min.\" }",
        "TABLE[BORDER=\"1\"] TD:nth-child(5)::before { content: \"Temp. max.\" }",
        "TABLE[BORDER=\"1\"] TD:nth-child(6)::before { content: \"Umid. Min.\" }",
        "TABLE[BORDER=\"1\"] TD:nth-child(7)::before { content: \"Umid. Max.\" }",
        "}",
        "-->",
        "</STYLE>",
        "</HEAD>",
    };
}

// Banner, title and the two header rows of the readings table, split across lines exactly as the
// generator writes them. The version sits in a size 2 font here, while the busy page uses size 3.
QStringList TopoETabelaEsperados() {
    return {
        "<BODY>",
        "<p>&nbsp;</p>",
        "<P CLASS=\"western\" STYLE=\"margin-bottom: 0cm\" align=\"center\"><font face=\"Arial\"><IMG "
        "SRC=\"norvexlogo.jpg\" NAME=\"figura1\" ALIGN=CENTER WIDTH=601 HEIGHT=79 BORDER=0><BR "
        "CLEAR=LEFT><br>",
        "<br>",
        "</font>",
        "</P>",
        "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\"><font size=\"4\" "
        "face=\"Arial\"><b><font "
        "style=\"font-size: 16pt\">Arvalis e Umidade<br>",
        "</font></b></font><font face=\"Arial\" size=\"2\"> Versão 4.35</font><font size=\"4\" "
        "face=\"Arial\"><b><font "
        "style=\"font-size: 16pt\"><u><br>",
        "</u></font></b></font><br>",
        "<br>",
        "</P>",
        "<table WIDTH=\"600\" BORDER=\"1\" CELLPADDING=\"4\" CELLSPACING=\"0\" align=\"center\" "
        "height=\"57\">",
        "",
        "  <tr>",
        "    <th WIDTH=\"301\" BGCOLOR=\"#b3b3b3\" rowspan=\"2\">",
        "      <p CLASS=\"western\" ALIGN=\"CENTER\"><font face=\"Arial\" "
        "size=\"2\"><i><b>Sensor</b></i></font></p>",
        "    </th>",
        "    <th WIDTH=\"193\" BGCOLOR=\"#b3b3b3\" rowspan=\"2\">",
        "      <p CLASS=\"western\" ALIGN=\"CENTER\"><font face=\"Arial\" "
        "size=\"2\"><i><b>Temperatura</b></i></font></p>",
        "    </th>",
        "    <th WIDTH=\"396\" BGCOLOR=\"#b3b3b3\" rowspan=\"2\">",
        "      <p CLASS=\"western\" ALIGN=\"CENTER\"><font face=\"Arial\" "
        "size=\"2\"><i><b>Umidade</b></i></font></p>",
        "    </th>",
        "    <th BGCOLOR=\"#b3b3b3\" colspan=\"4\"><font face=\"Arial\" size=\"2\"><i><b>Faixas",
        "      de para alarme</b></i></font></th>",
        "  </tr>",
        "  <tr>",
        "    <th WIDTH=\"118\" BGCOLOR=\"#b3b3b3\"><font face=\"Arial\" size=\"2\"><i><b>Temp.",
        "      min.</b></i></font></th>",
        "    <th WIDTH=\"118\" BGCOLOR=\"#b3b3b3\"><font face=\"Arial\" size=\"2\"><i><b>Temp.",
        "      max.</b></i></font></th>",
        "    <th WIDTH=\"118\" BGCOLOR=\"#b3b3b3\"><font face=\"Arial\" size=\"2\"><i><b>Umid.",
        "      Min.</b></i></font></th>",
        "    <th WIDTH=\"122\" BGCOLOR=\"#b3b3b3\"><font face=\"Arial\" size=\"2\"><i><b>Umid.",
        "      Max.</b></i></font></th>",
        "  </tr>",
    };
}

// One sensor row: name, temperature, humidity, the four limits, and the flags.
QStringList RowEsperada(const QString& nome, const QString& t, const QString& u, const QStringList& limites,
                        bool tf, bool hf) {
    // The red background goes only on the temperature and humidity value cells. The name and limit
    // cells show a flag only through bold.
    const QString marca = "bgcolor=\"#FF8080\"";
    QStringList l{"    <tr>"};
    // The name follows the temperature flag alone; a humidity flag never makes the name bold.
    l += Cel("<TD WIDTH=301 >", nome, tf);
    l += Cel(tf ? "<TD WIDTH=193 " + marca + ">" : "<TD WIDTH=193 >", t, tf);
    l += Cel(hf ? "<TD WIDTH=396 " + marca + ">" : "<TD WIDTH=396 >", u, hf);
    // Entries 0 and 1 are the temperature limits and entries 2 and 3 the humidity limits, each
    // bolded by its own flag. limites must hold at least four entries.
    l += Cel("<TD WIDTH=118 >", limites[0], tf);
    l += Cel("<TD WIDTH=118 >", limites[1], tf);
    l += Cel("<TD WIDTH=118 >", limites[2], hf);
    l += Cel("<TD WIDTH=118 >", limites[3], hf);
    l += "    </tr>";
    return l;
}

// Closes the readings table and opens the borderless status table with an empty spacer row. A page
// with the dialer, module and SMS all off goes straight from these lines to the footer.
QStringList EspacamentoStatus() {
    return {"  </TABLE>",
            "<TABLE WIDTH=559 BORDER=0 CELLPADDING=4 CELLSPACING=0 align=\"center\" height=\"57\">",
            "<TR VALIGN=TOP>",
            "<TH WIDTH=71 height=\"15\">",
            "</TH>",
            "<TH WIDTH=230 height=\"15\">",
            "</TH>",
            "<TH WIDTH=85 height=\"15\">",
            "</TH>",
            "<TH WIDTH=137 height=\"15\">",
            "</TH>",
            " </TR>"};
}

// One status row is 11 lines. The label and value openings differ between rows: width 71 with
// colspan 3 for the dialer, width 110 with colspan 2 otherwise, with or without a space before
// '>'. They are therefore passed verbatim. fonte carries the colour attribute, "#FF8080" for a
// status shown in red.
QStringList StatusEsperado(const QString& aberturaRotulo, const QString& rotulo, const QString& aberturaValor,
                           const QString& fonte, const QString& valor) {
    return {
        "<TR VALIGN=TOP>",
        aberturaRotulo,
        "  <P CLASS=\"western\" ALIGN=left STYLE=\"font-weight: medium\">",
        "<span style=\"font-style: normal\"><font face=\"Arial\" size=\"2\">" + rotulo + "</font></span></P>",
        "</TH>",
        aberturaValor,
        "  <P CLASS=\"western\" align=\"left\"><font size=\"2\">",
        "<span style=\"font-weight: 400; font-style: normal\">" + fonte,
        valor + "</font></span>&nbsp;</font></P>",
        "</TH>",
        " </TR>"};
}

// The stamp paragraph, then five blank paragraphs and the closing body tag.
QStringList RodapeEsperado(const QString& carimbo) {
    QStringList l{
        "  </TABLE>",
        "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\"><font face=\"Arial\" size=\"2\" "
        ">Informações atualizadas em: " +
            carimbo + "</font>",
        "</P>"};
    for (int i = 0; i < 5; ++i) {
        l << "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\">&nbsp;"
          << "</P>";
    }
    l << "</BODY>";
    return l;
}

// Turns every status feature on and covers each kind of reading in one page. The readings are
// written with '.', so the test expects the process decimal separator to be '.'.
TEST(GeradorPaginaWeb, PaginaCompletaComMarcasEStatus) {
    TEstadoPagina e = EstadoBase();
    // A padded separator; the expected cells show a bare comma, so the surrounding spaces are not
    // kept.
    e.tstSeparadorDecimal = " , ";
    e.tstHoraMinuto = "12 H";
    // With humidity alerts off, no humidity flag is raised. "Estufa" at 95 against a 70 maximum
    // therefore stays unmarked.
    e.tboAlertarUmidade = false;
    e.tboAcionarDiscador = true;
    e.tboAcionarModuloRemoto = true;
    // Enabling SMS notification adds the "Saldo SMS:" row at the end of the status block.
    e.tboNotificarSms = true;
    e.tstStatusDiscador = "Não localizado.";
    e.tstModuloRemotoS1 = "Porta - Repouso";
    // "clBlue" yields a font tag with no colour attribute, while "clRed" for the second module
    // yields #FF8080.
    e.tstCorModuloS1 = "clBlue";
    e.tstModuloRemotoS2 = "Janela - Não Localizado";
    e.tstCorModuloS2 = "clRed";
    e.tstSaldoSms = "R$ 150,50";
    e.TeTemperatura = {
        Linha("Sala 1", "23.4", "61", 18, 30, 40, 70),          // normal
        Linha("Camara", "30", "50", 18, 30, 40, 70),            // exactly at the maximum
        Linha("Freezer", "999997", "999997", -25, -15, 1, 99),  // no sensor: marked
        Linha("Estoque", "999999", "999999", 2, 8, 1, 99),      // no reading yet: not marked
        Linha("Lab", "999996", "999996", 18, 25, 30, 60),       // not monitored
        Linha("Estufa", "-5.5", "95", -10, 0, 40, 70),          // humidity out, humidity alerts off
    };

    // Rows follow the order of TeTemperatura.
    QStringList esperado = CabecaEsperada() + TopoETabelaEsperados();
    esperado += RowEsperada("Sala 1", "23,4 &deg;C", "61,0 %",
                            {"18,0 &deg;C", "30,0 &deg;C", "40,0 %", "70,0 %"}, false, false);
    // "Camara" reads 30 against a maximum of 30 and is flagged, so a reading equal to a limit
    // counts as out of range.
    esperado += RowEsperada("Camara", "30,0 &deg;C", "50,0 %",
                            {"18,0 &deg;C", "30,0 &deg;C", "40,0 %", "70,0 %"}, true, false);
    // The no-sensor reading is flagged on both quantities even with humidity alerts off, while the
    // no-reading-yet row that follows shows the same "Sem sensor" text unflagged.
    esperado += RowEsperada("Freezer", "Sem sensor", "Sem sensor",
                            {"-25,0 &deg;C", "-15,0 &deg;C", "1,0 %", "99,0 %"}, true, true);
    esperado += RowEsperada("Estoque", "Sem sensor", "Sem sensor",
                            {"2,0 &deg;C", "8,0 &deg;C", "1,0 %", "99,0 %"}, false, false);
    // A sensor that is not monitored shows "Não Monitorado" and is never flagged.
    esperado += RowEsperada("Lab", "Não Monitorado", "Não Monitorado",
                            {"18,0 &deg;C", "25,0 &deg;C", "30,0 %", "60,0 %"}, false, false);
    esperado += RowEsperada("Estufa", "-5,5 &deg;C", "95,0 %",
                            {"-10,0 &deg;C", "0,0 &deg;C", "40,0 %", "70,0 %"}, false, false);
    esperado += EspacamentoStatus();
    // Status rows run in a fixed order: dialer, the two module rows, then the SMS balance.
    esperado += StatusEsperado("<TH WIDTH=71 height=\"28\">",
                               "Discador:", "<TH WIDTH=452 height=\"28\" colspan=\"3\" align=\"center\">",
                               "<font face=\"Arial\" color=\"#FF8080\">", "Não localizado.");
    esperado +=
        StatusEsperado("<TH WIDTH=110 height=\"28\" >",
                       "Modulo Remoto:", "<TH WIDTH=452 height=\"28\" colspan=\"2\" align=\"center\">",
                       "<font face=\"Arial\" >", "Porta - Repouso");
    // The second module row has an empty label and no space before '>' in its opening tag.
    esperado += StatusEsperado("<TH WIDTH=110 height=\"28\">", "",
                               "<TH WIDTH=452 height=\"28\" colspan=\"2\" align=\"center\">",
                               "<font face=\"Arial\" color=\"#FF8080\">", "Janela - Não Localizado");
    esperado += StatusEsperado("<TH WIDTH=110 height=\"28\">",
                               "Saldo SMS:", "<TH WIDTH=452 height=\"28\" colspan=\"2\" align=\"center\">",
                               "<font face=\"Arial\">", "R$ 150,50");
    // With "12 H", the clock time 14:07 becomes "02:07 pm.".
    esperado += RodapeEsperado("05/11/2019 - 02:07 pm.");

    // Compares the whole page line by line.
    CompararLinhas(GeradorPaginaWeb::Linhas(e), esperado);
}

// With humidity alerts on, 70 against a 70 maximum and 39.9 against a 40 minimum are both flagged,
// while 55 is not. Temperature 20 lies inside 18..30 in every row, and with no separator
// configured the cells use '.'.
TEST(GeradorPaginaWeb, UmidadeJulgadaQuandoAlertarUmidadeLigado) {
    TEstadoPagina e = EstadoBase();
    e.tboAlertarUmidade = true;
    e.TeTemperatura = {Linha("A", "20", "70", 18, 30, 40, 70), Linha("B", "20", "39.9", 18, 30, 40, 70),
                       Linha("C", "20", "55", 18, 30, 40, 70)};
    const QStringList linhas = GeradorPaginaWeb::Linhas(e);
    // Rows start right after the head and the header lines, so the slice begins at the sum of the
    // two helper sizes. Three rows span 69 lines.
    const qsizetype inicio = CabecaEsperada().size() + TopoETabelaEsperados().size();
    const QStringList lim{"18.0 &deg;C", "30.0 &deg;C", "40.0 %", "70.0 %"};
    QStringList esperado = RowEsperada("A", "20.0 &deg;C", "70.0 %", lim, false, true);
    esperado += RowEsperada("B", "20.0 &deg;C", "39.9 %", lim, false, true);
    esperado += RowEsperada("C", "20.0 &deg;C", "55.0 %", lim, false, false);
    CompararLinhas(linhas.mid(inicio, esperado.size()), esperado);
}

TEST(GeradorPaginaWeb, TudoDesligadoDeixaSoAEspacamentoEUsaOLocal) {
    // Sets the process-wide default locale to C. Nothing resets it, so it stays in force for the
    // tests that run after this one.
    QLocale::setDefault(QLocale::c());
    TEstadoPagina e = EstadoBase();
    // The dialer, module and SMS flags stay off, so only the spacer row follows the readings
    // table.
    e.tstFormatoData = "  ";  // empty after trimming: the locale's short date
    e.tstStatusDiscador = "Localizado - Em repouso.";
    e.TeTemperatura = {Linha("S", "21.25", "60", 18, 30, 40, 70)};
    const QStringList linhas = GeradorPaginaWeb::Linhas(e);
    // The date is computed with the same locale call rather than written out, because the short
    // format depends on the locale.
    const QString data = QLocale::c().toString(QDate(2019, 11, 5), QLocale::ShortFormat);
    const QStringList esperado = EspacamentoStatus() + RodapeEsperado(data + " - 14:07.");
    // Compares only the tail of the page. The "24 H" setting from EstadoBase gives "14:07." in the
    // stamp.
    CompararLinhas(linhas.mid(linhas.size() - esperado.size()), esperado);
    // Decimal separator of the process locale when none is configured.
    EXPECT_TRUE(linhas.contains(
        "<P CLASS=\"western\" ALIGN=CENTER><font face=\"Arial\" size=\"2\">60.0 %</font></P>"));
}

// A located dialer status is shown without a colour attribute, and a not-located one in #FF8080.
TEST(GeradorPaginaWeb, DiscadorLocalizadoSemCor) {
    TEstadoPagina e = EstadoBase();
    e.tboAcionarDiscador = true;
    e.tstStatusDiscador = "Localizado - Em repouso.";
    e.TeTemperatura = {Linha("S", "20", "50", 18, 30, 40, 70)};
    EXPECT_TRUE(GeradorPaginaWeb::Linhas(e).contains(
        "<span style=\"font-weight: 400; font-style: normal\"><font face=\"Arial\" >"));
    e.tstStatusDiscador = "Não localizado - Tentando acionar...";
    EXPECT_TRUE(GeradorPaginaWeb::Linhas(e).contains(
        "<span style=\"font-weight: 400; font-style: normal\"><font face=\"Arial\" color=\"#FF8080\">"));
}

TEST(GeradorPaginaWeb, Formatos) {
    struct Caso {
        double x;
        const char* sep;
        const char* temperatura;
        const char* umidade;
    };
    const Caso casos[] = {
        {23.4, ",", "23,4 &deg;C", "23,4 %"},
        {61, ",", "61,0 &deg;C", "61,0 %"},
        {0, ".", "0.0 &deg;C", "0.0 %"},
        {-12.74, ",", "-12,7 &deg;C", "-12,7 %"},
        {1234.5, ",", "1234,5 &deg;C", "1234,5 %"},
        {99.96, ".", "100.0 &deg;C", "100.0 %"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(GeradorPaginaWeb::FormatarTemperaturaWeb(c.x, c.sep), QString(c.temperatura)) << c.x;
        EXPECT_EQ(GeradorPaginaWeb::FormatarUmidadeWeb(c.x, c.sep), QString(c.umidade)) << c.x;
    }
}

// In the date format "mm" stands for the month, as the "yyyy-mm-dd" case shows. Only the exact
// text "12 H" selects the 12-hour clock, and 00:30 becomes "12:30 am.". Anything else, including
// an empty string, gives the 24-hour form.
TEST(GeradorPaginaWeb, Carimbo) {
    struct Caso {
        const char* data;
        const char* hora;
        QTime momento;
        const char* esperado;
    };
    const Caso casos[] = {
        {"dd/mm/yyyy", "24 H", QTime(14, 7), "05/11/2019 - 14:07."},
        {"dd/mm/yyyy", "12 H", QTime(14, 7), "05/11/2019 - 02:07 pm."},
        {"dd/mm/yyyy", "12 H", QTime(0, 30), "05/11/2019 - 12:30 am."},
        {"dd/mm/yyyy", "12 h", QTime(14, 7), "05/11/2019 - 14:07."},  // only "12 H" exactly
        {"yyyy-mm-dd", "", QTime(9, 5), "2019-11-05 - 09:05."},
    };
    for (const Caso& c : casos) {
        TEstadoPagina e = EstadoBase();
        e.tstFormatoData = c.data;
        e.tstHoraMinuto = c.hora;
        e.tdtAgora = QDateTime(QDate(2019, 11, 5), c.momento);
        EXPECT_EQ(GeradorPaginaWeb::CarimboAtualizacao(e), c.esperado) << c.data << " " << c.hora;
    }
}

// A reading that cannot be parsed makes the whole page fail with std::runtime_error instead of
// rendering a row.
TEST(GeradorPaginaWeb, LeituraIlegivelFalha) {
    TEstadoPagina e = EstadoBase();
    e.TeTemperatura = {Linha("S", "abc", "50", 18, 30, 40, 70)};
    EXPECT_THROW(GeradorPaginaWeb::Linhas(e), std::runtime_error);
}

// A reading is read as the readings table reads it: with the process's decimal separator only. A reading
// written with the other separator is not a number, so the page fails as for any unreadable value (it
// used to be read leniently here and flagged against the limits).
TEST(GeradorPaginaWeb, LeituraComOutroSeparadorEhIlegivel) {
    TLocalTeste local(TLocalTeste::PtBr());
    TEstadoPagina e = EstadoBase();
    // "40.0" throws under this locale, while "40,0" below passes, so the comma is the separator in
    // force here.
    e.TeTemperatura = {Linha("S", "40.0", "50,0", 18, 30, 40, 70)};
    EXPECT_THROW(GeradorPaginaWeb::Linhas(e), std::runtime_error);
    e.TeTemperatura = {Linha("S", "40,0", "50,0", 18, 30, 40, 70)};
    EXPECT_NO_THROW(GeradorPaginaWeb::Linhas(e));
}

// Sensor names and module status text reach the page with &, < and > turned into entities.
TEST(GeradorPaginaWeb, TextosDoOperadorNaoViramMarcacao) {
    TEstadoPagina e = EstadoBase();
    e.tboAcionarModuloRemoto = true;
    e.tstModuloRemotoS1 = "<script>x</script>";
    e.TeTemperatura = {Linha("A&B <i>", "20", "50", 18, 30, 40, 70)};
    const QString pagina = GeradorPaginaWeb::Linhas(e).join('\n');
    EXPECT_TRUE(pagina.contains(">A&amp;B &lt;i&gt;</font>"));
    EXPECT_TRUE(pagina.contains("&lt;script&gt;x&lt;/script&gt;</font></span>"));
    // No raw script tag may appear anywhere on the page.
    EXPECT_FALSE(pagina.contains("<script>"));
}

// The busy page is one string with no line breaks between its parts, so the expected head is
// joined with "". It has no table, only the error message and six blank paragraphs, against five
// in the normal footer.
TEST(GeradorPaginaWeb, PaginaOcupada) {
    QString esperado = CabecaEsperada().join("");
    esperado += "<BODY><p>&nbsp;</p>";
    esperado +=
        "<P CLASS=\"western\" STYLE=\"margin-bottom: 0cm\" align=\"center\"><font face=\"Arial\"><IMG "
        "SRC=\"norvexlogo.jpg\" NAME=\"figura1\" ALIGN=CENTER WIDTH=601 HEIGHT=79 BORDER=0><BR "
        "CLEAR=LEFT><br>";
    esperado += "<br></font></P>";
    esperado +=
        "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\"><font size=\"4\" "
        "face=\"Arial\"><b><font "
        "style=\"font-size: 16pt\">Arvalis e Umidade<br>";
    esperado +=
        "</font></b></font><font face=\"Arial\" size=\"3\"> Versão 4.35</font><font size=\"4\" "
        "face=\"Arial\"><b><font style=\"font-size: 16pt\"><u><br>";
    esperado += "</u></font></b></font><br><br>";
    esperado += "<font face=\"Arial\">Erro ao carregar dados do Sensor(s).</font></P>";
    for (int i = 0; i < 6; ++i) {
        esperado += "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\">&nbsp;</P>";
    }
    esperado += "</BODY>";
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(GeradorPaginaWeb::PaginaOcupada("4.35").toStdString(), esperado.toStdString());
}

}  // namespace

namespace {

// A sensor that stopped answering shows its last good reading time under "Sem sensor"; a sensor that
// answers, or one never read, shows no such line.
TEST(GeradorPaginaWeb, UltimaLeituraDoSensorSemResposta) {
    // ultimaLeituraValida is keyed by Termometro. "Mudo" is silent and has an entry, so it gets
    // the line. "Ok" has an entry but answered, and "Nunca" is silent with no entry, so neither
    // gets one, which gives a count of 1. The time uses the stamp's date format and 24-hour
    // setting.
    TEstadoPagina e = EstadoBase();
    e.tstFormatoData = "dd/mm/yyyy";
    e.tstHoraMinuto = "24 H";
    TLinhaLeitura mudo = Linha("Mudo", "999997", "999997", 18, 30, 40, 70);
    mudo.Termometro = "1";
    TLinhaLeitura ok = Linha("Ok", "20", "50", 18, 30, 40, 70);
    ok.Termometro = "2";
    TLinhaLeitura nunca = Linha("Nunca", "999997", "999997", 18, 30, 40, 70);
    nunca.Termometro = "3";
    e.TeTemperatura = {mudo, ok, nunca};
    e.ultimaLeituraValida = {{"1", QDateTime(QDate(2019, 11, 5), QTime(13, 2))},
                             {"2", QDateTime(QDate(2019, 11, 5), QTime(14, 0))}};
    const QString pagina = GeradorPaginaWeb::Linhas(e).join('\n');
    EXPECT_EQ(pagina.count(QString::fromUtf8("Última leitura: ")), 1);
    EXPECT_TRUE(pagina.contains(QString::fromUtf8("Sem sensor<br>Última leitura: 05/11/2019 - 13:02")));
}

}  // namespace

/*
 * Builds the status page as HTML lines from one TEstadoPagina, in a fixed order: head and style
 * block, the top with logo and version, the reading table with one row per sensor, the status
 * table of dialer, remote module and SMS, and the footer with the update stamp. Each reading
 * passes through TextoLeitura, which turns sentinel values into fixed texts and numbers into
 * one-decimal text with the configured separator. A marked or out-of-range value paints its
 * reading cell with kMarca and bolds the related cells. CarimboAtualizacao formats the footer
 * stamp and, through UltimaLeitura, a silent sensor's last good reading. PaginaOcupada builds a
 * separate error page as one string.
 */
#include "GeradorPaginaWeb.h"

#include <functional>
#include <stdexcept>

#include <QLocale>

#include "FaixaLeitura.h"
#include "FormatoDataHora.h"
#include "UntConst.h"

namespace {

// The quotes are included, so the value follows "bgcolor=" or "color=" directly.
const QString kMarca = QStringLiteral("\"#FF8080\"");
// Left open: every use appends "</P>" after it.
const QString kParagrafoVazio =
    QStringLiteral("<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\">&nbsp;");

QString LinhaTitulo(const QString& titulo) {
    return "<TITLE> " + titulo + "</TITLE>";
}

// Document type, head and style block, up to "</HEAD>".
QStringList Cabeca(const QString& titulo) {
    // The page reloads itself from index.html every 15 seconds, and the charset matches the Cp1252
    // encoding FDMPaginaWeb applies before saving. The narrow-screen rules select
    // TABLE[BORDER="1"], which only the reading table carries (the status table has BORDER=0).
    // They hide its first two rows, the header from CabecaTabelaLeituras, and caption cells by
    // position. The captions therefore depend on LinhaSensor's column order: name spanning 4,
    // temperature and humidity 2 each, then the four limits one each.
    return {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; charset=windows-1252\">"),
        QStringLiteral("<META HTTP-EQUIV=\"Refresh\" CONTENT=\"15; URL=index.html\">"),
        LinhaTitulo(titulo),
        "<META NAME=\"GENERATOR\" CONTENT=\"" + titulo + "\">",
        QStringLiteral("<META NAME=\"CREATED\" CONTENT=\"20051117\">"),
        QStringLiteral("<META NAME=\"CHANGED\" CONTENT=\"20051117\">"),
        // Phones lay the page out at their own width (and not at 980 px, shrunk to unreadable text).
        QStringLiteral("<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">"),
        // No icon of its own: browsers then ask for none (a request for /favicon.ico would end in 404, an
        // error in their console at every reload).
        QStringLiteral("<LINK REL=\"icon\" HREF=\"data:,\">"),
        QStringLiteral("<STYLE>"),
        QStringLiteral("<!--"),
        QStringLiteral("@page { margin: 2cm }"),
        QStringLiteral("P { margin-bottom: 0.21cm }"),
        QStringLiteral("P.western { so-language: en-US }"),
        QStringLiteral("TD P { margin-bottom: 0cm }"),
        QStringLiteral("TD P.western { so-language: en-US }"),
        QStringLiteral("TH P { margin-bottom: 0cm }"),
        QStringLiteral("TH P.western { so-language: en-US; font-style: italic }"),
        QStringLiteral("TH P.cjk { font-style: italic }"),
        QStringLiteral("TH P.ctl { font-style: italic }"),
        // On a narrow screen (a phone) the logo shrinks to the screen and each sensor's row becomes a
        // card: its name across, temperature and humidity below, then the four limits, each under its
        // caption; the header rows are hidden. Wider screens keep the table as it is.
        QStringLiteral("IMG { max-width: 100%; height: auto }"),
        QStringLiteral("@media (max-width: 600px) {"),
        QStringLiteral("BODY { margin: 4px }"),
        QStringLiteral("TABLE { width: 100%; height: auto }"),
        QStringLiteral("TH { width: auto }"),
        QStringLiteral("TABLE[BORDER=\"1\"], TABLE[BORDER=\"1\"] TBODY { display: block }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TR:nth-child(-n+2) { display: none }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TR { display: grid; grid-template-columns: repeat(4, 1fr); "
                       "margin-bottom: 8px }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD { display: block; width: auto }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD P { margin: 0 }"),
        QStringLiteral(
            "TABLE[BORDER=\"1\"] TD:nth-child(1) { grid-column: span 4; background-color: #b3b3b3 }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(2), TABLE[BORDER=\"1\"] TD:nth-child(3) { "
                       "grid-column: span 2 }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(n+2)::before { display: block; text-align: center; "
                       "font: italic bold 13px Arial, sans-serif }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(2)::before { content: \"Temperatura\" }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(3)::before { content: \"Umidade\" }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(4)::before { content: \"Temp. min.\" }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(5)::before { content: \"Temp. max.\" }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(6)::before { content: \"Umid. Min.\" }"),
        QStringLiteral("TABLE[BORDER=\"1\"] TD:nth-child(7)::before { content: \"Umid. Max.\" }"),
        QStringLiteral("}"),
        QStringLiteral("-->"),
        QStringLiteral("</STYLE>"),
        QStringLiteral("</HEAD>"),
    };
}

// Leaves the paragraph and font open; Topo and PaginaOcupada close them with the "</font>" and
// "</P>" lines that follow.
QString LinhaLogo() {
    return QStringLiteral(
        "<P CLASS=\"western\" STYLE=\"margin-bottom: 0cm\" align=\"center\"><font face=\"Arial\"><IMG "
        "SRC=\"norvexlogo.jpg\" NAME=\"figura1\" ALIGN=CENTER WIDTH=601 HEIGHT=79 BORDER=0><BR "
        "CLEAR=LEFT><br>");
}

QString LinhaCabecalho() {
    return QStringLiteral(
        "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\"><font size=\"4\" "
        "face=\"Arial\"><b><font "
        "style=\"font-size: 16pt\">Arvalis e Umidade<br>");
}

// Closes the font, bold and font that LinhaCabecalho opened, then opens a new underlined set that
// the next line closes. The size is 2 on the status page and 3 on the error page.
QString LinhaVersao(const QString& versao, int tamanhoFonte) {
    return "</font></b></font><font face=\"Arial\" size=\"" + QString::number(tamanhoFonte) + "\"> Versão " +
           versao + "</font><font size=\"4\" face=\"Arial\"><b><font style=\"font-size: 16pt\"><u><br>";
}

QStringList Topo(const QString& versao) {
    return {QStringLiteral("<BODY>"),
            QStringLiteral("<p>&nbsp;</p>"),
            LinhaLogo(),
            QStringLiteral("<br>"),
            QStringLiteral("</font>"),
            QStringLiteral("</P>"),
            LinhaCabecalho(),
            LinhaVersao(versao, 2),
            QStringLiteral("</u></font></b></font><br>"),
            QStringLiteral("<br>"),
            QStringLiteral("</P>")};
}

// A header cell spanning both header rows, its caption in a paragraph of its own.
QStringList CelulaTituloAlta(const QString& largura, const QString& legenda) {
    // rowspan 2 lets these columns fill both header rows, beside the limit captions of the second.
    return {"    <th WIDTH=\"" + largura + "\" BGCOLOR=\"#b3b3b3\" rowspan=\"2\">",
            "      <p CLASS=\"western\" ALIGN=\"CENTER\"><font face=\"Arial\" size=\"2\"><i><b>" + legenda +
                "</b></i></font></p>",
            QStringLiteral("    </th>")};
}

// A header cell whose caption breaks after its first word.
QStringList CelulaTituloCurta(const QString& atributos, const QString& legenda) {
    // Splits at the first space, e.g. "Temp. min." gives "Temp." on one line and "min." on the
    // next; "Faixas de para alarme" gives "Faixas" and "de para alarme". Every caller passes a
    // caption with a space.
    const qsizetype espaco = legenda.indexOf(' ');
    return {"    <th " + atributos + "><font face=\"Arial\" size=\"2\"><i><b>" + legenda.left(espaco),
            "      " + legenda.mid(espaco + 1) + "</b></i></font></th>"};
}

QStringList CabecaTabelaLeituras() {
    // The empty string becomes a blank line in the output.
    QStringList l{QStringLiteral("<table WIDTH=\"600\" BORDER=\"1\" CELLPADDING=\"4\" CELLSPACING=\"0\" "
                                 "align=\"center\" height=\"57\">"),
                  QString(), QStringLiteral("  <tr>")};
    l += CelulaTituloAlta("301", "Sensor");
    l += CelulaTituloAlta("193", "Temperatura");
    l += CelulaTituloAlta("396", "Umidade");
    // colspan 4 puts this caption over the four limit columns named in the second row.
    l += CelulaTituloCurta("BGCOLOR=\"#b3b3b3\" colspan=\"4\"", "Faixas de para alarme");
    l += QStringLiteral("  </tr>");
    l += QStringLiteral("  <tr>");
    l += CelulaTituloCurta("WIDTH=\"118\" BGCOLOR=\"#b3b3b3\"", "Temp. min.");
    l += CelulaTituloCurta("WIDTH=\"118\" BGCOLOR=\"#b3b3b3\"", "Temp. max.");
    l += CelulaTituloCurta("WIDTH=\"118\" BGCOLOR=\"#b3b3b3\"", "Umid. Min.");
    l += CelulaTituloCurta("WIDTH=\"122\" BGCOLOR=\"#b3b3b3\"", "Umid. Max.");
    l += QStringLiteral("  </tr>");
    return l;
}

// A reading that is no sentinel must be a number: the page fails otherwise, naming the sensor.
double NumeroObrigatorio(const QString& valor, const QString& sensor) {
    // The exception stops the whole page: Linhas runs before FDMPaginaWeb opens the file, so the
    // previous page is kept.
    const std::optional<double> v = FaixaLeitura::ValorLeitura(valor);
    if (!v) {
        throw std::runtime_error(
            ("'" + valor + "' não é um valor de leitura válido (sensor " + sensor + ")").toStdString());
    }
    return *v;
}

struct TextoValor {
    QString texto;
    bool marcado = false;
};

// The shown text of a reading and whether its sentinel marks it ("999997").
TextoValor TextoLeitura(const QString& valor, const QString& sensor,
                        const std::function<QString(double)>& formatar) {
    // Sentinels are compared as exact text before any parsing. kValorSemLeitura and
    // kValorSemSensor both show kTextoSemSensor, but only kValorSemSensor marks the cell.
    if (valor == QLatin1String(UntConst::kValorSemLeitura)) {
        return {QLatin1String(UntConst::kTextoSemSensor), false};
    }
    if (valor == QLatin1String(UntConst::kValorNaoMonitorado)) {
        return {QString::fromUtf8(UntConst::kTextoNaoMonitorado), false};
    }
    if (valor == QLatin1String(UntConst::kValorSemSensor)) {
        return {QLatin1String(UntConst::kTextoSemSensor), true};
    }
    return {formatar(NumeroObrigatorio(valor, sensor)), false};
}

QStringList Celula(const QString& abertura, const QString& texto, bool negrito) {
    // The text goes in as given; LinhaSensor escapes the sensor name itself.
    return {abertura,
            "<P CLASS=\"western\" ALIGN=CENTER><font face=\"Arial\" size=\"2\">" +
                QString(negrito ? "<b>" : "") + texto + (negrito ? "</b>" : "") + "</font></P>",
            QStringLiteral("</TD>")};
}

QString Fundo(bool marcado) {
    // Empty when unmarked, leaving only a trailing space in the opening tag.
    return marcado ? "bgcolor=" + kMarca : QString();
}

QStringList LinhaSensor(const TLinhaLeitura& r, bool alertarUmidade, const QString& sep,
                        const QString& ultimaLeitura = {}) {
    // tf covers the temperature side and hf the humidity side. Each is set by a sentinel mark or
    // by a value outside its range. It bolds the reading and its two limits, and tf also bolds the
    // name, while only the reading cell gets the background. Limits are plain numbers and are
    // formatted without a sentinel check.
    const auto temp = [&](double x) { return GeradorPaginaWeb::FormatarTemperaturaWeb(x, sep); };
    const auto umid = [&](double x) { return GeradorPaginaWeb::FormatarUmidadeWeb(x, sep); };
    const TextoValor t = TextoLeitura(r.Temperatura, r.NomeSensor, temp);
    const TextoValor u = TextoLeitura(r.Umidade, r.NomeSensor, umid);
    const bool tf = t.marcado || FaixaLeitura::TemperaturaForaDaFaixa(r);
    const bool hf = u.marcado || FaixaLeitura::UmidadeForaDaFaixa(r, alertarUmidade);
    QStringList l{QStringLiteral("    <tr>")};
    l += Celula(QStringLiteral("<TD WIDTH=301 >"), r.NomeSensor.toHtmlEscaped(), tf);
    // The last good reading goes under the temperature only for kValorSemSensor, and only when
    // UltimaLeitura found a moment.
    const bool semSensor = r.Temperatura == QLatin1String(UntConst::kValorSemSensor);
    l += Celula("<TD WIDTH=193 " + Fundo(tf) + ">",
                semSensor && !ultimaLeitura.isEmpty() ? t.texto + "<br>" + ultimaLeitura : t.texto, tf);
    l += Celula("<TD WIDTH=396 " + Fundo(hf) + ">", u.texto, hf);
    l += Celula(QStringLiteral("<TD WIDTH=118 >"), temp(r.TemperaturaMinima), tf);
    l += Celula(QStringLiteral("<TD WIDTH=118 >"), temp(r.TemperaturaMaxima), tf);
    l += Celula(QStringLiteral("<TD WIDTH=118 >"), umid(r.UmidadeMinima), hf);
    l += Celula(QStringLiteral("<TD WIDTH=118 >"), umid(r.UmidadeMaxima), hf);
    l += QStringLiteral("    </tr>");
    return l;
}

// One row of the status table: an opening cell and a label, then an opening cell and a value.
struct LinhaStatus {
    QString aberturaRotulo;
    QString rotulo;
    QString aberturaValor;
    QString valor;
    bool comCor;    // the value font has a colour slot
    bool vermelho;  // and it is filled
};

QStringList Status(const LinhaStatus& s) {
    // With comCor but not vermelho the colour slot stays empty ("<font face="Arial" >"). Only the
    // value is HTML-escaped; the label goes in raw.
    const QString fonte = s.comCor
                              ? "<font face=\"Arial\" " + (s.vermelho ? "color=" + kMarca : QString()) + ">"
                              : QStringLiteral("<font face=\"Arial\">");
    return {QStringLiteral("<TR VALIGN=TOP>"),
            s.aberturaRotulo,
            QStringLiteral("  <P CLASS=\"western\" ALIGN=left STYLE=\"font-weight: medium\">"),
            "<span style=\"font-style: normal\"><font face=\"Arial\" size=\"2\">" + s.rotulo +
                "</font></span></P>",
            QStringLiteral("</TH>"),
            s.aberturaValor,
            QStringLiteral("  <P CLASS=\"western\" align=\"left\"><font size=\"2\">"),
            "<span style=\"font-weight: 400; font-style: normal\">" + fonte,
            s.valor.toHtmlEscaped() + "</font></span>&nbsp;</font></P>",
            QStringLiteral("</TH>"),
            QStringLiteral(" </TR>")};
}

QStringList TabelaStatus(const TEstadoPagina& e) {
    QStringList l{
        QStringLiteral(
            "<TABLE WIDTH=559 BORDER=0 CELLPADDING=4 CELLSPACING=0 align=\"center\" height=\"57\">"),
        QStringLiteral("<TR VALIGN=TOP>")};
    // A first row of empty header cells fixes the four column widths.
    for (const char* largura : {"71", "230", "85", "137"}) {
        l += "<TH WIDTH=" + QLatin1String(largura) + " height=\"15\">";
        l += QStringLiteral("</TH>");
    }
    l += QStringLiteral(" </TR>");
    // Remote-module and SMS values span two columns; the dialer's spans three.
    const QString valor2 = QStringLiteral("<TH WIDTH=452 height=\"28\" colspan=\"2\" align=\"center\">");
    if (e.tboAcionarDiscador) {
        // The dialer value takes the kMarca colour when its text contains "Não".
        l += Status({QStringLiteral("<TH WIDTH=71 height=\"28\">"), QStringLiteral("Discador:"),
                     QStringLiteral("<TH WIDTH=452 height=\"28\" colspan=\"3\" align=\"center\">"),
                     e.tstStatusDiscador, true, e.tstStatusDiscador.contains(QStringLiteral("Não"))});
    }
    if (e.tboAcionarModuloRemoto) {
        // Two rows, one per input, the second with an empty label; each is coloured only when its
        // colour name is exactly "clRed".
        l += Status({QStringLiteral("<TH WIDTH=110 height=\"28\" >"), QStringLiteral("Modulo Remoto:"),
                     valor2, e.tstModuloRemotoS1, true, e.tstCorModuloS1 == QLatin1String("clRed")});
        l += Status({QStringLiteral("<TH WIDTH=110 height=\"28\">"), QString(), valor2, e.tstModuloRemotoS2,
                     true, e.tstCorModuloS2 == QLatin1String("clRed")});
    }
    if (e.tboNotificarSms) {
        // The SMS balance has no colour slot.
        l += Status({QStringLiteral("<TH WIDTH=110 height=\"28\">"), QStringLiteral("Saldo SMS:"), valor2,
                     e.tstSaldoSms, false, false});
    }
    // With every switch off, the table holds only the width row.
    return l;
}

QStringList Rodape(const QString& carimbo) {
    // Its first line closes the status table that TabelaStatus left open; five empty paragraphs
    // follow the stamp.
    QStringList l{
        QStringLiteral("  </TABLE>"),
        "<P CLASS=\"western\" ALIGN=CENTER STYLE=\"margin-bottom: 0cm\"><font face=\"Arial\" size=\"2\" "
        ">Informações atualizadas em: " +
            carimbo + "</font>",
        QStringLiteral("</P>")};
    for (int i = 0; i < 5; ++i) {
        l += kParagrafoVazio;
        l += QStringLiteral("</P>");
    }
    l += QStringLiteral("</BODY>");
    return l;
}

QString FormatarUmaCasa(double x, const QString& separador) {
    // QString::number always writes '.', so the dot is swapped for the separator. Example: 23.46
    // with "," gives "23.5", then "23,5".
    QString texto = QString::number(x, 'f', 1);
    texto.replace(texto.contains('.') ? QChar('.') : QChar(','), separador);
    return texto.trimmed();
}

}  // namespace

namespace GeradorPaginaWeb {

QString SeparadorDecimal(const QString& configurado) {
    // The setting is trimmed, and a blank setting falls back to the default QLocale's decimal
    // point; " , " gives ",".
    const QString s = configurado.trimmed();
    return s.isEmpty() ? QLocale().decimalPoint() : s;
}

QString FormatarTemperaturaWeb(double x, const QString& separador) {
    return FormatarUmaCasa(x, separador) + QStringLiteral(" &deg;C");
}

QString FormatarUmidadeWeb(double x, const QString& separador) {
    return FormatarUmaCasa(x, separador) + QStringLiteral(" %");
}

QString CarimboAtualizacao(const TEstadoPagina& estado) {
    // The date pattern comes from the setting, else from the locale's short format. The time uses
    // the 12-hour pattern only when the stored value is exactly "12 H", untrimmed. The result
    // reads "<date> - <time>." from tdtAgora.
    QString data = estado.tstFormatoData.trimmed();
    if (data.isEmpty()) {
        data = QLocale().dateFormat(QLocale::ShortFormat);
    }
    const QString hora = estado.tstHoraMinuto == QLatin1String("12 H") ? QStringLiteral("hh:nn am/pm")
                                                                       : QStringLiteral("hh:nn");
    return FormatoDataHora::Formatar(data, estado.tdtAgora) + " - " +
           FormatoDataHora::Formatar(hora, estado.tdtAgora) + ".";
}

// "Última leitura: <date> - <time>" for a sensor that had a good reading, else empty.
QString UltimaLeitura(const TEstadoPagina& estado, const QString& termometro) {
    // QHash::value gives an invalid QDateTime for an unknown key, so a sensor never read well gets
    // no line.
    const QDateTime momento = estado.ultimaLeituraValida.value(termometro);
    if (!momento.isValid()) {
        return {};
    }
    // A fresh TEstadoPagina carries just the two formats and the moment, so CarimboAtualizacao
    // formats the last reading exactly as it formats the footer stamp.
    TEstadoPagina comMomento;
    comMomento.tstFormatoData = estado.tstFormatoData;
    comMomento.tstHoraMinuto = estado.tstHoraMinuto;
    comMomento.tdtAgora = momento;
    QString carimbo = CarimboAtualizacao(comMomento);
    carimbo.chop(1);  // the final "."
    return QString::fromUtf8("Última leitura: ") + carimbo;
}

QStringList Linhas(const TEstadoPagina& estado) {
    // The stamp is taken once from tdtAgora for the whole page.
    const QString carimbo = CarimboAtualizacao(estado);
    const QString sep = SeparadorDecimal(estado.tstSeparadorDecimal);
    QStringList l = Cabeca(estado.Titulo());
    l += Topo(estado.tstVersao);
    l += CabecaTabelaLeituras();
    for (const TLinhaLeitura& r : estado.TeTemperatura) {
        l += LinhaSensor(r, estado.tboAlertarUmidade, sep, UltimaLeitura(estado, r.Termometro));
    }
    // Closes the reading table; Rodape closes the status table.
    l += QStringLiteral("  </TABLE>");
    l += TabelaStatus(estado);
    l += Rodape(carimbo);
    return l;
}

QString PaginaOcupada(const QString& versao) {
    // Same head as the status page, but the body holds only the logo, heading, version and an
    // error line, and six empty paragraphs follow.
    QStringList l = Cabeca(QStringLiteral("Arvalis v") + versao);
    l += {QStringLiteral("<BODY>"),
          QStringLiteral("<p>&nbsp;</p>"),
          LinhaLogo(),
          QStringLiteral("<br>"),
          QStringLiteral("</font>"),
          QStringLiteral("</P>"),
          LinhaCabecalho(),
          LinhaVersao(versao, 3),
          QStringLiteral("</u></font></b></font><br>"),
          QStringLiteral("<br>"),
          QStringLiteral("<font face=\"Arial\">Erro ao carregar dados do Sensor(s).</font>"),
          QStringLiteral("</P>")};
    for (int i = 0; i < 6; ++i) {
        l += kParagrafoVazio;
        l += QStringLiteral("</P>");
    }
    l += QStringLiteral("</BODY>");
    // Joined with no separator, unlike Linhas, whose caller joins with CRLF.
    return l.join(QString());
}

}  // namespace GeradorPaginaWeb

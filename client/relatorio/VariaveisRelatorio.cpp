/*
 * Builds the fixed texts a report shows: time patterns in the stored notation, the issuing user's
 * login name, title and period lines, event kinds, and each kind's layout file. Every function
 * except UsuarioSistema works only on its arguments, and dates are formatted through
 * FormatoDataHora.
 */
#include "VariaveisRelatorio.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "FormatoDataHora.h"

namespace VariaveisRelatorio {

QString PadraoHora(const QString& horaMinutoPadrao) {
    // Only the exact text "12 H" selects the 12-hour pattern; any other value, empty included,
    // gives the 24-hour one.
    return horaMinutoPadrao == QLatin1String("12 H") ? QStringLiteral("hh:nn:ss am/pm")
                                                     : QStringLiteral("hh:nn:ss");
}

QString ComSegundos(const QString& padraoHora) {
    // The pattern is returned unchanged when it already has seconds, or has no minutes to put them
    // after.
    if (padraoHora.contains(QLatin1String("ss")) || !padraoHora.contains(QLatin1String("nn"))) {
        return padraoHora;
    }
    QString p = padraoHora;
    // The first "nn" becomes "nn:ss", so "hh:nn am/pm" gives "hh:nn:ss am/pm".
    return p.replace(p.indexOf(QLatin1String("nn")), 2, QStringLiteral("nn:ss"));
}

QString UsuarioSistema() {
    // Buffer for the strings getpwuid_r fills in. The lookup uses the effective user; if it fails
    // or finds no entry, the name comes from USER, then LOGNAME, and both may be empty.
    std::vector<char> area(16384);
    passwd registro{};
    passwd* achado = nullptr;
    if (getpwuid_r(geteuid(), &registro, area.data(), area.size(), &achado) == 0 && achado) {
        return QString::fromLocal8Bit(achado->pw_name);
    }
    const QString usuario = qEnvironmentVariable("USER");
    return usuario.isEmpty() ? qEnvironmentVariable("LOGNAME") : usuario;
}

QString Titulo(TipoRelatorio tipo, TipoLeitura leitura, const QDateTime& inicio, const QDateTime& fim,
               const QString& padraoData) {
    QString prefixo;
    switch (tipo) {
        case TipoRelatorio::Leituras:
            prefixo = QString::fromUtf8("Relatório de temperatura e umidade no período: ");
            break;
        case TipoRelatorio::Graficos:
            prefixo = leitura == TipoLeitura::Temperatura
                          ? QString::fromUtf8("Gráfico de temperatura no período: ")
                          : QString::fromUtf8("Gráfico de umidade relativa no período: ");
            break;
        case TipoRelatorio::Eventos:
            prefixo = QString::fromUtf8("Relatório de eventos no período: ");
            break;
    }
    // The title joins the two dates with " à ", while Periodo joins them with " a ".
    return prefixo + FormatoDataHora::Formatar(padraoData, inicio) + QString::fromUtf8(" à ") +
           FormatoDataHora::Formatar(padraoData, fim);
}

QString Periodo(const QDateTime& inicio, const QDateTime& fim, const QString& padraoData) {
    return FormatoDataHora::Formatar(padraoData, inicio) + QStringLiteral(" a ") +
           FormatoDataHora::Formatar(padraoData, fim);
}

QString TextoTipoEvento(int tipo) {
    switch (tipo) {
        case 1:
            return QStringLiteral("E-mail (temperatura)");
        case 2:
            return QStringLiteral("E-mail (umidade)");
        case 3:
            return QStringLiteral("Discador");
        case 6:
            return QStringLiteral("SMS");
        case 7:
            return QStringLiteral("Pop-up");
        case 8:
            return QString::fromUtf8("E-mail (módulo remoto)");
        case 9:
            return QString::fromUtf8("SMS (módulo remoto)");
        case 10:
            return QString::fromUtf8("Discador (módulo remoto)");
        case 11:
            return QStringLiteral("E-mail (sensor sem leitura)");
        case 12:
            return QStringLiteral("SMS (sensor sem leitura)");
        // Kinds 4 and 5, and any number not listed, come back as the number itself, e.g. "5".
        default:
            return QString::number(tipo);
    }
}

QString DataHora(const QDateTime& momento, const QString& padraoData, const QString& padraoHora) {
    return FormatoDataHora::Formatar(padraoData, momento) + QStringLiteral(" - ") +
           FormatoDataHora::Formatar(padraoHora, momento);
}

QString ArquivoLayout(TipoRelatorio tipo, TipoLeitura leitura) {
    switch (tipo) {
        case TipoRelatorio::Leituras:
            return QStringLiteral("RelTemperaturaUmidade.xml");
        case TipoRelatorio::Graficos:
            return leitura == TipoLeitura::Temperatura ? QStringLiteral("GraficoTemperatura.xml")
                                                       : QStringLiteral("GraficoUmidade.xml");
        case TipoRelatorio::Eventos:
            // Eventos and any value outside the enum share the event layout.
            break;
    }
    return QStringLiteral("RelEvento.xml");
}

}  // namespace VariaveisRelatorio

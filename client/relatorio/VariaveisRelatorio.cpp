#include "VariaveisRelatorio.h"

#include "FormatoDataHora.h"

namespace VariaveisRelatorio {

QString PadraoHora(const QString& horaMinutoPadrao) {
    return horaMinutoPadrao == QLatin1String("12 H") ? QStringLiteral("hh:nn am/pm")
                                                     : QStringLiteral("hh:nn");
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
        case TipoRelatorio::Auditoria:
            prefixo = QString::fromUtf8("Trilha de auditoria no período: ");
            break;
    }
    return prefixo + FormatoDataHora::Formatar(padraoData, inicio) + QString::fromUtf8(" à ") +
           FormatoDataHora::Formatar(padraoData, fim);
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
        case TipoRelatorio::Auditoria:
            return QStringLiteral("RelTrilhaAuditoria.xml");
        case TipoRelatorio::Eventos:
            break;
    }
    return QStringLiteral("RelEvento.xml");
}

}  // namespace VariaveisRelatorio

#pragma once

#include <QDateTime>
#include <QString>

// The report kinds and the texts of the report variables TITREL, DT and DIAATUAL. Patterns are in the
// stored notation ("dd/mm/yyyy", "hh:nn am/pm", see FormatoDataHora). Pure.
enum class TipoRelatorio { Leituras = 0, Graficos = 1, Eventos = 2, Auditoria = 3 };
enum class TipoLeitura { Temperatura = 0, Umidade = 1 };

namespace VariaveisRelatorio {

// "hh:nn am/pm" for HORAMINUTOPADRAO "12 H", "hh:nn" for anything else.
QString PadraoHora(const QString& horaMinutoPadrao);

// "Relatório de temperatura e umidade no período: 01/01/2026 à 31/01/2026" and the others.
QString Titulo(TipoRelatorio tipo, TipoLeitura leitura, const QDateTime& inicio, const QDateTime& fim,
               const QString& padraoData);

// A moment as "<data> - <hora>" (DT of a row, DIAATUAL of the present moment).
QString DataHora(const QDateTime& momento, const QString& padraoData, const QString& padraoHora);

// The layout file of a report: "RelTemperaturaUmidade.xml", "GraficoTemperatura.xml",
// "GraficoUmidade.xml", "RelEvento.xml" or "RelTrilhaAuditoria.xml".
QString ArquivoLayout(TipoRelatorio tipo, TipoLeitura leitura);

}  // namespace VariaveisRelatorio

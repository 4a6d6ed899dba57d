#pragma once

#include <QDateTime>
#include <QString>

// The report kinds and the texts of the report variables TITREL, DT and DIAATUAL. Patterns are in the
// stored notation ("dd/mm/yyyy", "hh:nn am/pm", see FormatoDataHora). Pure.
enum class TipoRelatorio { Leituras = 0, Graficos = 1, Eventos = 2 };
enum class TipoLeitura { Temperatura = 0, Umidade = 1 };

namespace VariaveisRelatorio {

// "hh:nn:ss am/pm" for HORAMINUTOPADRAO "12 H", "hh:nn:ss" for anything else: a report shows the
// seconds its readings were stored with.
QString PadraoHora(const QString& horaMinutoPadrao);
// An hour pattern with the seconds after its minutes ("hh:nn" -> "hh:nn:ss").
QString ComSegundos(const QString& padraoHora);

// The login name of the user running the program (who issues a report).
QString UsuarioSistema();

// "Relatório de temperatura e umidade no período: 01/01/2026 à 31/01/2026" and the other three.
QString Titulo(TipoRelatorio tipo, TipoLeitura leitura, const QDateTime& inicio, const QDateTime& fim,
               const QString& padraoData);

// PERIODO: "01/01/2026 a 31/01/2026".
QString Periodo(const QDateTime& inicio, const QDateTime& fim, const QString& padraoData);

// TIPOEVENTO: what an event of EVENTO's kind "tipo" was ("E-mail", "SMS", "Discador", "Pop-up", ...);
// the number itself for a kind this version does not know.
QString TextoTipoEvento(int tipo);

// A moment as "<data> - <hora>" (DT of a row, DIAATUAL of the present moment).
QString DataHora(const QDateTime& momento, const QString& padraoData, const QString& padraoHora);

// The layout file of a report: "RelTemperaturaUmidade.xml", "GraficoTemperatura.xml",
// "GraficoUmidade.xml" or "RelEvento.xml".
QString ArquivoLayout(TipoRelatorio tipo, TipoLeitura leitura);

}  // namespace VariaveisRelatorio

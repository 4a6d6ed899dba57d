#pragma once

#include <functional>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "EstadoPagina.h"
#include "LinhaLeitura.h"
#include "ParametrosServico.h"

// What the other subsystems report for the status page at the end of a cycle. Plain value.
struct TFontesPagina {
    QList<TLinhaLeitura> leituras;                  // TeTemperatura
    QHash<QString, QDateTime> ultimaLeituraValida;  // by sensor number text
    QString statusDiscador;                         // tstStatusDiscador
    QString moduloS1;                               // page text of each module input
    QString moduloS2;
    QString corModuloS1;  // "clBlue" or "clRed"
    QString corModuloS2;
};

// The status page's state (TEstadoPagina) from the settings of the last configuration load, the display
// keys read at the moment of writing and what the other subsystems report. Pure functions, any thread.
//
//   if (MontagemPagina::Ativa(p)) {
//       web.GerarLayoutHtmlUmidade(MontagemPagina::Montar(p, fontes, lerChave, saldo), p.tstPastaWeb);
//   }
namespace MontagemPagina {

// Reads one key of the configuration store (its raw stored value).
using TLerChave = std::function<QString(const QString& chave)>;
// Asks the SMS sender for the balance as the page shows it.
using TConsultarSaldo = std::function<QString()>;

// The cycle writes the page (and publishes the metrics) only while the web server is on.
bool Ativa(const TParametrosServico& parametros);

// The switches of "parametros", the keys DECIMALSEPARATOR, SHORTDATEFORMAT and HORAMINUTOPADRAO read
// through "lerChave", and the balance, asked for only while SMS alerts are on (empty otherwise).
TEstadoPagina Montar(const TParametrosServico& parametros, const TFontesPagina& fontes,
                     const TLerChave& lerChave, const TConsultarSaldo& consultarSaldo);

}  // namespace MontagemPagina

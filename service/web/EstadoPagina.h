#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "LinhaLeitura.h"
#include "UntControleVersao.h"

// Everything the status page shows, gathered by the service object at the end of a cycle and handed
// to the page generator as one value: the reading rows, the switches of the last configuration load,
// the keys read at the moment of writing, and the dialer, remote-module and SMS texts. Plain value,
// copied freely between threads.
struct TEstadoPagina {
    QList<TLinhaLeitura> TeTemperatura;
    // The last good reading of each sensor (by number text), shown beside "Sem sensor" for a sensor
    // that stopped answering.
    QHash<QString, QDateTime> ultimaLeituraValida;

    // Switches as loaded by the last configuration load.
    bool tboAcionarDiscador = false;      // ACIONARDIS
    bool tboAcionarModuloRemoto = false;  // ACIONARMODULOREMOTO
    bool tboNotificarSms = false;         // NOTIFICARSMS
    bool tboAlertarUmidade = false;       // ALERTARUMIDADE

    // Keys read when the page is written (raw stored values).
    QString tstSeparadorDecimal;  // DECIMALSEPARATOR; empty: the process locale's separator
    QString tstFormatoData;       // SHORTDATEFORMAT; empty: the process locale's short date pattern
    QString tstHoraMinuto;        // HORAMINUTOPADRAO; "12 H" selects the 12-hour clock

    QString tstStatusDiscador;
    QString tstModuloRemotoS1;  // input text, e.g. "Porta - Repouso"
    QString tstModuloRemotoS2;
    QString tstCorModuloS1;  // colour name, "clBlue" or "clRed"
    QString tstCorModuloS2;
    QString tstSaldoSms;  // balance as shown: "R$ 150,50" or "--------"

    QString tstVersao = UntControleVersao::RetornaVersao();  // "4.35"
    QDateTime tdtAgora = QDateTime::currentDateTime();

    // The service title the page carries: "Arvalis v" + version.
    QString Titulo() const { return QStringLiteral("Arvalis v") + tstVersao; }
};

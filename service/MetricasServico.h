#pragma once

#include <QDateTime>
#include <QList>

#include "LinhaLeitura.h"
#include "MetricasWeb.h"

class TEntregaEmail;
class TEnvioSms;

// Gathers the machine-readable state at the end of a cycle from the reading table, the two delivery
// channels and the failed writes. Any thread.
namespace MetricasServico {

TMetricas Reunir(const QList<TLinhaLeitura>& leituras, bool alertarUmidade, const TEntregaEmail& email,
                 const TEnvioSms& sms, const TFalhasGravacao& falhas,
                 const QDateTime& fimCiclo = QDateTime::currentDateTime());

}  // namespace MetricasServico

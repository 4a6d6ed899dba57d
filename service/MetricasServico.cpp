/*
 * Packs one cycle's readings, humidity-alert flag, end time and failed writes into a TMetricas,
 * with the delivery counters sampled from the mail and SMS channels.
 */
#include "MetricasServico.h"

#include "EntregaEmail.h"
#include "EnvioSms.h"

namespace MetricasServico {

TMetricas Reunir(const QList<TLinhaLeitura>& leituras, bool alertarUmidade, const TEntregaEmail& email,
                 const TEnvioSms& sms, const TFalhasGravacao& falhas, const QDateTime& fimCiclo) {
    TMetricas m;
    m.leituras = leituras;
    m.alertarUmidade = alertarUmidade;
    m.ultimoCiclo = fimCiclo;
    // Each atomic counter is loaded on its own, so the four counts are not taken as one snapshot.
    m.emailsEnviados = email.Contadores().enviados.load();
    m.emailsFalhos = email.Contadores().falhas.load();
    m.smsEnviados = sms.Contadores().enviados.load();
    m.smsFalhos = sms.Contadores().falhas.load();
    m.filaEmail = email.TamanhoFila() + email.MailsAguardando();
    m.falhas = falhas;
    return m;
}

}  // namespace MetricasServico

/*
 * Builds and queues the e-mail alerts of a cycle. ComporAlertaEmail fills the message, sensor and
 * event lists and the matching alarm keys, all aligned by index, with range alerts first and
 * silent-sensor alerts from m_inicioSemLeitura on. A confirmation counter must agree before
 * EnfileirarEmailAlerta queues one mail per first-level account for each message that is not
 * acknowledged and is due for resending; it then records an event per mail and marks the alarm
 * sent. The remote module follows the same path with its own lists, counter and one shared resend
 * time. Returning sensors are announced every cycle without confirmation.
 */
#include "AlertasEmail.h"

#include <algorithm>

#include "AlertaSemLeitura.h"
#include "ArmazemChaves.h"
#include "ComposicaoAlerta.h"
#include "Entrega.h"
#include "ListaTermometros.h"
#include "RegistroAlarmes.h"
#include "RegistroEventos.h"
#include "TextoAlerta.h"

namespace {

// Event types recorded through GravarLogEventoDB, one per kind of e-mail.
constexpr int kTipoEmailTemperatura = 1;
constexpr int kTipoEmailUmidade = 2;
constexpr int kTipoEmailModuloRemoto = 8;
constexpr int kTipoEmailSemLeitura = 11;  // a silent sensor and its return

// Alerts and their resends go to the first level; escalations reach the others.
bool PrimeiroNivel(const TContaEmail& conta) {
    return NivelDestinatario::Valido(conta.nivel) == NivelDestinatario::kPrimeiro;
}

}  // namespace

TAlertasEmail::TAlertasEmail(TListaTermometros& teListaTermometros, IArmazemChaves& chaves,
                             IRegistroEventos& eventos, IFilaEmail& fila)
    : m_lista(teListaTermometros), m_chaves(chaves), m_eventos(eventos), m_fila(fila) {}

// Both confirmation counters start over and the module resend time is cleared.
void TAlertasEmail::Reiniciar() {
    tinConfirmaEnvioEmail.Zerar();
    tinConfirmaEnvioEmailModRem.Zerar();
    tdtUltTempExcModRemotoEmail = QDateTime();
}

bool TAlertasEmail::Reconhecido(const QString& chave) const {
    // Without an alarm register, nothing counts as acknowledged.
    return m_alarmes && m_alarmes->Reconhecido(chave);
}

void TAlertasEmail::MarcarEnviado(const QString& chave, const TCicloAlerta& ciclo) {
    // The alarm is marked sent only when some first-level recipient exists, because only those
    // accounts receive alerts.
    const bool alguem = std::any_of(ciclo.teEmailsLista.cbegin(), ciclo.teEmailsLista.cend(), PrimeiroNivel);
    if (m_alarmes && alguem) {
        m_alarmes->MarcarEnviado(chave, CanalAlarme::Email, NivelDestinatario::kPrimeiro);
    }
}

bool TAlertasEmail::PodeEnviar(bool jobEmCurso, const TCicloAlerta& ciclo) const {
    // An SMTP port made only of blanks counts as not configured.
    return !jobEmCurso && !ciclo.parametros.tstPORTASMTP.trimmed().isEmpty();
}

void TAlertasEmail::MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    if (!ciclo.parametros.tboNotificarEmail) {
        return;
    }
    ComporAlertaEmail(linhas, ciclo);
    // Composition runs every cycle so the counter sees whether there are messages. The queue is
    // touched only when Contar confirms, no job is running and SMTP is set.
    if (tinConfirmaEnvioEmail.Contar(!ttyMensagem.isEmpty()) && PodeEnviar(m_fila.FStartedJob(), ciclo)) {
        EnfileirarEmailAlerta(ciclo);
        m_fila.IniciarEnvioEmail();
    }
    // Kept outside the confirmation branch, so a return is announced on the very cycle it is seen.
    EnfileirarVoltaram(ciclo);
}

// "Sensor <name> voltou a responder." once, to every recipient, for each sensor whose silent alarm
// went out by e-mail; not held back by the confirmation count.
void TAlertasEmail::EnfileirarVoltaram(const TCicloAlerta& ciclo) {
    // The running job is not checked here, so returns are queued even while an alert job runs.
    if (!m_semLeitura || !PodeEnviar(false, ciclo)) {
        return;
    }
    const QList<TAlertaSemLeitura::TSensor> voltaram =
        m_semLeitura->Voltaram(TAlertaSemLeitura::Canal::Email);
    if (voltaram.isEmpty()) {
        return;
    }
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    for (const TAlertaSemLeitura::TSensor& s : voltaram) {
        const QString frase = TAlertaSemLeitura::FraseVoltou(s.nome);
        for (const TContaEmail& conta : ciclo.teEmailsLista) {
            if (!PrimeiroNivel(conta)) {
                continue;
            }
            Enfileirar(conta, frase, prefixo, ciclo);
            m_eventos.GravarLogEventoDB(kTipoEmailSemLeitura, s.termometro,
                                        QLatin1String(TAlertaSemLeitura::kEventoEmail) + frase, conta.dsPara);
        }
    }
    // Sending starts once, after every return of the cycle is queued.
    m_fila.IniciarEnvioEmail();
}

void TAlertasEmail::ComporAlertaEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    ComposicaoAlerta::TListas listas{ttyMensagem, ttySensorMensagem, ttyMensagemEvento};
    const ComposicaoAlerta::TOpcoes opcoes{
        TextoAlerta::SeparadorDecimal(m_chaves), QString::fromUtf8(ComposicaoAlerta::kInicioEventoEmail),
        ComposicaoAlerta::FinalTemperatura(ciclo.parametros.tboGrauTempExtenso),
        ciclo.parametros.tboAlertarUmidadeRel};
    ComposicaoAlerta::ComporSensores(linhas, opcoes, listas);
    m_chavesAlarme = ComposicaoAlerta::ChavesSensores(linhas, opcoes.alertarUmidade);
    // Every entry from this index on comes from the silent-sensor alarm. With two range messages
    // and one silent sensor the index is 2, and index 2 gets the SemLeitura key of that sensor's
    // number.
    m_inicioSemLeitura = ttyMensagem.size();
    if (m_semLeitura) {
        m_semLeitura->Compor(listas, QLatin1String(TAlertaSemLeitura::kEventoEmail));
    }
    for (qsizetype i = m_inicioSemLeitura; i < ttySensorMensagem.size(); ++i) {
        m_chavesAlarme << ChaveAlarme::SemLeitura(ttySensorMensagem.at(i));
    }
}

void TAlertasEmail::Enfileirar(const TContaEmail& conta, const QString& mensagem, const QString& prefixo,
                               const TCicloAlerta& ciclo) {
    TMailData mail;
    mail.HdrFrom = ciclo.parametros.tstEMAILDEPAD;
    mail.RcptName = conta.dsPara.trimmed();
    mail.HdrTo = conta.dsPara.trimmed();
    // The subject is the trimmed message itself.
    mail.HdrSubject = mensagem.trimmed();
    mail.MailMessage = TextoAlerta::CorpoEmail(ciclo.parametros.tboMensagemPadrao, prefixo, mensagem,
                                               ciclo.parametros.ttyMsgEmailPad);
    m_fila.Enfileirar(mail);
}

void TAlertasEmail::EnfileirarEmailAlerta(const TCicloAlerta& ciclo) {
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    for (int p = 0; p < ttyMensagem.size(); ++p) {
        // Each position is checked on its own, so an acknowledged alarm, or one that ReservarEmail
        // refuses, is skipped while the others still go out.
        if (Reconhecido(m_chavesAlarme.value(p)) ||
            !m_lista.ReservarEmail(p, ciclo.agora, ciclo.parametros.tinRenviarEmail)) {
            continue;
        }
        const QString& mensagem = ttyMensagem.at(p);
        const bool semLeitura = p >= m_inicioSemLeitura;
        // A range message that mentions "umidade" is logged as humidity, and any other as
        // temperature.
        const int tipo = semLeitura                                    ? kTipoEmailSemLeitura
                         : mensagem.contains(QLatin1String("umidade")) ? kTipoEmailUmidade
                                                                       : kTipoEmailTemperatura;
        if (semLeitura && m_semLeitura) {
            // Marked before sending, so the sensor's return is later announced by e-mail.
            m_semLeitura->MarcarAvisado(ttySensorMensagem.value(p), TAlertaSemLeitura::Canal::Email);
        }
        for (const TContaEmail& conta : ciclo.teEmailsLista) {
            if (!PrimeiroNivel(conta)) {
                continue;
            }
            Enfileirar(conta, mensagem, prefixo, ciclo);
            m_eventos.GravarLogEventoDB(tipo, ttySensorMensagem.value(p), ttyMensagemEvento.value(p),
                                        conta.dsPara);
        }
        MarcarEnviado(m_chavesAlarme.value(p), ciclo);
    }
}

void TAlertasEmail::MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    if (!par.tboNotificarEmail || !par.tboAcionarModuloRemoto) {
        return;
    }
    ComposicaoAlerta::TListas listas{ttyMensagemModRemotoEmail, ttySensorMensagemModRemotoEmail,
                                     ttyMensagemEventoModRemotoEmail};
    ComposicaoAlerta::ComporModuloRemoto(ciclo.modulo, par.tstModuloRemotoEntrada01,
                                         par.tstModuloRemotoEntrada02, listas);
    m_chavesAlarmeModulo = ComposicaoAlerta::ChavesModuloRemoto(ciclo.modulo);
    if (tinConfirmaEnvioEmailModRem.Contar(!ttyMensagemModRemotoEmail.isEmpty()) &&
        PodeEnviar(m_fila.FStartedJobMRem(), ciclo)) {
        EnfileirarEmailModuloRemoto(ciclo);
        m_fila.IniciarEnvioEmail();
    }
}

void TAlertasEmail::EnfileirarEmailModuloRemoto(const TCicloAlerta& ciclo) {
    QList<int> pendentes;  // the inputs whose alarm nobody acknowledged
    for (int i = 0; i < ttyMensagemModRemotoEmail.size(); ++i) {
        if (!Reconhecido(m_chavesAlarmeModulo.value(i))) {
            pendentes << i;
        }
    }
    // Pending inputs are checked first, so a cycle where every input is acknowledged does not use
    // up the shared resend time.
    if (pendentes.isEmpty() || !TListaTermometros::Reservar(tdtUltTempExcModRemotoEmail, ciclo.agora,
                                                            ciclo.parametros.tinRenviarEmail)) {
        return;
    }
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    for (const int i : pendentes) {
        const QString& mensagem = ttyMensagemModRemotoEmail.at(i);
        for (const TContaEmail& conta : ciclo.teEmailsLista) {
            if (!PrimeiroNivel(conta)) {
                continue;
            }
            Enfileirar(conta, mensagem, prefixo, ciclo);
            // The event names sensor "1" for every module input.
            m_eventos.GravarLogEventoDB(kTipoEmailModuloRemoto, QStringLiteral("1"), mensagem.trimmed(),
                                        conta.dsPara);
        }
        MarcarEnviado(m_chavesAlarmeModulo.value(i), ciclo);
    }
}

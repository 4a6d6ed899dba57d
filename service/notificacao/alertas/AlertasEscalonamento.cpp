/*
 * Runs the escalation and acknowledgement-announcement step. Monitorar first walks the open,
 * unacknowledged alarms of TRegistroAlarmes, and only when the escalation interval is positive.
 * For each one it asks TEstadoAlarmes which level is due and sends every missing level: by e-mail
 * through the queue, then one IniciarEnvioEmail call, and by SMS synchronously, one number at a
 * time. It then records the reached level per channel with MarcarEnviado. After that it takes the
 * pending acknowledgement notices and announces each one to the recipients up to the level that
 * channel reached. Each delivered message writes one event row, and a failed SMS writes none.
 */
#include "AlertasEscalonamento.h"

#include "Entrega.h"
#include "EstadoAlarmes.h"
#include "ManipuladorExcecao.h"
#include "RegistroAlarmes.h"
#include "RegistroEventos.h"
#include "RegrasReconhecimento.h"
#include "TextoAlerta.h"

namespace {

// The event kinds of an alarm's own messages, by channel: e-mail about temperature 1, humidity 2, a
// silent sensor 11, the module 8; SMS 6, 6, 12, 9.
int TipoEvento(const QString& chave, CanalAlarme canal) {
    const bool email = canal == CanalAlarme::Email;
    // Only the first character of the key is read. An empty key goes through 'T' to the default
    // branch, so it counts as temperature. For example, a key starting with 'U' on e-mail gives 2,
    // and on SMS gives 6.
    switch (chave.isEmpty() ? u'T' : chave.at(0).unicode()) {
        case u'U':
            return email ? 2 : 6;
        case u'S':
            return email ? 11 : 12;
        case u'M':
            return email ? 8 : 9;
        default:
            return email ? 1 : 6;
    }
}

// Sends one SMS; a provider's failure is reported and only this number misses its message.
bool EnviarUm(IEnviadorSms& enviador, const TParametrosServico& p, const TContaSms& conta,
              const QString& texto) {
    // Only exceptions derived from std::exception are caught here. The false result makes the
    // caller skip the event row for this number and go on with the next.
    try {
        enviador.EnviarSms(p.tstURLSMS, p.tstUsuarioSMS, p.tstSenhaSMS,
                           QString::number(conta.nrDDD) + conta.Telefone1, texto);
        return true;
    } catch (const std::exception& e) {
        ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
        return false;
    }
}

qint64 Minutos(const TAlarme& alarme, const QDateTime& agora) {
    // Whole minutes since the alarm opened. The difference is clamped at 0, so a clock earlier
    // than abertoEm gives 0. The division truncates, so 179 s gives 2.
    return std::max<qint64>(0, alarme.abertoEm.secsTo(agora)) / 60;
}

}  // namespace

TAlertasEscalonamento::TAlertasEscalonamento(TRegistroAlarmes& alarmes, IArmazemChaves& chaves,
                                             IRegistroEventos& eventos, IFilaEmail& fila,
                                             IEnviadorSms& enviador)
    : m_alarmes(alarmes), m_chaves(chaves), m_eventos(eventos), m_fila(fila), m_enviador(enviador) {}

QString TAlertasEscalonamento::AssuntoNivel(int nivel, const QString& frase) {
    // The frase is trimmed only in the subject. For example, level 2 with "  Sensor X atingiu 9 "
    // gives "[Nível 2] Sensor X atingiu 9".
    return QStringLiteral("[Nível %1] ").arg(nivel) + frase.trimmed();
}

QString TAlertasEscalonamento::TextoNivel(int nivel, qint64 minutos, const QString& frase, bool sms) {
    // The SMS variant is unaccented and says "min" instead of "minutos". In both variants the
    // frase is appended untrimmed.
    return sms ? QStringLiteral("Nivel %1 - alarme sem reconhecimento ha %2 min: ").arg(nivel).arg(minutos) +
                     frase
               : QStringLiteral("Nível %1 - alarme sem reconhecimento há %2 minutos: ")
                         .arg(nivel)
                         .arg(minutos) +
                     frase;
}

bool TAlertasEscalonamento::EmailLigado(const TCicloAlerta& ciclo) const {
    // E-mail counts as on only with the flag set and a non-blank SMTP port text. A port made only
    // of spaces counts as blank.
    return ciclo.parametros.tboNotificarEmail && !ciclo.parametros.tstPORTASMTP.trimmed().isEmpty();
}

bool TAlertasEscalonamento::SmsLigado(const TCicloAlerta& ciclo) const {
    return ciclo.parametros.tboNotificarSms && !ciclo.parametros.tstURLSMS.trimmed().isEmpty();
}

void TAlertasEscalonamento::Monitorar(const TCicloAlerta& ciclo) {
    // A zero or negative interval turns escalation off, but the acknowledgement announcements
    // below still run.
    if (ciclo.parametros.tinEscalonamentoMin > 0) {
        for (const TAlarme& alarme : m_alarmes.Abertos()) {
            if (!alarme.reconhecido) {
                Escalonar(alarme, ciclo);
            }
        }
    }
    // Announcements run after escalation in every cycle, whatever the interval.
    for (const TAlarme& alarme : m_alarmes.TomarAvisosPendentes()) {
        Anunciar(alarme, ciclo);
    }
}

// Every level due and not yet sent on a channel goes out once, in order; a channel that is off sends
// nothing and keeps its levels for when it is on.
void TAlertasEscalonamento::Escalonar(const TAlarme& alarme, const TCicloAlerta& ciclo) {
    const int devido =
        TEstadoAlarmes::NivelDevido(alarme.abertoEm, ciclo.agora, ciclo.parametros.tinEscalonamentoMin);
    // Level 1 belongs to the alert step, so escalation starts at 2. For example, nivelEmail 1 and
    // devido 3 send levels 2 and 3 in this one cycle. nivelEmail 0 and devido 2 send only level 2,
    // because the loop starts at max(1,2)=2. A devido of 1 sends nothing.
    if (EmailLigado(ciclo) && devido > std::max(alarme.nivelEmail, 1)) {
        for (int nivel = std::max(alarme.nivelEmail + 1, 2); nivel <= devido; ++nivel) {
            EscalonarEmail(alarme, nivel, ciclo);
        }
        // The channel is marked at devido even when some level had no recipient. That level is
        // therefore not tried again.
        m_alarmes.MarcarEnviado(alarme.chave, CanalAlarme::Email, devido);
    }
    // SMS follows the same rule, independently of e-mail: a channel that is off now still has its
    // own stored level.
    if (SmsLigado(ciclo) && devido > std::max(alarme.nivelSms, 1)) {
        for (int nivel = std::max(alarme.nivelSms + 1, 2); nivel <= devido; ++nivel) {
            EscalonarSms(alarme, nivel, ciclo);
        }
        m_alarmes.MarcarEnviado(alarme.chave, CanalAlarme::Sms, devido);
    }
}

void TAlertasEscalonamento::EscalonarEmail(const TAlarme& alarme, int nivel, const TCicloAlerta& ciclo) {
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    const QString texto = TextoNivel(nivel, Minutos(alarme, ciclo.agora), alarme.frase, false);
    bool enfileirado = false;
    for (const TContaEmail& conta : ciclo.teEmailsLista) {
        // Only recipients whose validated level equals exactly this level get the message. A
        // level-3 recipient never receives the level-2 text.
        if (NivelDestinatario::Valido(conta.nivel) != nivel) {
            continue;
        }
        TMailData mail;
        mail.HdrFrom = ciclo.parametros.tstEMAILDEPAD;
        mail.RcptName = conta.dsPara.trimmed();
        mail.HdrTo = conta.dsPara.trimmed();
        mail.HdrSubject = AssuntoNivel(nivel, alarme.frase);
        mail.MailMessage = TextoAlerta::CorpoEmail(true, prefixo, texto, ciclo.parametros.ttyMsgEmailPad);
        m_fila.Enfileirar(mail);
        m_eventos.GravarLogEventoDB(TipoEvento(alarme.chave, CanalAlarme::Email), alarme.termometro,
                                    QStringLiteral("Enviado e-mail nível %1: ").arg(nivel) + alarme.frase,
                                    conta.dsPara);
        enfileirado = true;
    }
    // The queue is started once, after every mail of this level is queued, and only if at least
    // one was.
    if (enfileirado) {
        m_fila.IniciarEnvioEmail();
    }
}

void TAlertasEscalonamento::EscalonarSms(const TAlarme& alarme, int nivel, const TCicloAlerta& ciclo) {
    const TParametrosServico& p = ciclo.parametros;
    const QString texto = TextoAlerta::TextoSms(
        TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora),
        TextoNivel(nivel, Minutos(alarme, ciclo.agora), alarme.frase, true) + ' ', p.ttyMsgSmsPad);
    for (const TContaSms& conta : ciclo.teSmsLista) {
        if (NivelDestinatario::Valido(conta.nivel) != nivel) {
            continue;
        }
        // A failed send records no event for that number.
        if (!EnviarUm(m_enviador, p, conta, texto)) {
            continue;
        }
        m_eventos.GravarLogEventoDB(TipoEvento(alarme.chave, CanalAlarme::Sms), alarme.termometro,
                                    QStringLiteral("Enviado SMS nível %1: ").arg(nivel) + alarme.frase,
                                    conta.Telefone1);
    }
}

// "Alarme de <sensor> reconhecido por <nome>: <comentário>" to every recipient up to the level each
// channel reached.
void TAlertasEscalonamento::Anunciar(const TAlarme& alarme, const TCicloAlerta& ciclo) {
    const TParametrosServico& p = ciclo.parametros;
    const QString texto =
        RegrasReconhecimento::TextoReconhecimento(alarme.nome, alarme.reconhecidoPor, alarme.comentario);
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    bool enfileirado = false;
    for (const TContaEmail& conta : ciclo.teEmailsLista) {
        // Recipients get the notice up to the level e-mail reached. For example, with nivelEmail
        // 2, level-1 and level-2 recipients are told, and level 3 is not.
        if (!EmailLigado(ciclo) || NivelDestinatario::Valido(conta.nivel) > alarme.nivelEmail) {
            continue;
        }
        TMailData mail;
        mail.HdrFrom = p.tstEMAILDEPAD;
        mail.RcptName = conta.dsPara.trimmed();
        mail.HdrTo = conta.dsPara.trimmed();
        mail.HdrSubject = texto;
        // Unlike an escalation, the body is the prefix plus the text, with no default e-mail text,
        // and the subject is the whole announcement.
        mail.MailMessage = prefixo + texto;
        m_fila.Enfileirar(mail);
        m_eventos.GravarLogEventoDB(kEventoAvisoEmail, alarme.termometro,
                                    QStringLiteral("Enviado e-mail: ") + texto, conta.dsPara);
        enfileirado = true;
    }
    if (enfileirado) {
        m_fila.IniciarEnvioEmail();
    }
    for (const TContaSms& conta : ciclo.teSmsLista) {
        if (!SmsLigado(ciclo) || NivelDestinatario::Valido(conta.nivel) > alarme.nivelSms) {
            continue;
        }
        // The empty third argument leaves the default SMS text out of the announcement.
        if (!EnviarUm(m_enviador, p, conta, TextoAlerta::TextoSms(prefixo, texto, {}))) {
            continue;
        }
        m_eventos.GravarLogEventoDB(kEventoAvisoSms, alarme.termometro,
                                    QStringLiteral("Enviado SMS: ") + texto, conta.Telefone1);
    }
}

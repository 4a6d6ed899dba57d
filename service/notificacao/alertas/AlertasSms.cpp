/*
 * Sends the cycle's SMS alerts. MonitorarSMS composes the range alerts, then the silent-sensor
 * alerts, into three parallel lists plus a key list, and lets TConfirmacaoCiclos decide from "any
 * alert this cycle" whether to send. EnviarAlertaSms then reserves a resend slot in
 * TListaTermometros for each unacknowledged alert. When that is due, one combined text goes to
 * each level-1 number, with one event row per alert and number, and the alarm register marks those
 * alerts sent. Returns of silent sensors are announced separately in every cycle. The module step
 * follows the same path but uses a single timestamp instead of per-alert slots.
 */
#include "AlertasSms.h"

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

// Event kinds of the rows written here: range alert and module input.
constexpr int kTipoSms = 6;
constexpr int kTipoSmsModuloRemoto = 9;
constexpr int kTipoSmsSemLeitura = 12;  // a silent sensor and its return

// Alerts and their resends go to the first level; escalations reach the others.
bool PrimeiroNivel(const TContaSms& conta) {
    // Escalations to the other levels are sent by TAlertasEscalonamento.
    return NivelDestinatario::Valido(conta.nivel) == NivelDestinatario::kPrimeiro;
}

}  // namespace

TAlertasSms::TAlertasSms(TListaTermometros& teListaTermometros, IArmazemChaves& chaves,
                         IRegistroEventos& eventos, IEnviadorSms& enviador)
    : m_lista(teListaTermometros), m_chaves(chaves), m_eventos(eventos), m_enviador(enviador) {}

void TAlertasSms::Reiniciar() {
    // The lists and keys are not cleared here; the next composition rebuilds them.
    tinConfirmaEnvioSms.Zerar();
    tinConfirmaEnvioModRemotoSms.Zerar();
    tdtUltTempExcModRemotoSms = QDateTime();
}

bool TAlertasSms::Reconhecido(const QString& chave) const {
    // Without a register nothing counts as acknowledged, so every alert stays pending.
    return m_alarmes && m_alarmes->Reconhecido(chave);
}

void TAlertasSms::MarcarEnviado(const QString& chave, const TCicloAlerta& ciclo) {
    // The alarm is marked only when the list holds at least one level-1 number, because only those
    // numbers were sent the alert.
    const bool alguem = std::any_of(ciclo.teSmsLista.cbegin(), ciclo.teSmsLista.cend(), PrimeiroNivel);
    if (m_alarmes && alguem) {
        m_alarmes->MarcarEnviado(chave, CanalAlarme::Sms, NivelDestinatario::kPrimeiro);
    }
}

void TAlertasSms::MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    // Returning before composing leaves the lists from the last cycle that ran, so the getters
    // still show them.
    if (!ciclo.parametros.tboNotificarSms) {
        return;
    }
    ComporAlertaSms(linhas, ciclo);
    // Contar runs first and in every enabled cycle, even with a blank URL, so the cycle count
    // keeps advancing while sending is impossible.
    if (tinConfirmaEnvioSms.Contar(!ttyMensagemSms.isEmpty()) &&
        !ciclo.parametros.tstURLSMS.trimmed().isEmpty()) {
        EnviarAlertaSms(ciclo);
    }
    // Runs whether or not the alert was sent this cycle.
    EnviarVoltaram(ciclo);
}

// "Sensor <name> voltou a responder." once, to every number, for each sensor whose silent alarm went
// out by SMS; not held back by the confirmation count.
void TAlertasSms::EnviarVoltaram(const TCicloAlerta& ciclo) {
    if (!m_semLeitura || ciclo.parametros.tstURLSMS.trimmed().isEmpty()) {
        return;
    }
    const QList<TAlertaSemLeitura::TSensor> voltaram = m_semLeitura->Voltaram(TAlertaSemLeitura::Canal::Sms);
    if (voltaram.isEmpty()) {
        return;
    }
    QString frases;
    for (const TAlertaSemLeitura::TSensor& s : voltaram) {
        // Each phrase is followed by one space, including the last.
        frases += TAlertaSemLeitura::FraseVoltou(s.nome) + ' ';
    }
    const QString texto = TextoAlerta::TextoSms(TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora), frases,
                                                ciclo.parametros.ttyMsgSmsPad);
    for (const TContaSms& conta : ciclo.teSmsLista) {
        if (!PrimeiroNivel(conta)) {
            continue;
        }
        Enviar(conta, texto, ciclo);
        // One event per returned sensor and number, although each number receives a single SMS.
        for (const TAlertaSemLeitura::TSensor& s : voltaram) {
            m_eventos.GravarLogEventoDB(
                kTipoSmsSemLeitura, s.termometro,
                QLatin1String(TAlertaSemLeitura::kEventoSms) + TAlertaSemLeitura::FraseVoltou(s.nome),
                conta.Telefone1);
        }
    }
}

void TAlertasSms::ComporAlertaSms(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    ComposicaoAlerta::TListas listas{ttyMensagemSms, ttySensorMensagemSms, ttyMensagemEventoSms};
    // SMS event sentences always write the temperature out in words.
    const ComposicaoAlerta::TOpcoes opcoes{
        TextoAlerta::SeparadorDecimal(m_chaves), QString::fromUtf8(ComposicaoAlerta::kInicioEventoSms),
        QString::fromUtf8(ComposicaoAlerta::kFinalTemperaturaSms), ciclo.parametros.tboAlertarUmidadeRel};
    ComposicaoAlerta::ComporSensores(linhas, opcoes, listas);
    // ChavesSensores repeats the range tests of ComporSensores, so key i belongs to message i. The
    // keys must be taken before the silent-sensor entries are appended.
    m_chavesAlarme = ComposicaoAlerta::ChavesSensores(linhas, opcoes.alertarUmidade);
    // Silent-sensor entries follow the range entries. For example, two range alerts put the
    // boundary at 2, and the silent sentences start at index 2.
    m_inicioSemLeitura = ttyMensagemSms.size();
    if (m_semLeitura) {
        m_semLeitura->Compor(listas, QLatin1String(TAlertaSemLeitura::kEventoSms));
    }
    // Keys of the silent-sensor entries are built from their sensor entries, which keeps
    // m_chavesAlarme aligned with ttyMensagemSms.
    for (qsizetype i = m_inicioSemLeitura; i < ttySensorMensagemSms.size(); ++i) {
        m_chavesAlarme << ChaveAlarme::SemLeitura(ttySensorMensagemSms.at(i));
    }
}

void TAlertasSms::Enviar(const TContaSms& conta, const QString& texto, const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    // The number is the area code's digits followed by Telefone1; for example, 11 and "912345678"
    // give "11912345678".
    m_enviador.EnviarSms(par.tstURLSMS, par.tstUsuarioSMS, par.tstSenhaSMS,
                         QString::number(conta.nrDDD) + conta.Telefone1, texto);
}

void TAlertasSms::EnviarAlertaSms(const TCicloAlerta& ciclo) {
    // The alerts whose alarm nobody acknowledged; each refreshes its own slot, and the message goes out
    // when the last one was due.
    QList<int> pendentes;
    bool devido = false;
    for (int i = 0; i < ttyMensagemSms.size(); ++i) {
        if (!Reconhecido(m_chavesAlarme.value(i))) {
            pendentes << i;
            // The slot is reserved per message index, and only the last pending index decides. For
            // example, with pending 0 and 2, Reservar(0) true and Reservar(2) false, nothing is
            // sent. With every alert acknowledged, devido stays false.
            devido = m_lista.ReservarSms(i, ciclo.agora, ciclo.parametros.tinRenviarSMS);
        }
    }
    if (!devido) {
        return;
    }
    // The general text for range alerts; a silent sensor's own sentence goes in the SMS.
    const bool faixa =
        std::any_of(pendentes.cbegin(), pendentes.cend(), [this](int i) { return i < m_inicioSemLeitura; });
    // Range sentences stay out of the SMS and go only to the event rows. For example, pending {0,
    // 3} with boundary 2 gives kAlertaSmsSensores followed by message 3 and a space.
    QString geral = faixa ? QLatin1String(TextoAlerta::kAlertaSmsSensores) : QString();
    for (const int i : pendentes) {
        if (i < m_inicioSemLeitura) {
            continue;
        }
        geral += ttyMensagemSms.at(i) + ' ';
        if (m_semLeitura) {
            // Marked before sending, so the sensor's later return is announced by EnviarVoltaram.
            m_semLeitura->MarcarAvisado(ttySensorMensagemSms.value(i), TAlertaSemLeitura::Canal::Sms);
        }
    }
    const QString texto = TextoAlerta::TextoSms(TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora), geral,
                                                ciclo.parametros.ttyMsgSmsPad);
    for (const TContaSms& conta : ciclo.teSmsLista) {
        if (!PrimeiroNivel(conta)) {
            continue;
        }
        Enviar(conta, texto, ciclo);
        for (const int i : pendentes) {
            // The position relative to the boundary picks the event kind.
            m_eventos.GravarLogEventoDB(i >= m_inicioSemLeitura ? kTipoSmsSemLeitura : kTipoSms,
                                        ttySensorMensagemSms.value(i), ttyMensagemEventoSms.value(i),
                                        conta.Telefone1);
        }
    }
    // Marking happens once per alert, after every number was tried.
    for (const int i : pendentes) {
        MarcarEnviado(m_chavesAlarme.value(i), ciclo);
    }
}

void TAlertasSms::MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    if (!par.tboNotificarSms || !par.tboAcionarModuloRemoto) {
        return;
    }
    ComposicaoAlerta::TListas listas{ttyMensagemModRemotoSms, ttySensorMensagemModRemotoSms,
                                     ttyMensagemEventoModRemotoSms};
    ComposicaoAlerta::ComporModuloRemoto(ciclo.modulo, par.tstModuloRemotoEntrada01,
                                         par.tstModuloRemotoEntrada02, listas);
    m_chavesAlarmeModulo = ComposicaoAlerta::ChavesModuloRemoto(ciclo.modulo);
    // Same order as MonitorarSMS: counting never depends on the URL.
    if (tinConfirmaEnvioModRemotoSms.Contar(!ttyMensagemModRemotoSms.isEmpty()) &&
        !par.tstURLSMS.trimmed().isEmpty()) {
        EnviarSmsModuloRemoto(ciclo);
    }
}

void TAlertasSms::EnviarSmsModuloRemoto(const TCicloAlerta& ciclo) {
    QList<int> pendentes;  // the inputs whose alarm nobody acknowledged
    for (int i = 0; i < ttyMensagemModRemotoSms.size(); ++i) {
        // m_chavesAlarmeModulo uses the same per-input test as the messages, so index i matches.
        if (!Reconhecido(m_chavesAlarmeModulo.value(i))) {
            pendentes << i;
        }
    }
    // Both inputs share one stamp. When nothing is pending the stamp is left untouched, so the
    // next unacknowledged input is not held back by an old reservation.
    if (pendentes.isEmpty() || !TListaTermometros::Reservar(tdtUltTempExcModRemotoSms, ciclo.agora,
                                                            ciclo.parametros.tinRenviarSMS)) {
        return;
    }
    const QString texto =
        TextoAlerta::TextoSms(TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora),
                              QLatin1String(TextoAlerta::kAlertaSmsModulo), ciclo.parametros.ttyMsgSmsPad);
    for (const TContaSms& conta : ciclo.teSmsLista) {
        if (!PrimeiroNivel(conta)) {
            continue;
        }
        Enviar(conta, texto, ciclo);
        for (const int i : pendentes) {
            // Module rows always use "1" as the sensor, matching the single sensor entry that
            // ComporModuloRemoto writes.
            m_eventos.GravarLogEventoDB(kTipoSmsModuloRemoto, QStringLiteral("1"),
                                        ttyMensagemModRemotoSms.at(i), conta.Telefone1);
        }
    }
    for (const int i : pendentes) {
        MarcarEnviado(m_chavesAlarmeModulo.value(i), ciclo);
    }
}

/*
 * Keeps one resend stamp per slot and channel, and decides for each alert position whether enough
 * minutes have passed to send again.
 */
#include "ListaTermometros.h"

#include <algorithm>
#include <cstdlib>

void TListaTermometros::Reconstruir() {
    m_slots.clear();
    for (int n = 1; n <= kQuantidade; ++n) {
        // Each slot's Termometro is its own number as text, and both stamps start invalid, so the
        // first alert of every slot is due at once.
        m_slots << TSlot{n, QString::number(n), {}, {}};
    }
}

int TListaTermometros::IndiceDaPosicao(int posicao) {
    // Negative positions map to slot 1, and positions past 29 map to slot 30.
    return std::clamp(posicao, 0, kQuantidade - 1);
}

bool TListaTermometros::Devido(const QDateTime& carimbo, const QDateTime& agora, int intervaloMinutos) {
    if (!carimbo.isValid()) {
        return true;
    }
    // Whole minutes either way: a clock set back does not hold alerts back for the time it lost.
    const qint64 minutos = std::llabs(carimbo.msecsTo(agora)) / 60000;
    // Example with an interval of 5: a stamp 4 min 59 s old gives 4 minutes, not due. An interval
    // of 0 or less is always due.
    return minutos >= intervaloMinutos;
}

bool TListaTermometros::Reservar(QDateTime& carimbo, const QDateTime& agora, int intervaloMinutos) {
    if (!Devido(carimbo, agora, intervaloMinutos)) {
        return false;
    }
    carimbo = agora;
    return true;
}

bool TListaTermometros::ReservarEmail(int posicao, const QDateTime& agora, int intervaloMinutos) {
    return Reservar(m_slots[IndiceDaPosicao(posicao)].dtUltTempExc, agora, intervaloMinutos);
}

bool TListaTermometros::ReservarSms(int posicao, const QDateTime& agora, int intervaloMinutos) {
    return Reservar(m_slots[IndiceDaPosicao(posicao)].dtUltTempExcSms, agora, intervaloMinutos);
}

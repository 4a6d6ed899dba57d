#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The resend stamps of the alerts (teListaTermometros): 30 slots, "Sensor" 1 to 30, each with the moment
// of the last alert e-mail (dtUltTempExc) and SMS (dtUltTempExcSms) sent for it; an empty moment is
// "never". A message takes the slot of its position in the cycle's list (position p -> slot p + 1), and
// slot 30 serves every later position. Lives on the worker thread.
class TListaTermometros {
  public:
    static constexpr int kQuantidade = 30;

    struct TSlot {
        int Sensor = 0;
        QString Termometro;
        QDateTime dtUltTempExc;
        QDateTime dtUltTempExcSms;
    };

    TListaTermometros() { Reconstruir(); }

    // 30 fresh slots, every stamp empty (each configuration load).
    void Reconstruir();

    // Whether the slot of "posicao" is due for an e-mail (or SMS) after "intervaloMinutos"; a due slot
    // takes "agora" as its new stamp.
    bool ReservarEmail(int posicao, const QDateTime& agora, int intervaloMinutos);
    bool ReservarSms(int posicao, const QDateTime& agora, int intervaloMinutos);

    const TSlot& Slot(int posicao) const { return m_slots.at(IndiceDaPosicao(posicao)); }

    // Due when "carimbo" is empty or at least "intervaloMinutos" whole minutes away from "agora".
    static bool Devido(const QDateTime& carimbo, const QDateTime& agora, int intervaloMinutos);
    // Takes the stamp when due.
    static bool Reservar(QDateTime& carimbo, const QDateTime& agora, int intervaloMinutos);

  private:
    static int IndiceDaPosicao(int posicao);

    QList<TSlot> m_slots;
};

#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "ComposicaoAlerta.h"
#include "LinhaLeitura.h"

// The silent-sensor alarm: a monitored sensor whose reading stays "999997" (no answer, probe failure)
// for ALERTASEMLEITURAMIN minutes gives the sentence "Sensor <name> sem leitura há <n> minutos.", and
// once it answers again, on each channel that sent that alarm, "Sensor <name> voltou a responder.".
// Also keeps each sensor's last good reading time for the status page. A configuration load does not
// interrupt either: a sensor keeps its state while its number and address stay the same, and starts
// afresh when it is removed or its address changes. The clock is the moment each cycle hands in; no
// I/O. Worker thread.
//
//   semLeitura.Observar(linhas, ciclo.agora, ciclo.parametros.tinAlertaSemLeituraMin);  // once a cycle
//   semLeitura.Compor(listas, "Enviado e-mail: ");        // after the range alerts of a channel
//   semLeitura.MarcarAvisado("3", TAlertaSemLeitura::Canal::Email);  // its alarm went out
//   for (const auto& s : semLeitura.Voltaram(TAlertaSemLeitura::Canal::Email)) { ... }
class TAlertaSemLeitura {
  public:
    enum class Canal { Email = 0, Sms = 1 };

    // Beginnings of the event texts (the sentence follows).
    static constexpr const char* kEventoEmail = "Enviado e-mail: ";
    static constexpr const char* kEventoSms = "Enviado SMS: ";

    struct TSensor {
        QString termometro;  // "1" to "30"
        QString nome;        // trimmed
        int minutos = 0;     // whole minutes without a reading (silent sensors)
    };

    // One cycle's rows at "agora". "minutosLimite" 0 (or less) switches the alarm off: nothing is
    // silent then, and sensors whose alarm went out are not announced back. A row not read since the
    // last configuration load ("999999") changes nothing; sensors absent from "linhas" are forgotten.
    void Observar(const QList<TLinhaLeitura>& linhas, const QDateTime& agora, int minutosLimite);

    // Sensors silent for at least the limit in the last observed cycle, in table order.
    const QList<TSensor>& Silenciosos() const { return m_silenciosos; }
    // Appends one entry per silent sensor to a channel's lists: the sentence, the sensor number and
    // "inicioEvento" + the sentence.
    void Compor(ComposicaoAlerta::TListas& listas, const QString& inicioEvento) const;
    // The alarm of "termometro" went out on "canal": its return is announced there.
    void MarcarAvisado(const QString& termometro, Canal canal);
    // Sensors whose alarm went out on "canal" and that answered again in the last observed cycle.
    QList<TSensor> Voltaram(Canal canal) const;

    // The last moment the sensor's temperature was a number; invalid when never since the start.
    QDateTime UltimaLeituraValida(const QString& termometro) const;
    QHash<QString, QDateTime> UltimasLeiturasValidas() const;

    static QString Frase(const QString& nome, int minutos);
    static QString FraseVoltou(const QString& nome);

  private:
    struct TEstado {
        QDateTime silencioDesde;  // first cycle of the current "999997" run; invalid while answering
        QDateTime ultimaValida;
        bool avisado[2] = {false, false};
        bool voltou[2] = {false, false};
        QString nome;
        QString endereco;  // the device this history belongs to
    };

    // The state of the row's sensor, fresh when the row names another address than before.
    TEstado& Estado(const TLinhaLeitura& linha);
    void EsquecerAusentes(const QList<TLinhaLeitura>& linhas);

    QHash<QString, TEstado> m_estados;  // by sensor number text
    QList<TSensor> m_silenciosos;
};

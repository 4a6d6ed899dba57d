#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The decoded fields of the last sensor answer (one set, overwritten by every read): the first character,
// the sign, the temperature text (sign, two digits, decimal separator, one digit) and the humidity text
// (two digits, separator, one digit). "ÿ" (U+00FF) is the failure digit of a probe failure; "A" and "B"
// are the markers of "no sensor" and "not monitored". A plain value; the device-link module guards it.
class TDadosSensor {
  public:
    static const QChar kDigitoFalha;  // U+00FF

    // Clears the texts and sets the sign to a blank.
    void ZerarProtocolo();
    // Decodes an answer: ten bytes, or "Falha no Sensor" (sign "+", every digit "ÿ"); anything else
    // (empty, a lone U+0000 or "ÿ", a short answer) sets every part to "A".
    void ReceberDados(const QByteArray& resposta, const QString& decimal);
    void SetarDadosProtocolo(const QString& sensor, const QString& sinal, const QString& dezenaTemp,
                             const QString& unidadeTemp, const QString& decimoTemp, const QString& dezenaUmid,
                             const QString& unidadeUmid, const QString& decimoUmid, const QString& decimal);
    // Every field set to the marker letter ("A" no sensor, "B" not monitored).
    void Marcar(QChar marcador);

    QString RetornaSensor() const { return tSensor; }
    QString RetornaSinalTemp() const { return QString(tSinalTemp); }
    QString RetornaVlrTemperatura() const { return tTemperaturaVlr; }
    QString RetornaVlrUmidade() const { return tUmidadeVlr; }
    bool SemLeitorTemperatura(const QString& decimal) const;
    bool SemLeitorUmidade(const QString& decimal) const;

  private:
    QString tSensor;
    QChar tSinalTemp = QLatin1Char(' ');
    QString tTemperaturaVlr;
    QString tUmidadeVlr;
};

/*
 * Turns one raw sensor answer into the four texts the getters return. ReceberDados picks a valid,
 * failure or marker case, and each case goes through SetarDadosProtocolo, which builds the
 * temperature and humidity texts with the caller's decimal separator. The SemLeitor checks
 * recognise the failure case by rebuilding the text that case produces, so they must be given the
 * same separator.
 */
#include "DadosSensor.h"

#include "ProtocoloSensor.h"

const QChar TDadosSensor::kDigitoFalha = QChar(0x00FF);

void TDadosSensor::ZerarProtocolo() {
    tSensor.clear();
    tTemperaturaVlr.clear();
    tUmidadeVlr.clear();
    tSinalTemp = QLatin1Char(' ');
}

void TDadosSensor::ReceberDados(const QByteArray& resposta, const QString& decimal) {
    const bool especial = resposta.isEmpty() || resposta == QByteArray(1, '\0') ||
                          resposta == QByteArray(1, '\xFF') || resposta == TProtocoloSensor::kFalhaNoSensor;
    if (!especial && resposta.size() >= TProtocoloSensor::kTamanhoResposta) {
        // The characters are read as 7-bit: position 0 is the sensor, 1 the sign, 2 to 4 the
        // temperature digits and 6 to 8 the humidity digits. Position 5 is not used.
        const QString c = TProtocoloSensor::TextoSeteBits(resposta);
        SetarDadosProtocolo(c.mid(0, 1), c.mid(1, 1), c.mid(2, 1), c.mid(3, 1), c.mid(4, 1), c.mid(6, 1),
                            c.mid(7, 1), c.mid(8, 1), decimal);
    } else if (resposta == TProtocoloSensor::kFalhaNoSensor) {
        // Every digit becomes U+00FF, which SemLeitorTemperatura and SemLeitorUmidade later
        // detect.
        const QString f(kDigitoFalha);
        SetarDadosProtocolo(QStringLiteral("A"), QStringLiteral("+"), f, f, f, f, f, f, decimal);
    } else {
        // Empty, single-byte or short answers give "A" in every part.
        const QString a = QStringLiteral("A");
        SetarDadosProtocolo(a, a, a, a, a, a, a, a, decimal);
    }
}

void TDadosSensor::SetarDadosProtocolo(const QString& sensor, const QString& sinal, const QString& dezenaTemp,
                                       const QString& unidadeTemp, const QString& decimoTemp,
                                       const QString& dezenaUmid, const QString& unidadeUmid,
                                       const QString& decimoUmid, const QString& decimal) {
    tSensor = sensor;
    tSinalTemp = sinal.isEmpty() ? QLatin1Char(' ') : sinal.at(0);
    // When the tens position itself holds "+", the sign is not prefixed. For example, with sign
    // "-", "+", "5", "3" and "," this gives "+5,3".
    if (dezenaTemp == QLatin1String("+")) {
        tTemperaturaVlr = dezenaTemp + unidadeTemp + decimal + decimoTemp;
    } else {
        // For example, with sign "-", digits "1", "2", "5" and decimal "." this gives "-12.5".
        tTemperaturaVlr = sinal + dezenaTemp + unidadeTemp + decimal + decimoTemp;
    }
    // Humidity has no sign: "4", "5", "0" with "," give "45,0".
    tUmidadeVlr = dezenaUmid + unidadeUmid + decimal + decimoUmid;
}

void TDadosSensor::Marcar(QChar marcador) {
    tSensor = QString(marcador);
    tSinalTemp = marcador;
    tTemperaturaVlr = QString(marcador);
    tUmidadeVlr = QString(marcador);
}

bool TDadosSensor::SemLeitorTemperatura(const QString& decimal) const {
    // Matches exactly the text the failure case builds: the stored sign, two U+00FF digits, the
    // separator, then one more U+00FF.
    return tTemperaturaVlr == QString(tSinalTemp) + kDigitoFalha + kDigitoFalha + decimal + kDigitoFalha;
}

bool TDadosSensor::SemLeitorUmidade(const QString& decimal) const {
    // Mirrors the humidity text of the failure case: two U+00FF digits, the separator, then
    // U+00FF.
    return tUmidadeVlr == QString(kDigitoFalha) + kDigitoFalha + decimal + kDigitoFalha;
}

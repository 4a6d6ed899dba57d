/*
 * Builds the sensor's ten-byte reading from two values, then bends it according to the behaviour.
 */
#include "RespostaSensor.h"

#include <algorithm>
#include <cmath>

namespace {

// The value in tenths, rounded half away from zero and held to the limits.
int Decimos(double valor, int minimo, int maximo) {
    if (!std::isfinite(valor)) {
        return 0;
    }
    // Rounds before clamping: 22.46 gives 224.6, rounded to 225; 150.0 gives 1500, held to 999.
    const double decimos = std::round(valor * 10.0);
    return static_cast<int>(std::clamp(decimos, double(minimo), double(maximo)));
}

// Expects 0..999 tenths; 225 appends '2', '2', '5'.
void AcrescentarDigitos(QByteArray& bytes, int decimos) {
    bytes.append(char('0' + decimos / 100));
    bytes.append(char('0' + (decimos / 10) % 10));
    bytes.append(char('0' + decimos % 10));
}

// Sums the bytes from de to ate inclusive and keeps the low seven bits.
char Verificacao(const QByteArray& bytes, qsizetype de, qsizetype ate) {
    int soma = 0;
    for (qsizetype i = de; i <= ate; ++i) {
        soma += static_cast<unsigned char>(bytes.at(i));
    }
    return char(soma & 0x7F);
}

}  // namespace

QByteArray MontarRespostaSensor(double temperatura, double umidade, TComportamento comportamento) {
    const int t = Decimos(temperatura, -999, 999);
    const int u = Decimos(umidade, 0, 999);
    QByteArray bytes("A");
    bytes.append(t < 0 ? '-' : '+');
    AcrescentarDigitos(bytes, std::abs(t));
    // Temperature 22.5 gives "A+225", and the check over positions 1..4 is 43+50+50+53 = 196, AND
    // 0x7F = 68, 'D'.
    bytes.append(Verificacao(bytes, 1, 4));
    AcrescentarDigitos(bytes, u);
    bytes.append(Verificacao(bytes, 6, 8));

    switch (comportamento) {
        case TComportamento::PrimeiroByteErrado:
            bytes[0] = 'B';
            break;
        case TComportamento::FalhaSonda:
            // These are the six digit positions; the check bytes at 5 and 9 keep their computed
            // values.
            for (qsizetype i : {2, 3, 4, 6, 7, 8}) {
                bytes[i] = char(0xFF);
            }
            break;
        case TComportamento::NoveBytes:
            bytes.chop(1);
            break;
        default:
            break;
    }
    return bytes;
}

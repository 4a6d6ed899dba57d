/*
 * Shifts each character or byte by the matching key character, forwards to encipher and backwards
 * to decipher, through one shared template. The four static operations differ only in direction
 * and element type.
 */
#include "MyVigenereCipher.h"

namespace {

template <typename Saida, typename Entrada, typename Codigo>
Saida Transformar(const Entrada& entrada, const QString& chave, int sinal, Codigo codigo) {
    Saida saida;
    // An empty key gives an empty result, whatever the input.
    if (chave.isEmpty()) {
        return saida;
    }
    saida.resize(entrada.size());
    qsizetype j = 0;
    for (qsizetype i = 0; i < entrada.size(); ++i) {
        const int k = chave[j].unicode() & 0xFF;
        const int c = codigo(entrada[i]) & 0xFF;
        // The sum is brought into 0..255 in both directions: 'A' (65) with key 'K' (75) enciphers
        // to 140, and 140 minus 75 deciphers back to 65.
        const int r = ((c + sinal * k) % 256 + 256) % 256;
        if constexpr (std::is_same_v<Saida, QString>) {
            saida[i] = QChar(static_cast<char16_t>(r));
        } else {
            saida[i] = static_cast<char>(r);
        }
        // The key repeats: with key "ab", characters alternate between shifts of 97 and 98.
        j = (j + 1) % chave.size();
    }
    return saida;
}

int CodigoChar(QChar c) {
    return c.unicode();
}
int CodigoByte(char b) {
    return static_cast<unsigned char>(b);
}

}  // namespace

QString TMyVigenereCipher::Cifrar(const QString& texto, const QString& chave) {
    return Transformar<QString>(texto, chave, +1, CodigoChar);
}

QString TMyVigenereCipher::Decifrar(const QString& texto, const QString& chave) {
    return Transformar<QString>(texto, chave, -1, CodigoChar);
}

QByteArray TMyVigenereCipher::CifrarBytes(const QByteArray& bytes, const QString& chave) {
    return Transformar<QByteArray>(bytes, chave, +1, CodigoByte);
}

QByteArray TMyVigenereCipher::DecifrarBytes(const QByteArray& bytes, const QString& chave) {
    return Transformar<QByteArray>(bytes, chave, -1, CodigoByte);
}

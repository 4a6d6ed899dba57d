/*
 * Checks TMyVigenereCipher. Each character is shifted by the key character at the same position,
 * with the key repeating, and sums are taken modulo 256. As a result every code from 0 to 255
 * round-trips, codes above 255 keep only their low byte, and the byte functions give the same
 * shifts as the text ones. Instance calls must also round-trip when several threads share one
 * object.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MyVigenereCipher.h"

namespace {

const QString kChave = QStringLiteral("LUMAFRESCO");

TEST(Cifra, IdaEVoltaDeTodosOsCodigosAte255) {
    QString texto;
    for (int c = 0; c < 256; ++c) {
        texto.append(QChar(c));
    }
    const QString cifrado = TMyVigenereCipher::Cifrar(texto, kChave);
    EXPECT_EQ(cifrado.size(), texto.size());
    for (QChar c : cifrado) {
        EXPECT_LT(c.unicode(), 256);
    }
    EXPECT_EQ(TMyVigenereCipher::Decifrar(cifrado, kChave), texto);
}

TEST(Cifra, ValoresConhecidosEChaveQueSeRepete) {
    // 'A'(65)+'L'(76)=141; 'A'+'U'(85)=150; the 11th character uses the key's first character again.
    const QString cifrado = TMyVigenereCipher::Cifrar(QString(11, 'A'), kChave);
    EXPECT_EQ(cifrado[0].unicode(), 141);
    EXPECT_EQ(cifrado[1].unicode(), 150);
    EXPECT_EQ(cifrado[10], cifrado[0]);
    // 255 plus 'L' wraps around: (255 + 76) % 256 = 75.
    EXPECT_EQ(TMyVigenereCipher::Cifrar(QStringLiteral("\xFF"), kChave)[0].unicode(), (255 + 76) % 256);
    EXPECT_EQ(TMyVigenereCipher::Cifrar("", kChave), "");
    // An empty key gives an empty result, not the text unchanged.
    EXPECT_EQ(TMyVigenereCipher::Cifrar("abc", ""), "");
    EXPECT_EQ(TMyVigenereCipher::Cifrar("abc", kChave), TMyVigenereCipher::Cifrar("abc", kChave));
}

TEST(Cifra, CodigoAcimaDe255PerdeOsBitsAltos) {
    const QString euro(QChar(0x20AC));
    const QString volta = TMyVigenereCipher::Decifrar(TMyVigenereCipher::Cifrar(euro, kChave), kChave);
    // After the round trip, 0x20AC comes back as 0xAC.
    EXPECT_EQ(volta[0].unicode(), 0x20AC % 256);
}

TEST(Cifra, BytesIguaisAoTexto) {
    const QByteArray bytes("senha\x00\xE7", 7);
    const QByteArray cifrado = TMyVigenereCipher::CifrarBytes(bytes, kChave);
    EXPECT_EQ(TMyVigenereCipher::DecifrarBytes(cifrado, kChave), bytes);
    EXPECT_EQ(static_cast<unsigned char>(cifrado[0]), ('s' + 'L') % 256);
}

TEST(Cifra, ChamadasConcorrentesVeemSoOProprioArgumento) {
    // One const object is shared by four threads. Each thread compares only against its own text,
    // so any state carried between calls would show up as errors.
    const TMyVigenereCipher cifra(kChave);
    std::vector<std::thread> threads;
    std::atomic<int> erros{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const QString texto = QStringLiteral("valor-%1-").arg(t).repeated(5);
            for (int i = 0; i < 2000; ++i) {
                if (cifra.DecodificarString(cifra.CodificarString(texto)) != texto) {
                    ++erros;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(erros, 0);
}

}  // namespace

/*
 * Checks the handshake helpers. Client and service proofs are compared with an HMAC-SHA256
 * computed directly through OpenSSL. Challenges must be 32 bytes and differ between calls. Proof
 * comparison and strict Base64 decoding must refuse near misses, and the hello parameters must
 * carry their fields. A table of addresses fixes which ones count as loopback.
 */
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QJsonValue>
#include <gtest/gtest.h>

#include "AcordoChave.h"

namespace {

// HMAC-SHA256 through OpenSSL's one-shot call, independent of the code under test.
QByteArray HmacOpenSsl(const QByteArray& chave, const QByteArray& dados) {
    // EVP_MAX_MD_SIZE bounds any digest; HMAC writes the real length into tamanho, which is 32 for
    // SHA-256.
    unsigned char saida[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    HMAC(EVP_sha256(), chave.constData(), static_cast<int>(chave.size()),
         reinterpret_cast<const unsigned char*>(dados.constData()), static_cast<size_t>(dados.size()), saida,
         &tamanho);
    return QByteArray(reinterpret_cast<const char*>(saida), static_cast<int>(tamanho));
}

TEST(AcordoChave, ProvasSaoHmacDoRotuloDesafioEImpressao) {
    // The non-ASCII characters check that the key reaches HMAC as its UTF-8 bytes.
    const QString chave = QStringLiteral("senha-çã");
    const QByteArray desafio(32, '\x01');
    const QByteArray fp = AcordoChave::Impressao("certificado");
    ASSERT_EQ(fp.size(), 32);
    // The HMAC message is the side label, then the challenge, then the certificate fingerprint,
    // joined with no separator.
    EXPECT_EQ(AcordoChave::ProvaCliente(chave, desafio, fp),
              HmacOpenSsl(chave.toUtf8(), "cliente" + desafio + fp));
    EXPECT_EQ(AcordoChave::ProvaServico(chave, desafio, fp),
              HmacOpenSsl(chave.toUtf8(), "servico" + desafio + fp));
    // A proof made for one side or one certificate is useless for the other.
    EXPECT_NE(AcordoChave::ProvaCliente(chave, desafio, fp), AcordoChave::ProvaServico(chave, desafio, fp));
    EXPECT_NE(AcordoChave::ProvaCliente(chave, desafio, fp),
              AcordoChave::ProvaCliente(chave, desafio, AcordoChave::Impressao("outro")));
}

TEST(AcordoChave, DesafiosSaoNovosACadaVez) {
    const QByteArray a = AcordoChave::NovoDesafio();
    EXPECT_EQ(a.size(), 32);
    // Two calls in a row are expected never to return the same bytes.
    EXPECT_NE(a, AcordoChave::NovoDesafio());
}

TEST(AcordoChave, ComparacaoDeProvas) {
    EXPECT_TRUE(AcordoChave::ProvasIguais("abc", "abc"));
    EXPECT_FALSE(AcordoChave::ProvasIguais("abc", "abd"));
    // Texts of different lengths are unequal even when one is a prefix of the other.
    EXPECT_FALSE(AcordoChave::ProvasIguais("abc", "abcd"));
    // Two empty proofs do not match, so a missing proof can never match a missing expected one.
    EXPECT_FALSE(AcordoChave::ProvasIguais("", ""));
}

TEST(AcordoChave, Base64Estrito) {
    // Bytes of 0xfb encode as "+/v7" repeated, so the '+' replacement below really produces the
    // URL-safe alphabet. The 32 bytes give 44 characters ending in one '=', so chopped(1) removes
    // exactly the padding.
    const QByteArray bytes(32, '\xfb');
    const QString certo = QString::fromLatin1(bytes.toBase64());
    EXPECT_EQ(AcordoChave::DecodificarBase64(certo, 32), bytes);
    EXPECT_FALSE(AcordoChave::DecodificarBase64(certo, 31));                             // wrong length
    EXPECT_FALSE(AcordoChave::DecodificarBase64(certo.chopped(1), 32));                  // padding missing
    EXPECT_FALSE(AcordoChave::DecodificarBase64(QString(certo).replace('+', '-'), 32));  // url alphabet
    EXPECT_FALSE(AcordoChave::DecodificarBase64(" " + certo, 32));
    // JSON values that are not strings, including an undefined one, are refused instead of being
    // converted.
    EXPECT_FALSE(AcordoChave::DecodificarBase64(QJsonValue(32), 32));
    EXPECT_FALSE(AcordoChave::DecodificarBase64(QJsonValue(), 32));
}

TEST(AcordoChave, ParametrosOla) {
    // The boolean argument comes back as the field chave, and the challenge comes back as Base64
    // in desafio.
    const QJsonObject o = AcordoChave::ParametrosOla("4.35.0.29", true, QByteArray(32, 'a'));
    EXPECT_EQ(o.value("servico").toString(), "ArvalisServico");
    EXPECT_EQ(o.value("versao").toString(), "4.35.0.29");
    EXPECT_TRUE(o.value("chave").toBool());
    EXPECT_EQ(AcordoChave::DecodificarBase64(o.value("desafio"), 32), QByteArray(32, 'a'));
}

struct TEndereco {
    const char* endereco;
    bool loopback;
};

class Loopback : public testing::TestWithParam<TEndereco> {};

TEST_P(Loopback, Regra) {
    // The address is streamed on failure so the report names the case that failed.
    EXPECT_EQ(AcordoChave::EhLoopback(QHostAddress(QString::fromLatin1(GetParam().endereco))),
              GetParam().loopback)
        << GetParam().endereco;
}

INSTANTIATE_TEST_SUITE_P(Enderecos, Loopback,
                         testing::Values(TEndereco{"127.0.0.1", true}, TEndereco{"127.0.0.2", true},
                                         TEndereco{"127.255.255.254", true}, TEndereco{"::1", true},
                                         TEndereco{"::ffff:127.0.0.1", true}, TEndereco{"128.0.0.1", false},
                                         TEndereco{"126.255.255.255", false}, TEndereco{"10.0.0.1", false},
                                         TEndereco{"192.0.2.1", false}, TEndereco{"::ffff:192.0.2.1", false},
                                         TEndereco{"::2", false}, TEndereco{"fe80::1", false},
                                         TEndereco{"0.0.0.0", false}));

}  // namespace

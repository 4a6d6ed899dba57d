/*
 * Carries out the key exchange as stateless functions: challenges from OpenSSL, a SHA-256
 * certificate fingerprint, HMAC-SHA256 proofs that differ by a role label, a constant-time
 * comparison, strict Base64 decoding of received fields, the greeting parameters and a loopback
 * test. The labels keep a client proof from being accepted as a service proof for the same
 * challenge and fingerprint.
 */
#include "AcordoChave.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "ProtocoloRemoto.h"

namespace {

// The label, the challenge and the fingerprint go in that order with no separators; the key's
// UTF-8 bytes are the HMAC key.
QByteArray Hmac(const QString& chave, const char* rotulo, const QByteArray& desafio, const QByteArray& fp) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, chave.toUtf8());
    mac.addData(QByteArray(rotulo));
    mac.addData(desafio);
    mac.addData(fp);
    return mac.result();
}

}  // namespace

namespace AcordoChave {

QByteArray NovoDesafio() {
    QByteArray bytes(kTamanhoDesafio, '\0');
    // RAND_bytes returns 1 only on success; the throw keeps the zero-filled buffer from being
    // returned as a challenge.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kTamanhoDesafio) != 1) {
        throw std::runtime_error("gerador de números aleatórios indisponível");
    }
    return bytes;
}

QByteArray Impressao(const QByteArray& certificadoDer) {
    return QCryptographicHash::hash(certificadoDer, QCryptographicHash::Sha256);
}

QByteArray ProvaCliente(const QString& chave, const QByteArray& desafioServico, const QByteArray& impressao) {
    return Hmac(chave, "cliente", desafioServico, impressao);
}

QByteArray ProvaServico(const QString& chave, const QByteArray& desafioCliente, const QByteArray& impressao) {
    return Hmac(chave, "servico", desafioCliente, impressao);
}

bool ProvasIguais(const QByteArray& a, const QByteArray& b) {
    // Empty proofs never match, so two missing proofs do not count as equal.
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

std::optional<QByteArray> DecodificarBase64(const QJsonValue& valor, int tamanho) {
    if (!valor.isString()) {
        return std::nullopt;
    }
    const auto r = QByteArray::fromBase64Encoding(
        valor.toString().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // fromBase64Encoding is lenient about missing padding; the canonical form must round-trip.
    if (!r || r.decoded.size() != tamanho || r.decoded.toBase64() != valor.toString().toLatin1()) {
        return std::nullopt;
    }
    return r.decoded;
}

QJsonObject ParametrosOla(const QString& versao, bool comChave, const QByteArray& desafio) {
    return {{QStringLiteral("servico"), QLatin1String(ProtocoloRemoto::kNomeServico)},
            {QStringLiteral("versao"), versao},
            {QStringLiteral("chave"), comChave},
            {QStringLiteral("desafio"), QString::fromLatin1(desafio.toBase64())}};
}

bool EhLoopback(const QHostAddress& endereco) {
    bool ipv4 = false;
    const quint32 v4 = endereco.toIPv4Address(&ipv4);
    if (ipv4) {
        return (v4 >> 24) == 127;
    }
    return endereco.protocol() == QAbstractSocket::IPv6Protocol &&
           endereco.isEqual(QHostAddress::LocalHostIPv6);
}

}  // namespace AcordoChave

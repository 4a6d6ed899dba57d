#pragma once

#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>

// The access-key exchange that follows the TLS handshake, as pure functions. Both ends prove that they
// know the shared key (CHAVEACESSO) with HMAC-SHA256 over a fresh challenge of the other end and the
// SHA-256 fingerprint of the service certificate, so a proof is useless on any other connection and a
// man in the middle (with another certificate) cannot relay it. Thread-safe.
namespace AcordoChave {

inline constexpr int kTamanhoDesafio = 32;

// 32 bytes from the operating system's random source (OpenSSL RAND_bytes); throws when it fails.
QByteArray NovoDesafio();
// SHA-256 of the certificate's DER form.
QByteArray Impressao(const QByteArray& certificadoDer);
// HMAC-SHA256(key, "cliente" || desafio do serviço || fp)
QByteArray ProvaCliente(const QString& chave, const QByteArray& desafioServico, const QByteArray& impressao);
// HMAC-SHA256(key, "servico" || desafio do cliente || fp)
QByteArray ProvaServico(const QString& chave, const QByteArray& desafioCliente, const QByteArray& impressao);
// Constant-time comparison; different lengths are never equal.
bool ProvasIguais(const QByteArray& a, const QByteArray& b);

// Strict standard Base64 with padding; nullopt on any other input or a length other than "tamanho".
std::optional<QByteArray> DecodificarBase64(const QJsonValue& valor, int tamanho);

// The parameters of the service's greeting ("Ola").
QJsonObject ParametrosOla(const QString& versao, bool comChave, const QByteArray& desafio);

// Loopback peers: 127.0.0.0/8, ::1 and their IPv4-mapped forms (a dual-stack listener reports
// "::ffff:127.0.0.1").
bool EhLoopback(const QHostAddress& endereco);

}  // namespace AcordoChave

#pragma once

#include <QByteArray>

// The service's TLS identity: an RSA key pair of 3072 bits with public exponent 65537 and a self-signed
// certificate for it, made with OpenSSL when first asked for and kept for the life of the process (one
// key pair per process). Handed to Qt as PEM. Immutable after creation; thread-safe.
class TCertificadoServico {
  public:
    // The process's identity; made at the first call (a fraction of a second), then shared.
    static const TCertificadoServico& DoProcesso();

    // Makes a fresh identity; throws std::runtime_error with OpenSSL's reason when that fails.
    static TCertificadoServico Gerar(int bits = 3072);

    const QByteArray& ChavePrivadaPem() const { return m_chavePem; }
    const QByteArray& CertificadoPem() const { return m_certificadoPem; }
    const QByteArray& CertificadoDer() const { return m_certificadoDer; }

  private:
    QByteArray m_chavePem;
    QByteArray m_certificadoPem;
    QByteArray m_certificadoDer;
};

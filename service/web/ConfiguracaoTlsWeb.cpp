/*
 * Loads the certificate and key files for the web server's TLS. The first hard error stops the
 * load and fills TResultado::erro; otherwise a QSslConfiguration is built. The checks run in
 * order: both files are read, the certificate chain is parsed, the key is parsed as RSA and then
 * as EC, and OpenSSL confirms the key matches the certificate. Validity dates and file permissions
 * come last and only add warnings.
 */
#include "ConfiguracaoTlsWeb.h"

#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>

namespace ConfiguracaoTlsWeb {

namespace {

// These deleters let the unique_ptrs below free each OpenSSL object on every return path.
struct TLiberaBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct TLiberaX509 {
    void operator()(X509* x) const { X509_free(x); }
};
struct TLiberaChave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// Whether the PEM key belongs to the PEM certificate (OpenSSL compares the public halves).
bool ChaveDoCertificado(const QByteArray& certificadoPem, const QByteArray& chavePem) {
    std::unique_ptr<BIO, TLiberaBio> bioCert(
        BIO_new_mem_buf(certificadoPem.constData(), int(certificadoPem.size())));
    std::unique_ptr<BIO, TLiberaBio> bioChave(BIO_new_mem_buf(chavePem.constData(), int(chavePem.size())));
    if (!bioCert || !bioChave) {
        return false;
    }
    std::unique_ptr<X509, TLiberaX509> x509(PEM_read_bio_X509(bioCert.get(), nullptr, nullptr, nullptr));
    // With no callback, OpenSSL takes the user argument as the pass phrase, so an encrypted key is
    // tried with an empty one instead of a prompt.
    std::unique_ptr<EVP_PKEY, TLiberaChave> chave(
        PEM_read_bio_PrivateKey(bioChave.get(), nullptr, nullptr, const_cast<char*>("")));
    return x509 && chave && X509_check_private_key(x509.get(), chave.get()) == 1;
}

QByteArray Ler(const QString& arquivo, QString* erro) {
    QFile f(arquivo);
    if (!f.exists()) {
        *erro = arquivo + QStringLiteral(" não existe");
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = arquivo + QStringLiteral(" não pode ser lido: ") + f.errorString();
        return {};
    }
    return f.readAll();
}

}  // namespace

TResultado Carregar(const QString& arquivoCertificado, const QString& arquivoChave, const QDateTime& agora) {
    TResultado r;
    const QByteArray certificadoPem = Ler(arquivoCertificado, &r.erro);
    // Ler reports failure only through the error text, so an empty but readable file passes here
    // and is rejected by the parse below.
    if (!r.erro.isEmpty()) {
        return r;
    }
    const QByteArray chavePem = Ler(arquivoChave, &r.erro);
    if (!r.erro.isEmpty()) {
        return r;
    }
    const QList<QSslCertificate> cadeia = QSslCertificate::fromData(certificadoPem, QSsl::Pem);
    // The first entry is taken as the server's certificate, and the whole list becomes the local
    // chain sent to clients.
    if (cadeia.isEmpty() || cadeia.first().isNull()) {
        r.erro = arquivoCertificado + QStringLiteral(" não contém um certificado PEM");
        return r;
    }
    // QSslKey must be told the key algorithm, so RSA is tried first and EC only when RSA fails.
    QSslKey chave(chavePem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (chave.isNull()) {
        chave = QSslKey(chavePem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    }
    if (chave.isNull()) {
        r.erro = arquivoChave + QStringLiteral(" não contém uma chave privada PEM (RSA ou EC) sem senha");
        return r;
    }
    if (!ChaveDoCertificado(certificadoPem, chavePem)) {
        r.erro = arquivoChave + QStringLiteral(" não é a chave do certificado ") + arquivoCertificado;
        return r;
    }
    const QSslCertificate& certificado = cadeia.first();
    r.descricao = certificado.subjectDisplayName() + QStringLiteral(", válido de ") +
                  certificado.effectiveDate().toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) +
                  QStringLiteral(" a ") +
                  certificado.expiryDate().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    // An expired or not-yet-valid certificate still yields a configuration; only a warning is
    // added.
    if (agora > certificado.expiryDate()) {
        r.avisos << arquivoCertificado + QStringLiteral(" expirou em ") +
                        certificado.expiryDate().toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral(": os navegadores recusarão a página");
    } else if (agora < certificado.effectiveDate()) {
        r.avisos << arquivoCertificado + QStringLiteral(" só vale a partir de ") +
                        certificado.effectiveDate().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    }
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Any group or other read bit warns: mode 0640 warns, while 0600 does not.
    if (QFileInfo(arquivoChave).permissions() & outros) {
        r.avisos << arquivoChave + QStringLiteral(" pode ser lido por outros usuários: chmod 600");
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);  // browsers are not asked for certificates
    ssl.setLocalCertificateChain(cadeia);
    ssl.setPrivateKey(chave);
    r.ssl = ssl;
    return r;
}

}  // namespace ConfiguracaoTlsWeb

/*
 * Builds the TLS configuration for one SMTP conversation from files and settings in the program
 * folder. The CA file is appended to the system CAs, and a local ini setting can switch off peer
 * verification. A client certificate and key are loaded only as a pair. Nothing is cached: every
 * Montar reads the files and the ini again, so changes take effect at the next conversation.
 * Problems come back as an error text in "erro", not as a failed return.
 */
#include "ConfiguracaoTlsSmtp.h"

#include <QFile>
#include <QSslKey>

#include "ArquivoIni.h"
#include "UntConst.h"

namespace {

QByteArray LerArquivo(const QString& caminho, bool& ok) {
    QFile f(caminho);
    // ok is false when the file cannot be opened, and the bytes are then empty.
    ok = f.open(QIODevice::ReadOnly);
    return ok ? f.readAll() : QByteArray();
}

}  // namespace

QString TConfiguracaoTlsSmtp::LerAjuste(const QString& chave) const {
    // The ini is opened again at every call; no value is kept between calls.
    return TArquivoIni(m_pasta + QLatin1String(UntConst::kArquivoIniServico))
        .Ler(QLatin1String(UntConst::kSecaoIni), chave);
}

bool TConfiguracaoTlsSmtp::AceitarNaoVerificado() const {
    // Trimmed but case-sensitive: "sim" does not accept an unverified server.
    return LerAjuste(QStringLiteral("SMTPACEITARCERTIFICADO")).trimmed() == QStringLiteral("SIM");
}

QString TConfiguracaoTlsSmtp::AvisoVerificacao(const QString& servidor, const QString& pastaPrograma) {
    return QStringLiteral(
               "O certificado do servidor SMTP %1 não pôde ser verificado. Para aceitar este "
               "servidor, coloque o certificado da autoridade que o assinou em %2%3 ou defina "
               "SMTPACEITARCERTIFICADO=SIM na seção [%4] de %2%5.")
        .arg(servidor.trimmed(), pastaPrograma, QLatin1String(kArquivoCa), QLatin1String(UntConst::kSecaoIni),
             QLatin1String(UntConst::kArquivoIniServico));
}

QSslConfiguration TConfiguracaoTlsSmtp::Montar(QString& erro) const {
    erro.clear();
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
    const QString caminhoCa = m_pasta + QLatin1String(kArquivoCa);
    if (QFile::exists(caminhoCa)) {
        bool ok = false;
        const QList<QSslCertificate> extras = QSslCertificate::fromData(LerArquivo(caminhoCa, ok), QSsl::Pem);
        // A CA file that is present but unreadable, or holds no PEM certificate, is an error
        // rather than being skipped.
        if (!ok || extras.isEmpty()) {
            erro = "TLS: no certificate could be read from " + caminhoCa;
            // Returns early without the CA list set; callers must check "erro" before using the
            // configuration.
            return c;
        }
        // Appended, so the system CAs stay trusted alongside the extra ones.
        cas += extras;
    }
    c.setCaCertificates(cas);
    c.setPeerVerifyMode(AceitarNaoVerificado() ? QSslSocket::VerifyNone : QSslSocket::VerifyPeer);
    // The return value is not needed here because any failure also fills "erro".
    CarregarCertificadoCliente(c, erro);
    return c;
}

bool TConfiguracaoTlsSmtp::CarregarCertificadoCliente(QSslConfiguration& c, QString& erro) const {
    const QString caminhoCert = m_pasta + QLatin1String(kArquivoCertificado);
    const QString caminhoChave = m_pasta + QLatin1String(kArquivoChave);
    const bool temCert = QFile::exists(caminhoCert);
    const bool temChave = QFile::exists(caminhoChave);
    if (!temCert && !temChave) {
        // Neither file present means no client certificate, which is not an error.
        return true;
    }
    if (temCert != temChave) {
        erro = "TLS: the client certificate needs both " + caminhoCert + " and " + caminhoChave;
        return false;
    }
    bool ok = false;
    const QList<QSslCertificate> certs = QSslCertificate::fromData(LerArquivo(caminhoCert, ok), QSsl::Pem);
    if (!ok || certs.isEmpty()) {
        erro = "TLS: no certificate could be read from " + caminhoCert;
        return false;
    }
    const QByteArray bytesChave = LerArquivo(caminhoChave, ok);
    // A blank setting gives an empty pass phrase.
    const QByteArray senha = LerAjuste(QStringLiteral("SENHACHAVETLS")).toUtf8();
    QSslKey chave;
    // The key type is not recorded anywhere, so RSA, then EC, then DSA are tried; the first that
    // opens is used.
    for (const QSsl::KeyAlgorithm alg : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        chave = QSslKey(bytesChave, alg, QSsl::Pem, QSsl::PrivateKey, senha);
        if (!chave.isNull()) {
            break;
        }
    }
    // ok here refers to reading the key file, since it was overwritten by the second LerArquivo.
    if (!ok || chave.isNull()) {
        erro =
            "TLS: the client key " + caminhoChave + " cannot be read (wrong pass phrase in SENHACHAVETLS?)";
        return false;
    }
    // Certificate and key are set only after both have loaded.
    c.setLocalCertificateChain(certs);
    c.setPrivateKey(chave);
    return true;
}

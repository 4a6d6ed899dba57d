/*
 * Builds a small certificate chain by running the openssl command-line tool: a self-signed CA
 * first, then for each leaf a key and signing request, signed by that CA with an extensions file
 * written beside it. The steps are chained with &&, so the first failing call stops the rest and
 * leaves its message in m_erro; Ok() tells whether every file was made.
 */
#include "CertificadosTeste.h"

#include <QFile>
#include <QProcess>

namespace {

// P-256 elliptic-curve keys, used for the CA and for every leaf request.
const QStringList kChaveEc{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"};

}  // namespace

TCertificadosTeste::TCertificadosTeste() {
    if (!m_dir.isValid()) {
        m_erro = QStringLiteral("temporary folder");
        return;
    }
    const bool ok =
        Openssl(QStringList{"req", "-x509"} + kChaveEc +
                QStringList{"-nodes", "-keyout", Arquivo("ca.key"), "-out", Ca(), "-days", "2", "-subj",
                            "/CN=Arvalis Teste CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                            "keyUsage=critical,keyCertSign,cRLSign"}) &&
        Folha("servidor", "localhost",
              "subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n", {}) &&
        Folha("outro", "outro.arvalis.test",
              "subjectAltName=DNS:outro.arvalis.test\nextendedKeyUsage=serverAuth\n", {}) &&
        Folha("cliente", "arvalis-cliente", "extendedKeyUsage=clientAuth\n", QLatin1String(kSenhaCliente));
    // Openssl already fills m_erro with the command and its stderr; only a failed write of the
    // extensions file in Folha returns false with it still empty, hence the generic text.
    if (!ok && m_erro.isEmpty()) {
        m_erro = QStringLiteral("openssl failed");
    }
}

bool TCertificadosTeste::Folha(const QString& nome, const QString& cn, const QString& extensoes,
                               const QString& senha) {
    const QString chave = m_dir.path() + '/' + nome + ".key";
    const QString pedido = m_dir.path() + '/' + nome + ".csr";
    const QString ext = m_dir.path() + '/' + nome + ".ext";
    QStringList req =
        QStringList{"req"} + kChaveEc + QStringList{"-keyout", chave, "-out", pedido, "-subj", "/CN=" + cn};
    // With a passphrase the private key is written encrypted; without one, -nodes leaves it
    // unencrypted.
    req += senha.isEmpty() ? QStringList{"-nodes"} : QStringList{"-passout", "pass:" + senha};
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(("basicConstraints=CA:FALSE\n" + extensoes).toLatin1()) < 0) {
        return false;
    }
    f.close();
    // -CAcreateserial makes the CA's serial file on the first signing and the later signings read
    // it, so each leaf gets its own serial number.
    return Openssl(req) && Openssl({"x509", "-req", "-in", pedido, "-CA", Ca(), "-CAkey", Arquivo("ca.key"),
                                    "-CAcreateserial", "-out", m_dir.path() + '/' + nome + ".pem", "-days",
                                    "2", "-extfile", ext});
}

bool TCertificadosTeste::Openssl(const QStringList& argumentos) {
    QProcess p;
    p.start(QStringLiteral("openssl"), argumentos);
    // A process that never started also ends here, since waitForFinished returns false when
    // nothing is running.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        m_erro = "openssl " + argumentos.join(' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool TCertificadosTeste::Copiar(const QString& origem, const QString& destino) {
    QFile::remove(destino);
    return QFile::copy(origem, destino);
}

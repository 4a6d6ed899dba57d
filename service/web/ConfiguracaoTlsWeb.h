#pragma once

#include <optional>

#include <QDateTime>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

// The web server's TLS (HTTPS, SERVIDORWWWTLS=SIM in ArvalisServico.ini): the certificate
// UntConst::kCertificadoWeb (the server's certificate first, then any intermediate certificates) and its
// private key UntConst::kChaveWeb (RSA or EC, PEM, without a pass phrase) from the program folder, TLS 1.2 or
// newer, no client certificates, as the remote interface. The files are read at every start of the server
// (every configuration load), so a renewed certificate takes effect at the next reload. Stateless;
// any thread.
namespace ConfiguracaoTlsWeb {

struct TResultado {
    std::optional<QSslConfiguration> ssl;  // none: "erro" says why
    QString erro;
    QStringList avisos;  // served all the same: an expired certificate, a key others may read
    QString descricao;   // the certificate's subject and validity, for the log
};

// Reads and checks the pair: both present and readable, the key the certificate's own, the
// certificate's validity against "agora".
TResultado Carregar(const QString& arquivoCertificado, const QString& arquivoChave, const QDateTime& agora);

}  // namespace ConfiguracaoTlsWeb

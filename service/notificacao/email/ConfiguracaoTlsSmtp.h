#pragma once

#include <QSslConfiguration>
#include <QString>

// The TLS settings of SMTP conversations, made afresh for each conversation from the program folder:
// TLS 1.2 or newer with the library's default cipher suites; the server certificate verified against
// the system's CAs plus "cacert.pem" (when present) and its host name checked, unless the local
// setting SMTPACEITARCERTIFICADO=SIM in ArvalisServico.ini accepts an unverified server; "01cert.pem"
// and "01key.pem" sent as client certificate when both are present, the key opened with the pass
// phrase of the local setting SENHACHAVETLS.
class TConfiguracaoTlsSmtp {
  public:
    static constexpr const char* kArquivoCa = "cacert.pem";
    static constexpr const char* kArquivoCertificado = "01cert.pem";
    static constexpr const char* kArquivoChave = "01key.pem";

    // "pastaPrograma" with its trailing "/".
    explicit TConfiguracaoTlsSmtp(QString pastaPrograma) : m_pasta(std::move(pastaPrograma)) {}

    // The configuration, or an error text (unreadable CA file, key without certificate, wrong pass
    // phrase, ...) when one of the files is present but cannot be used.
    QSslConfiguration Montar(QString& erro) const;
    bool AceitarNaoVerificado() const;
    // The log line that tells, at the first verification failure, how to accept server "servidor".
    static QString AvisoVerificacao(const QString& servidor, const QString& pastaPrograma);

  private:
    QString LerAjuste(const QString& chave) const;
    bool CarregarCertificadoCliente(QSslConfiguration& c, QString& erro) const;

    QString m_pasta;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

// Throwaway certificates made with the openssl tool for one test: a test CA; a server certificate for
// "localhost" and 127.0.0.1 signed by it; another server certificate that names only
// "outro.arvalis.test" (host name mismatch); a client certificate "arvalis-cliente" whose key is
// protected by kSenhaCliente. Files live in a temporary folder removed with the object.
class TCertificadosTeste {
  public:
    static constexpr const char* kSenhaCliente = "frase secreta do cliente";

    TCertificadosTeste();
    bool Ok() const { return m_erro.isEmpty(); }
    QString Erro() const { return m_erro; }

    QString Ca() const { return Arquivo("ca.pem"); }
    QString CertServidor() const { return Arquivo("servidor.pem"); }
    QString ChaveServidor() const { return Arquivo("servidor.key"); }
    QString CertOutro() const { return Arquivo("outro.pem"); }
    QString ChaveOutro() const { return Arquivo("outro.key"); }
    QString CertCliente() const { return Arquivo("cliente.pem"); }
    QString ChaveCliente() const { return Arquivo("cliente.key"); }
    // Copies one of the files into "destino" (a full path).
    static bool Copiar(const QString& origem, const QString& destino);

  private:
    QString Arquivo(const char* nome) const { return m_dir.path() + '/' + QLatin1String(nome); }
    bool Openssl(const QStringList& argumentos);
    bool Folha(const QString& nome, const QString& cn, const QString& extensoes, const QString& senha);

    QTemporaryDir m_dir;
    QString m_erro;
};

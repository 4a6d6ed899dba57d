#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throwaway program folder for one test, removed with the object.
class TPastaTeste {
  public:
    TPastaTeste();
    // Made inside "dentroDe" (a file system of the test's own, say) instead of the temporary folder.
    explicit TPastaTeste(const QString& dentroDe);
    QString Caminho() const;  // with trailing "/"
    QString Arquivo(const QString& nome) const { return Caminho() + nome; }
    QByteArray LerBytes(const QString& nome) const;
    // The file's lines, decoded from Windows-1252, split at CR LF.
    QStringList LerLinhas(const QString& nome) const;
    void Gravar(const QString& nome, const QByteArray& bytes) const;

  private:
    QTemporaryDir m_dir;
};

// Waits, processing events, until pred() is true or the limit passes. Returns pred().
bool EsperarAte(const std::function<bool()>& pred, int limiteMs = 30000);

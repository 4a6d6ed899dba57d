#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of the test's own for the full-disk cases: a tmpfs of the given size mounted on
// a temporary folder (which needs root; Montado() is false otherwise and the test skips), unmounted when
// the object goes. Encher fills it with one file of its own until nothing is left; Esvaziar removes
// that file again. Any thread, one at a time.
class TDiscoCheio {
  public:
    explicit TDiscoCheio(qint64 bytes);
    ~TDiscoCheio();
    TDiscoCheio(const TDiscoCheio&) = delete;
    TDiscoCheio& operator=(const TDiscoCheio&) = delete;

    bool Montado() const { return m_montado; }
    // Why it could not be mounted.
    const QString& Erro() const { return m_erro; }
    QString Caminho() const;  // with trailing "/"
    // Fills the rest of the file system; true when it ended full (ENOSPC).
    bool Encher();
    void Esvaziar();

  private:
    QTemporaryDir m_dir;
    bool m_montado = false;
    QString m_erro;
};

#pragma once

#include <QByteArray>
#include <QString>

// The configuration-value cipher: each character code (taken modulo 256) is shifted by the low 8 bits
// of the repeating key's character codes, modulo 256. The enciphered text has as many characters as
// the clear one and is stored as it is. The static operations are pure, so concurrent callers never see
// each other's values; the object form keeps the last pair for callers that want the component's fields.
class TMyVigenereCipher {
  public:
    explicit TMyVigenereCipher(QString chave) : m_chave(std::move(chave)) {}

    static QString Cifrar(const QString& texto, const QString& chave);
    static QString Decifrar(const QString& texto, const QString& chave);
    static QByteArray CifrarBytes(const QByteArray& bytes, const QString& chave);
    static QByteArray DecifrarBytes(const QByteArray& bytes, const QString& chave);

    // The component's wrappers: each returns the transformation of its own argument.
    QString CodificarString(const QString& pstDescodificada) const {
        return Cifrar(pstDescodificada, m_chave);
    }
    QString DecodificarString(const QString& pstCodificada) const { return Decifrar(pstCodificada, m_chave); }

    const QString& Chave() const { return m_chave; }

  private:
    const QString m_chave;
};

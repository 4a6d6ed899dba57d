#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QString>

// An interface language file read once into memory: sections of key=value texts, names matched
// without regard to case (the settings-file rules of TArquivoIni, which does the parsing). The file is
// read as UTF-8 when it is valid UTF-8 (or starts with its byte-order mark), else as Windows-1252.
//
//   auto idioma = TArquivoIdioma::Carregar(pasta + "PT_BR.INI");
//   if (idioma) { QString t = idioma->Ler("Misc", "cstOk"); }
class TArquivoIdioma {
  public:
    // nullptr when the file does not exist.
    static std::shared_ptr<const TArquivoIdioma> Carregar(const QString& caminho);

    // The value, or nullopt when the section lacks the key.
    std::optional<QString> Valor(const QString& secao, const QString& chave) const;
    // The value, or "padrao" when the key is missing.
    QString Ler(const QString& secao, const QString& chave, const QString& padrao = QString()) const;
    QString Caminho() const { return m_caminho; }

  private:
    QString m_caminho;
    QHash<QString, QHash<QString, QString>> m_secoes;  // lower-case names
};

#pragma once

#include <QString>
#include <QStringList>

// An INI settings file on disk, read and written in the ordinary format ("[SECAO]" header lines, then
// "CHAVE=valor" lines) as Windows-1252 text with CR LF line ends. Every operation reads the file anew
// and a write rewrites it at once, keeping every other line (comments, other sections, other keys)
// as it was. Section and key names match without regard to case, as the format has always done.
// Broken lines are ignored; of duplicate keys the first one counts. Not thread-safe on its own: two
// writers to one file must be serialised by their owner.
class TArquivoIni {
  public:
    // How the file's bytes are read: always Windows-1252 (settings files), or UTF-8 when they are valid
    // UTF-8 or begin with its byte-order mark and Windows-1252 otherwise (language files, which editors
    // of today save as UTF-8). Writing is always Windows-1252.
    enum class Leitura { Windows1252, Utf8OuWindows1252 };

    // "caminho" is the full path of the file; it need not exist.
    explicit TArquivoIni(QString caminho, Leitura leitura = Leitura::Windows1252);

    QString Ler(const QString& secao, const QString& chave) const;
    // Throws std::runtime_error when the file cannot be written.
    void Gravar(const QString& secao, const QString& chave, const QString& valor);
    QStringList Secoes() const;
    QStringList Chaves(const QString& secao) const;
    // Pairs of key and value of one section, in file order.
    QList<QPair<QString, QString>> Valores(const QString& secao) const;
    void ApagarSecao(const QString& secao);

  private:
    QStringList LerLinhas() const;
    void GravarLinhas(const QStringList& linhas) const;

    QString m_caminho;
    Leitura m_leitura;
};

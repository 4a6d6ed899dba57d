#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

class QIODevice;

// Where a report is written: a file that ends up whole or absent. A regular file, or a new one, is
// written beside itself under a temporary name, synced and renamed over the old one only when every
// byte is there, so a failure leaves the previous file as it was. A character device or a pipe is
// written directly and never replaced, and "-" is the standard output. Every write is checked:
// Gravar and Concluir raise std::runtime_error "Não foi possível gravar <arquivo>: <motivo>".
// One thread.
//
//   TArquivoSaida saida(arquivo);          // throws when it cannot be opened
//   saida.Gravar(bytes);
//   saida.Concluir();                      // without it, nothing of the new file is left
class TArquivoSaida {
  public:
    enum class Destino { Substituir, Direto, SaidaPadrao };

    explicit TArquivoSaida(const QString& caminho);
    ~TArquivoSaida();
    TArquivoSaida(const TArquivoSaida&) = delete;
    TArquivoSaida& operator=(const TArquivoSaida&) = delete;

    // How "caminho" is written; throws for a folder.
    static Destino Classificar(const QString& caminho);

    // Open for writing, for whoever writes by itself (the PDF writer); Concluir checks what it wrote.
    QIODevice& Dispositivo();
    void Gravar(const QByteArray& bytes);
    void Concluir();

  private:
    [[noreturn]] void Falhar(const QString& motivo) const;

    QString m_caminho;
    Destino m_destino;
    std::unique_ptr<QIODevice> m_dispositivo;
    bool m_concluido = false;
};

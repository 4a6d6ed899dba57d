#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// One complete server reply: its code and its lines (continuation lines included, in order).
struct TRespostaSmtp {
    int codigo = 0;
    QStringList linhas;

    QString UltimaLinha() const { return linhas.isEmpty() ? QString() : linhas.last(); }
    bool Positiva() const { return codigo >= 200 && codigo < 400; }
};

// Splits the bytes an SMTP server sends into lines and complete (possibly multi-line) replies.
// Pure: no socket. Every limit is checked before data is kept, so a server that never ends a line or
// a reply cannot make it grow: a line longer than kMaxLinha, a reply of more than kMaxLinhas lines, or
// a line that is not "ddd", "ddd text" or "ddd-text" with one code for the whole reply, or more than
// kMaxPendente bytes waiting to be taken is an error, after which the reader takes nothing more until
// Reiniciar.
//
//   TLeitorRespostaSmtp leitor;
//   for (const auto& ev : leitor.Alimentar(socket.readAll())) { ... }
class TLeitorRespostaSmtp {
  public:
    static constexpr qsizetype kMaxLinha = 4096;
    static constexpr int kMaxLinhas = 200;
    static constexpr qsizetype kMaxPendente = 64 * 1024;  // bytes received and not yet taken

    struct TEvento {
        enum class Tipo { Linha, Resposta, Erro };
        Tipo tipo = Tipo::Linha;
        QString texto;           // the line received (Linha) or the error text (Erro)
        TRespostaSmtp resposta;  // Resposta
    };

    void Acrescentar(const QByteArray& bytes);
    // The next event from what has been received: a line, then the reply it completes; nothing when
    // no whole line is buffered. Stops at the first error.
    std::vector<TEvento> Proximos();
    std::vector<TEvento> Alimentar(const QByteArray& bytes) {
        Acrescentar(bytes);
        return Proximos();
    }
    bool TemLinhaPendente() const;
    bool EmErro() const { return m_erro; }
    // Drops everything buffered (after STARTTLS nothing sent in the clear may be read as protected).
    void Descartar();
    void Reiniciar();

  private:
    std::vector<TEvento> Falhar(const QString& texto);
    static QString Legivel(const QByteArray& linha);

    QByteArray m_buffer;
    TRespostaSmtp m_parcial;
    QString m_erroPendente;
    bool m_erro = false;
};

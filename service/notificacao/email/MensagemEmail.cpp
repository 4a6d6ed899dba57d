/*
 * Builds the bytes of an outgoing mail in Latin-1. Header values have their control characters
 * blanked, the subject becomes encoded words when it is not plain printable ASCII, and the body is
 * quoted-printable with CRLF line ends. Montar's result is not dot-stuffed; Transparencia does
 * that and appends the terminating "." line.
 */
#include "MensagemEmail.h"

#include <QLocale>
#include <QStringList>
#include <QUuid>

namespace {

// 76 is the longest quoted-printable line, and 75 is the longest encoded word, counting its
// "=?iso-8859-1?Q?" prefix and "?=" suffix.
constexpr qsizetype kMaxLinhaQp = 76;
constexpr qsizetype kMaxPalavraCodificada = 75;
const QByteArray kInicioPalavra = "=?iso-8859-1?Q?";
const QByteArray kFimPalavra = "?=";

// The byte is written as "=" and two upper-case hex digits, so 0xE9 becomes "=E9".
QByteArray Hex(uchar c) {
    static const char* digitos = "0123456789ABCDEF";
    QByteArray h("=");
    h += digitos[c >> 4];
    h += digitos[c & 0x0F];
    return h;
}

// A header value must stay on its own header: control characters (CR, LF above all) become blanks.
QString SemQuebras(QString valor) {
    for (QChar& c : valor) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QChar(' ');
        }
    }
    return valor;
}

bool AsciiImprimivel(const QString& texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return false;
        }
    }
    return true;
}

// Printable ASCII other than "=" is copied as it is. A space or tab is copied too, unless it ends
// the line, where it is written as hex: 0x20 becomes "=20".
QByteArray LinhaQuotedPrintable(const QByteArray& linha) {
    QByteArray saida;
    qsizetype coluna = 0;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const uchar c = static_cast<uchar>(linha[i]);
        const bool ultimo = i == linha.size() - 1;
        QByteArray pedaco;
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo)) {
            pedaco = QByteArray(1, static_cast<char>(c));
        } else {
            pedaco = Hex(c);
        }
        // Soft line break: "=" at the end keeps every encoded line within 76 characters.
        const qsizetype reserva = ultimo ? 0 : 1;
        if (coluna + pedaco.size() + reserva > kMaxLinhaQp) {
            saida += "=\r\n";
            coluna = 0;
        }
        saida += pedaco;
        coluna += pedaco.size();
    }
    return saida;
}

}  // namespace

namespace MensagemEmail {

QString DataRfc5322(const QDateTime& momento) {
    // offsetFromUtc is in seconds. For example, -10800 becomes -180 minutes, which is written as
    // "-0300".
    const int deslocamento = momento.offsetFromUtc() / 60;
    const int absoluto = deslocamento < 0 ? -deslocamento : deslocamento;
    // The C locale keeps the day and month names in English whatever the system's language.
    return QLocale::c().toString(momento, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) +
           (deslocamento < 0 ? '-' : '+') +
           QStringLiteral("%1%2").arg(absoluto / 60, 2, 10, QChar('0')).arg(absoluto % 60, 2, 10, QChar('0'));
}

QString NovoIdMensagem(const QString& remetente) {
    QString dominio = remetente.section('@', -1);
    // section takes the text after the last "@", which is the whole address when there is none,
    // hence the separate contains test.
    if (!remetente.contains('@') || dominio.isEmpty() || !EnderecoSeguro(dominio)) {
        dominio = QStringLiteral("localhost");
    }
    // Id128 gives 32 hex digits without braces or dashes.
    return '<' + QUuid::createUuid().toString(QUuid::Id128) + '@' + dominio + '>';
}

bool EnderecoSeguro(const QString& endereco) {
    for (const QChar c : endereco) {
        // Rejects blanks, control characters, anything outside ASCII and angle brackets, any of
        // which would break the header or envelope.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == QChar('<') || c == QChar('>')) {
            return false;
        }
    }
    return true;
}

QString EnderecoEnvelope(const QString& destinatario) {
    const QString texto = destinatario.trimmed();
    // "Name <a@b>" gives "a@b". With no "<", or no ">" after it, the whole trimmed text is
    // returned.
    const qsizetype abre = texto.lastIndexOf(QChar('<'));
    const qsizetype fecha = abre < 0 ? -1 : texto.indexOf(QChar('>'), abre);
    if (fecha < 0) {
        return texto;
    }
    return texto.mid(abre + 1, fecha - abre - 1).trimmed();
}

QByteArray CabecalhoAssunto(const QString& assunto) {
    const QString limpo = SemQuebras(assunto);
    if (AsciiImprimivel(limpo) && limpo.size() <= 900) {
        return "Subject: " + limpo.toLatin1();
    }
    QList<QByteArray> palavras;
    QByteArray atual;
    // That leaves 75 - 15 - 2 = 58 bytes of encoded text in each word.
    const qsizetype espaco = kMaxPalavraCodificada - kInicioPalavra.size() - kFimPalavra.size();
    for (const char ch : limpo.toLatin1()) {
        const uchar c = static_cast<uchar>(ch);
        QByteArray pedaco;
        // In Q encoding a space is written as "_". Only letters and digits are copied; everything
        // else is hex, so "ã" becomes "=E3".
        if (c == ' ') {
            pedaco = "_";
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            pedaco = QByteArray(1, ch);
        } else {
            pedaco = Hex(c);
        }
        // A word is closed before a piece that would not fit, so an "=XX" is never split between
        // two words.
        if (atual.size() + pedaco.size() > espaco) {
            palavras << atual;
            atual.clear();
        }
        atual += pedaco;
    }
    palavras << atual;
    QByteArray saida = "Subject:";
    for (const QByteArray& p : palavras) {
        // "Subject:" is 8 bytes, so a longer value means a word is already there. Each later word
        // then goes on a continuation line that starts with the blank.
        if (saida.size() > 8) {
            saida += "\r\n";  // folding: the blank below continues the header
        }
        saida += ' ' + kInicioPalavra + p + kFimPalavra;
    }
    return saida;
}

QByteArray CorpoQuotedPrintable(const QString& texto) {
    QString normalizado = texto;
    // CRLF and lone CR are both turned into LF before the split, so every line break comes out as
    // exactly one CRLF.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalizado.replace(QChar('\r'), QChar('\n'));
    QByteArray saida;
    const QStringList linhas = normalizado.split(QChar('\n'));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i > 0) {
            saida += "\r\n";
        }
        saida += LinhaQuotedPrintable(linhas[i].toLatin1());
    }
    return saida;
}

QByteArray Montar(const TMailData& mail, const QDateTime& agora, const QString& idMensagem) {
    QByteArray m;
    m += "Date: " + DataRfc5322(agora).toLatin1() + "\r\n";
    // The From header is left out when it is blank.
    if (!mail.HdrFrom.trimmed().isEmpty()) {
        m += "From: " + SemQuebras(mail.HdrFrom).toLatin1() + "\r\n";
    }
    m += "To: " + SemQuebras(mail.HdrTo).toLatin1() + "\r\n";
    m += CabecalhoAssunto(mail.HdrSubject) + "\r\n";
    m += "Message-ID: " + SemQuebras(idMensagem).toLatin1() + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=iso-8859-1\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "X-Priority: 1 (Highest)\r\n";
    m += "Importance: High\r\n";
    // This empty line separates the headers from the body.
    m += "\r\n";
    m += CorpoQuotedPrintable(mail.MailMessage);
    m += "\r\n";
    return m;
}

QByteArray Transparencia(const QByteArray& mensagem) {
    QByteArray saida;
    saida.reserve(mensagem.size() + mensagem.size() / 50 + 5);
    bool inicioLinha = true;
    for (qsizetype i = 0; i < mensagem.size(); ++i) {
        const char c = mensagem[i];
        // Dot-stuffing: a line that starts with "." gets a second one, so ".x" is sent as "..x"
        // and cannot be taken for the end of the data.
        if (inicioLinha && c == '.') {
            saida += '.';
        }
        saida += c;
        inicioLinha = c == '\n';
    }
    // The text must end with CRLF before the ".\r\n" that ends the data.
    if (!saida.endsWith("\r\n")) {
        saida += "\r\n";
    }
    saida += ".\r\n";
    return saida;
}

}  // namespace MensagemEmail

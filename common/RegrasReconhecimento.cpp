/*
 * Checks acknowledgement texts and builds their one-line announcement. ChecarComentario and
 * ChecarIdentidade share ChecarTexto, which tests length, then characters beyond U+00FF, then
 * control characters. It returns the first failure as a Portuguese message, or empty when the text
 * passes.
 */
#include "RegrasReconhecimento.h"

namespace RegrasReconhecimento {

namespace {

bool ControleProibido(QChar c, bool quebrasPermitidas) {
    // Only the comment passes true, so user and host also reject line breaks and tabs.
    if (quebrasPermitidas && (c == u'\n' || c == u'\r' || c == u'\t')) {
        return false;
    }
    // C0 controls below U+0020, plus DEL and the C1 range U+007F to U+009F.
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
}

// What a text is called in the messages: "O comentário" / "do comentário".
struct TNome {
    const char* sujeito;
    const char* genitivo;
};

// Why "texto" is not a Latin-1 text of at most "maximo" characters.
QString ChecarTexto(const TNome& nome, const QString& texto, int maximo, bool quebrasPermitidas) {
    // The length is counted in UTF-16 units, so a character beyond U+FFFF counts as two.
    if (texto.size() > maximo) {
        return QStringLiteral("%1 tem %2 caracteres; o máximo é %3.")
            .arg(QString::fromUtf8(nome.sujeito))
            .arg(texto.size())
            .arg(maximo);
    }
    const qsizetype fora = PrimeiroForaLatin1(texto);
    if (fora >= 0) {
        // A high surrogate is shown together with its pair, and positions in the messages are
        // one-based.
        return QStringLiteral(
                   "O caractere '%1' (posição %2) %3 não pode ser gravado: está fora do ISO 8859-1.")
            .arg(texto.mid(fora, texto.at(fora).isHighSurrogate() ? 2 : 1))
            .arg(fora + 1)
            .arg(QString::fromUtf8(nome.genitivo));
    }
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (ControleProibido(texto.at(i), quebrasPermitidas)) {
            return QStringLiteral("%1 tem um caractere de controle na posição %2.")
                .arg(QString::fromUtf8(nome.sujeito))
                .arg(i + 1);
        }
    }
    return {};
}

}  // namespace

qsizetype PrimeiroForaLatin1(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i).unicode() > 0xff) {
            return i;
        }
    }
    return -1;
}

QString ChecarComentario(const QString& comentario) {
    // A comment of only blanks counts as missing, while the length check still measures the
    // untrimmed text.
    if (comentario.trimmed().isEmpty()) {
        return QStringLiteral("O comentário do reconhecimento é obrigatório.");
    }
    return ChecarTexto({"O comentário", "do comentário"}, comentario, kTamanhoMaximoComentario, true);
}

QString ChecarIdentidade(const QString& usuario, const QString& host) {
    const QString erro = ChecarTexto({"O usuário", "do usuário"}, usuario, kTamanhoMaximoUsuario, false);
    // The host is checked only when the user passes, so just the first problem is reported.
    return erro.isEmpty() ? ChecarTexto({"O host", "do host"}, host, kTamanhoMaximoHost, false) : erro;
}

QString TextoReconhecimento(const QString& sensor, const QString& nome, const QString& comentario) {
    QString umaLinha = comentario.trimmed();
    // CR LF is replaced first, so a Windows line break becomes one blank instead of two.
    umaLinha.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : umaLinha) {
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            c = u' ';
        }
    }
    return QStringLiteral("Alarme de ") + sensor.trimmed() + QStringLiteral(" reconhecido por ") +
           nome.trimmed() + QStringLiteral(": ") + umaLinha;
}

}  // namespace RegrasReconhecimento

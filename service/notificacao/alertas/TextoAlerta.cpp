/*
 * Supplies the formatting pieces of alert messages: the decimal separator, the date and time
 * patterns and the date-time prefix, each read from the key store at the moment of use. It also
 * turns stored standard texts, where "#" ends a line, into line lists and joins them with CR LF.
 * The e-mail body and SMS text are built from those joined lines, and the SMS drops the CR LF
 * pairs.
 */
#include "TextoAlerta.h"

#include <QLocale>

#include "ArmazemChaves.h"
#include "FormatoDataHora.h"

namespace TextoAlerta {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QChar SeparadorDecimal(IArmazemChaves& chaves) {
    // The value is trimmed first, so " ," still yields ','; when it is blank the default QLocale's
    // decimal point is used, and '.' only when that is empty too.
    const QString valor = chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("DECIMALSEPARATOR")).trimmed();
    if (!valor.isEmpty()) {
        return valor.at(0);
    }
    const QString local = QLocale().decimalPoint();
    return local.isEmpty() ? QChar('.') : local.at(0);
}

QString PadraoData(IArmazemChaves& chaves) {
    const QString padrao = chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("SHORTDATEFORMAT"));
    // A non-blank pattern is returned untrimmed, as stored.
    return padrao.trimmed().isEmpty() ? QStringLiteral("dd/mm/yyyy") : padrao;
}

QString PadraoHora(IArmazemChaves& chaves) {
    // The comparison is exact, so "12h" or "12 h" select the 24-hour pattern.
    return chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("HORAMINUTOPADRAO")) == QLatin1String("12 H")
               ? QStringLiteral("hh:nn am/pm")
               : QStringLiteral("hh:nn");
}

QString PrefixoDataHora(IArmazemChaves& chaves, const QDateTime& agora) {
    return FormatoDataHora::Formatar(PadraoData(chaves), agora) + " - " +
           FormatoDataHora::Formatar(PadraoHora(chaves), agora) + " - ";
}

QStringList CarregarMensagem(const QString& valor) {
    QStringList linhas;
    if (valor.trimmed().isEmpty()) {
        // Callers always get at least one line, even for a blank value.
        linhas << QString();
        return linhas;
    }
    const qsizetype tamanho = valor.trimmed().size();
    QString atual;
    for (qsizetype i = 0; i < tamanho; ++i) {
        // e.g. "a#b#c" gives ["a", "b"]: "c" is never followed by "#", so it is never added.
        if (valor.at(i) == QChar('#')) {
            linhas << atual;
            atual.clear();
        } else {
            atual += valor.at(i);
        }
    }
    return linhas;
}

QString JuntarMensagemPadrao(const QStringList& linhas) {
    QString texto;
    for (const QString& l : linhas) {
        // e.g. ["a", "b"] gives "a\r\nb\r\n", a trailing CR LF included.
        texto += l + kCrLf;
    }
    return texto;
}

bool MensagemPadraoEmBranco(const QStringList& linhas) {
    return JuntarMensagemPadrao(linhas).trimmed().isEmpty();
}

QString CorpoEmail(bool mensagemPadrao, const QString& prefixo, const QString& mensagem,
                   const QStringList& ttyMsgEmailPad) {
    const bool temPadrao = !MensagemPadraoEmBranco(ttyMsgEmailPad);
    if (!mensagemPadrao) {
        return temPadrao ? JuntarMensagemPadrao(ttyMsgEmailPad) : QString();
    }
    QString corpo = prefixo + mensagem;
    if (temPadrao) {
        // A lone CR separates the sentence from the standard text; the standard text keeps its own
        // CR LF endings.
        corpo += QChar('\r') + JuntarMensagemPadrao(ttyMsgEmailPad);
    }
    return corpo;
}

QString TextoSms(const QString& prefixo, const QString& alertaGeral, const QStringList& ttyMsgSmsPad) {
    QString texto = prefixo + alertaGeral + JuntarMensagemPadrao(ttyMsgSmsPad);
    // Only CR LF pairs are removed, so lines run together: ["a", "b"] becomes "ab".
    texto.remove(kCrLf);
    return texto;
}

}  // namespace TextoAlerta

#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The GSM dialer's side of the wire: five-byte exchanges, a command letter followed by four digits, and a
// five-byte answer that counts only when it begins with "P". The actuation ("1110") expects "P2220", the
// presence check ("3330") expects "P4440". Also the status texts that describe each outcome.
class TProtocoloDiscador {
  public:
    static constexpr qsizetype kTamanhoResposta = 5;
    static const QString kDigitosAcionar;        // "1110"
    static const QString kDigitosVerificar;      // "3330"
    static const QByteArray kRespostaAcionar;    // "P2220"
    static const QByteArray kRespostaVerificar;  // "P4440"

    static const QString kTextoLocalizadoRepouso;       // "Localizado - Em repouso."
    static const QString kTextoNaoLocalizado;           // "Não localizado."
    static const QString kTextoLocalizadoDiscando;      // "Localizado - Discando...."
    static const QString kTextoNaoLocalizadoAcionando;  // "Não localizado - Tentando acionar..."
    static const QString kTraceErroConexao;             // "Erro de conexao (timeout conexão)"
    static const QString kTraceErroLeitura;             // "Erro de leitura (timeout leitura)"

    // The letter (7-bit; anything else becomes "?") followed by the digits.
    static QByteArray MontarPedido(QChar letra, const QString& digitos);
    // An answer at all: its first byte is "P".
    static bool Respondeu(const QByteArray& resposta) { return resposta.startsWith('P'); }
    static QString TextoVerificacao(bool localizado) {
        return localizado ? kTextoLocalizadoRepouso : kTextoNaoLocalizado;
    }
    static QString TextoAcionamento(bool localizado) {
        return localizado ? kTextoLocalizadoDiscando : kTextoNaoLocalizadoAcionando;
    }
    // "Discador 99 - Ip " + ip + " - "
    static QString PrefixoTrace(const QString& ip);
};

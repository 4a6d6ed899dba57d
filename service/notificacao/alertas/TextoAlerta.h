#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

class IArmazemChaves;

// The fixed texts of the alerts and the pieces that frame them: decimal separator, date and time
// patterns (keys read at the moment of use), the e-mail body and the SMS text. Pure apart from the key
// reads, which the key store makes safe on any thread.
namespace TextoAlerta {

inline constexpr const char* kAlertaSmsSensores =
    "Alerta! Ha sensor(es) com temperatura e/ou umidade fora da faixa - Verifique. ";
inline constexpr const char* kAlertaSmsModulo = "Alerta! Ha modulo remoto acionando - Verifique. ";
inline constexpr const char* kInicioModulo = "O Modulo Remoto: ";
inline constexpr const char* kFimModulo = " foi ativada!";

// DECIMALSEPARATOR (its first character), or the default locale's separator when the key is blank.
QChar SeparadorDecimal(IArmazemChaves& chaves);
// SHORTDATEFORMAT; "dd/mm/yyyy" while the key is blank, so a date is never left out.
QString PadraoData(IArmazemChaves& chaves);
// "hh:nn am/pm" when HORAMINUTOPADRAO is exactly "12 H", else "hh:nn" (GetPadraoHoraMinuto).
QString PadraoHora(IArmazemChaves& chaves);
// date + " - " + time + " - " (PrefixoDataHora).
QString PrefixoDataHora(IArmazemChaves& chaves, const QDateTime& agora);

// The lines of a stored standard text (MENSAGEMEMAIL, MENSAGEMSMS): each "#" ends a line, text after
// the last "#" is dropped, only the first trimmed-length characters count; a blank value gives one
// empty line.
QStringList CarregarMensagem(const QString& valor);
// The lines joined, each ended by CR LF.
QString JuntarMensagemPadrao(const QStringList& linhas);
bool MensagemPadraoEmBranco(const QStringList& linhas);

// The body of an alert e-mail: with "mensagemPadrao" the prefix and the sentence, then CR and the
// standard text when there is one; without it, only the standard text (or nothing).
QString CorpoEmail(bool mensagemPadrao, const QString& prefixo, const QString& mensagem,
                   const QStringList& ttyMsgEmailPad);
// The text of an alert SMS: prefix + general alert + standard text, with every CR LF removed.
QString TextoSms(const QString& prefixo, const QString& alertaGeral, const QStringList& ttyMsgSmsPad);

}  // namespace TextoAlerta

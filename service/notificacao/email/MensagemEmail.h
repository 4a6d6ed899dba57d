#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "MailData.h"

// The text of one alert e-mail as our SMTP client sends it after DATA: RFC 5322 headers (Date,
// From, To, Subject, Message-ID, MIME) and a text/plain body in ISO 8859-1, quoted-printable so that
// accented letters arrive intact through any server, every line ended by CR LF. Pure functions.
//
//   QByteArray texto = MensagemEmail::Montar(mail, QDateTime::currentDateTime(), id);
//   socket.write(MensagemEmail::Transparencia(texto));  // after the server's 354
namespace MensagemEmail {

QByteArray Montar(const TMailData& mail, const QDateTime& agora, const QString& idMensagem);

// "Subject: ..." (no line end): plain when printable ASCII, else RFC 2047 encoded words, folded.
QByteArray CabecalhoAssunto(const QString& assunto);
// The body: line ends of any kind (CR LF, CR, LF) become CR LF; characters outside ISO 8859-1 become "?".
QByteArray CorpoQuotedPrintable(const QString& texto);
// Dot-stuffing and the final ".": the bytes to write after the server accepted DATA.
QByteArray Transparencia(const QByteArray& mensagem);

// "Tue, 04 Feb 2025 10:11:12 -0300"
QString DataRfc5322(const QDateTime& momento);
// "<unique@domain>", the domain taken from the sender when it has one.
QString NovoIdMensagem(const QString& remetente);
// An address that can go between "<" and ">" in MAIL FROM / RCPT TO without changing the command:
// printable ASCII only, no blanks, no angle brackets. The empty text (null sender) passes.
bool EnderecoSeguro(const QString& endereco);
// The envelope address of a recipient: for "Nome <a@b.com>" the text inside the angle brackets (the
// last pair), otherwise the whole text; trimmed either way.
QString EnderecoEnvelope(const QString& destinatario);

}  // namespace MensagemEmail

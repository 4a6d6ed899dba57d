#pragma once

#include <QString>

// The rules of an alarm's acknowledgement that both programs apply: what an operator's comment and the
// identity a client declares may hold, and the text that records and announces it. Texts go into
// EVENTO and into ISO 8859-1 e-mails, so they must be Latin-1. Pure functions; any thread.
//
//   if (const QString erro = RegrasReconhecimento::ChecarComentario(comentario); !erro.isEmpty()) { ... }
namespace RegrasReconhecimento {

inline constexpr int kTamanhoMaximoComentario = 500;
inline constexpr int kTamanhoMaximoUsuario = 100;
inline constexpr int kTamanhoMaximoHost = 255;

// The position of the first character outside ISO 8859-1; -1 when there is none.
qsizetype PrimeiroForaLatin1(const QString& texto);

// Why the comment cannot be taken; empty when it can. Required, at most 500 characters, Latin-1, no
// control characters other than line breaks and tabs.
QString ChecarComentario(const QString& comentario);
// Why a declared user or host cannot be recorded; empty when both can (both may be empty).
QString ChecarIdentidade(const QString& usuario, const QString& host);

// "Alarme de <sensor> reconhecido por <nome>: <comentário>", on one line: the comment's line breaks
// and tabs become blanks (the text is an e-mail subject and an SMS).
QString TextoReconhecimento(const QString& sensor, const QString& nome, const QString& comentario);

}  // namespace RegrasReconhecimento

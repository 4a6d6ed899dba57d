#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "Destinatarios.h"

// The SMS provider table (TeSmsProvedorLista): DirectCall (1), TWW (2) and Zenvia (3) with their
// public base addresses. Each base address can be replaced in ArvalisServico.ini, section
// INICIALIZAR: SMSURLDIRECTCALL, SMSURLTWW, SMSURLZENVIA (a "/" is added when missing).
namespace ProvedoresSms {

inline constexpr const char* kUrlDirectCall = "https://api.directcallsoft.com/";
inline constexpr const char* kUrlTww = "http://webservices.twwwireless.com.br/reluzcap/wsreluzcap.asmx/";
inline constexpr const char* kUrlZenvia = "https://api-rest.zenvia.com/";
// The XML namespace of TWW's web-service answers.
inline constexpr const char* kNamespaceTww = "https://www.twwwireless.com.br/reluzcap/wsreluzcap";

// "pastaPrograma" with trailing "/".
QList<TProvedorSms> CarregarProvedoresSms(const QString& pastaPrograma);
std::optional<TProvedorSms> Procurar(const QList<TProvedorSms>& tabela, int codigo);
// SMSCODPROVEDOR as a number; 0 when it is not one.
int CodigoProvedor(const QString& tstSmsCodProvedor);

}  // namespace ProvedoresSms

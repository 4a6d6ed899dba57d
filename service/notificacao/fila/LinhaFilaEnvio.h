#pragma once

#include <optional>

#include <QSqlRecord>
#include <QString>

#include "ConexaoBanco.h"
#include "EnvioPendente.h"
#include "MailData.h"

// The FILAENVIO row of a waiting message and back, and the e-mail queue entry it stands for. Pure: no
// database, no clock. A row read back is checked before it is used: a row that cannot stand for a message
// (unknown kind, no recipient, missing dates, a negative failure count) is refused with the reason.
namespace LinhaFilaEnvio {

// The statement that stores a message (a new row, or the same row again after another failure).
inline constexpr const char* kGravar =
    "UPDATE OR INSERT INTO FILAENVIO (ID, TIPO, REMETENTE, DESTINATARIO, PARA, ASSUNTO, CORPO, DTPRIMEIRA, "
    "FALHAS, DTPROXIMA) VALUES (:ID, :TIPO, :REMETENTE, :DESTINATARIO, :PARA, :ASSUNTO, :CORPO, "
    ":DTPRIMEIRA, :FALHAS, :DTPROXIMA) MATCHING (ID)";
inline constexpr const char* kRemover = "DELETE FROM FILAENVIO WHERE ID = :ID";
inline constexpr const char* kChaves = "SELECT ID FROM FILAENVIO WHERE TIPO = :TIPO ORDER BY DTPROXIMA";
inline constexpr const char* kLer =
    "SELECT ID, TIPO, REMETENTE, DESTINATARIO, PARA, ASSUNTO, CORPO, DTPRIMEIRA, FALHAS, DTPROXIMA "
    "FROM FILAENVIO WHERE ID = :ID";

// "E" or "S".
QString CodigoTipo(TEnvioPendente::Tipo tipo);

// The named values of kGravar.
TParametrosSql Parametros(const TEnvioPendente& envio);

// The message of a row read with kLer; nullopt with "motivo" set when the row is not usable.
std::optional<TEnvioPendente> Ler(const QSqlRecord& registro, QString& motivo);

// An e-mail queue entry as a waiting message (no attempt made yet) and back.
TEnvioPendente DeMail(const TMailData& mail, const QString& id);
TMailData ParaMail(const TEnvioPendente& envio);

}  // namespace LinhaFilaEnvio

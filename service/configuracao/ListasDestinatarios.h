#pragma once

#include <mutex>
#include <optional>

#include <QList>
#include <QString>

#include "Destinatarios.h"
#include "RegistroTrilha.h"

class TConexaoBanco;
class TTrilhaAuditoria;

// The recipient tables LISTAEMAIL and LISTASMS: their store operations, the rows last read from each
// (re-read by every load and after every recipient write) and the service's working copies
// teEmailsLista / teSmsLista, refilled from those rows at fixed steps of the configuration load.
// Any thread; one lock per table.
class TListasDestinatarios {
  public:
    // "banco" must outlive this object.
    explicit TListasDestinatarios(TConexaoBanco& banco);
    TListasDestinatarios(const TListasDestinatarios&) = delete;
    TListasDestinatarios& operator=(const TListasDestinatarios&) = delete;

    void ApagarSessaoEmail();
    void ApagarSessaoSms();
    // Replaces the account's row (delete, insert, one commit), then re-reads the table.
    void GravarConfEmailConta(const QString& conta, const QString& para);
    void GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD);

    // The writes a client asks for, each with its row of the audit trail in the same transaction
    // ("trilha"; none: the write alone). Clearing a list records the rows it held; an account written
    // again after that records a row only when it differs from what the list held. "nivel" is "1" to
    // "3"; any other text that is not a number (an older client sends "To") keeps the account's level
    // (from the list as it was before it was cleared), else 1; a number outside 1..3 raises
    // std::invalid_argument.
    void ApagarSessaoEmail(const TAutoria& autoria, TTrilhaAuditoria* trilha);
    void ApagarSessaoSms(const TAutoria& autoria, TTrilhaAuditoria* trilha);
    void GravarConfEmailConta(const QString& conta, const QString& para, const QString& nivel,
                              const TAutoria& autoria, TTrilhaAuditoria* trilha);
    void GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD, const QString& nivel,
                            const TAutoria& autoria, TTrilhaAuditoria* trilha);
    // "nivel" as above: the level given, or nothing when the text keeps the stored one.
    static std::optional<int> NivelInformado(const QString& nivel);

    void AbrirEmails();     // "select * from LISTAEMAIL ORDER BY CONTA"
    void AbrirSms();        // "SELECT * FROM LISTASMS"
    void CarregarEmails();  // teEmailsLista := the rows last read
    void CarregarSms();     // teSmsLista := the rows last read

    QList<TContaEmail> teEmailsLista() const;
    QList<TContaSms> teSmsLista() const;

  private:
    void LerEmails();  // caller holds m_mutexEmail
    void LerSms();     // caller holds m_mutexSms

    TConexaoBanco& m_banco;
    mutable std::mutex m_mutexEmail;
    QList<TContaEmail> m_consultaEmails;  // guarded by m_mutexEmail
    QList<TContaEmail> m_teEmailsLista;   // guarded by m_mutexEmail
    QList<TContaEmail> m_apagadosEmail;   // guarded by m_mutexEmail: the rows the last clearing removed
    mutable std::mutex m_mutexSms;
    QList<TContaSms> m_consultaSms;  // guarded by m_mutexSms
    QList<TContaSms> m_teSmsLista;   // guarded by m_mutexSms
    QList<TContaSms> m_apagadosSms;  // guarded by m_mutexSms: the rows the last clearing removed
};

#pragma once

#include <mutex>

#include <QList>
#include <QString>

#include "Destinatarios.h"

class TConexaoBanco;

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
    mutable std::mutex m_mutexSms;
    QList<TContaSms> m_consultaSms;  // guarded by m_mutexSms
    QList<TContaSms> m_teSmsLista;   // guarded by m_mutexSms
};

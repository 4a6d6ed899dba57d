#include "ListasDestinatarios.h"

#include <QSqlRecord>

#include "ConexaoBanco.h"
#include "Transacao.h"

TListasDestinatarios::TListasDestinatarios(TConexaoBanco& banco) : m_banco(banco) {}

void TListasDestinatarios::ApagarSessaoEmail() {
    std::scoped_lock trava(m_mutexEmail);
    m_banco.Executar("delete from LISTAEMAIL");
}

void TListasDestinatarios::ApagarSessaoSms() {
    std::scoped_lock trava(m_mutexSms);
    m_banco.Executar("delete from LISTASMS");
}

void TListasDestinatarios::GravarConfEmailConta(const QString& conta, const QString& para) {
    std::scoped_lock trava(m_mutexEmail);
    TTransacao transacao(m_banco);
    transacao.Executar("delete from LISTAEMAIL WHERE CONTA = :conta", {{"conta", conta}});
    transacao.Executar("Insert into LISTAEMAIL values(:conta, :para)", {{"conta", conta}, {"para", para}});
    transacao.Commit();
    LerEmails();
}

void TListasDestinatarios::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD) {
    std::scoped_lock trava(m_mutexSms);
    TTransacao transacao(m_banco);
    transacao.Executar("delete from LISTASMS WHERE CONTA = :conta", {{"conta", conta}});
    transacao.Executar("Insert into LISTASMS values(:conta, :numero, :nrDDD)",
                       {{"conta", conta}, {"numero", numero}, {"nrDDD", nrDDD}});
    transacao.Commit();
    LerSms();
}

void TListasDestinatarios::AbrirEmails() {
    std::scoped_lock trava(m_mutexEmail);
    LerEmails();
}

void TListasDestinatarios::AbrirSms() {
    std::scoped_lock trava(m_mutexSms);
    LerSms();
}

void TListasDestinatarios::LerEmails() {
    QList<TContaEmail> contas;
    for (const QSqlRecord& r : m_banco.Consultar("select * from LISTAEMAIL ORDER BY CONTA")) {
        contas.append({r.value("CONTA").toString(), r.value("PARA").toString()});
    }
    m_consultaEmails = contas;
}

void TListasDestinatarios::LerSms() {
    QList<TContaSms> contas;
    for (const QSqlRecord& r : m_banco.Consultar("SELECT * FROM LISTASMS")) {
        contas.append(
            {r.value("CONTA").toString(), r.value("TELEFONE1").toString(), r.value("NRDDD").toInt()});
    }
    m_consultaSms = contas;
}

void TListasDestinatarios::CarregarEmails() {
    std::scoped_lock trava(m_mutexEmail);
    m_teEmailsLista = m_consultaEmails;
}

void TListasDestinatarios::CarregarSms() {
    std::scoped_lock trava(m_mutexSms);
    m_teSmsLista = m_consultaSms;
}

QList<TContaEmail> TListasDestinatarios::teEmailsLista() const {
    std::scoped_lock trava(m_mutexEmail);
    return m_teEmailsLista;
}

QList<TContaSms> TListasDestinatarios::teSmsLista() const {
    std::scoped_lock trava(m_mutexSms);
    return m_teSmsLista;
}

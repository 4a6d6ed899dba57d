/*
 * Keeps the LISTAEMAIL and LISTASMS tables and three in-memory lists per table: the rows last
 * read, the working list the load copies from them, and the rows the last audited clearing
 * removed. Plain writes change the table and then re-read it. Audited writes re-read first, build
 * trail rows from the difference between the stored and the new account, and hand the change to
 * the audit trail together with those rows. Each member holds its table's lock for the whole
 * operation, so a read, a write and the re-read after it never interleave with another operation
 * on the same table.
 */
#include "ListasDestinatarios.h"

#include <QSqlRecord>

#include <stdexcept>

#include "CamposTrilha.h"
#include "ConexaoBanco.h"
#include "Transacao.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"

namespace {

// Trail text of an e-mail account, its fields joined by CamposTrilha::Juntar; the same text is
// compared to decide whether a write changed the account.
QString Texto(const TContaEmail& c) {
    return CamposTrilha::Juntar(
        {{"CONTA", c.NomeConta}, {"PARA", c.dsPara}, {"NIVEL", QString::number(c.nivel)}});
}

QString Texto(const TContaSms& c) {
    return CamposTrilha::Juntar({{"CONTA", c.NomeConta},
                                 {"TELEFONE1", c.Telefone1},
                                 {"NRDDD", QString::number(c.nrDDD)},
                                 {"NIVEL", QString::number(c.nivel)}});
}

template <typename T>
QString Textos(const QList<T>& contas) {
    QStringList textos;
    for (const T& c : contas) {
        textos << Texto(c);
    }
    // Accounts are separated by a blank line, so a clearing's trail row lists every removed
    // account; an empty list gives an empty text.
    return textos.join(QStringLiteral("\n\n"));
}

template <typename T>
const T* Procurar(const QList<T>& contas, const QString& conta) {
    for (const T& c : contas) {
        if (c.NomeConta == conta) {
            return &c;
        }
    }
    return nullptr;
}

TRegistroTrilha Registro(const TAutoria& autoria, const char* tipo, const QString& objeto,
                         const QString& anterior, const QString& novo) {
    return {0,        {},  autoria.usuario, autoria.host, autoria.origem, QLatin1String(tipo), objeto,
            anterior, novo};
}

// The row the account replaces: the one the last clearing removed, or the one it has now.
template <typename T>
std::optional<T> Anterior(const QList<T>& apagados, const QList<T>& atuais, const QString& conta) {
    // The current row is checked first, so a removed row is used only for an account that is
    // absent from the table now, as after a clearing.
    if (const T* c = Procurar(atuais, conta)) {
        return *c;
    }
    if (const T* c = Procurar(apagados, conta)) {
        return *c;
    }
    return std::nullopt;
}

}  // namespace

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
    // Delete and insert share one transaction and one commit, so the account is never seen missing
    // or twice; this path does not write NIVEL.
    TTransacao transacao(m_banco);
    transacao.Executar("delete from LISTAEMAIL WHERE CONTA = :conta", {{"conta", conta}});
    transacao.Executar("Insert into LISTAEMAIL (CONTA, PARA) values(:conta, :para)",
                       {{"conta", conta}, {"para", para}});
    transacao.Commit();
    // Re-read under the same lock so the rows last read match the table.
    LerEmails();
}

void TListasDestinatarios::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD) {
    std::scoped_lock trava(m_mutexSms);
    TTransacao transacao(m_banco);
    transacao.Executar("delete from LISTASMS WHERE CONTA = :conta", {{"conta", conta}});
    transacao.Executar("Insert into LISTASMS (CONTA, TELEFONE1, NRDDD) values(:conta, :numero, :nrDDD)",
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
        contas.append({r.value("CONTA").toString(), r.value("PARA").toString(),
                       NivelDestinatario::Valido(r.value("NIVEL").toInt())});
    }
    // Assigned only after the whole query has been read, so a query that raises leaves the
    // previous rows in place.
    m_consultaEmails = contas;
}

void TListasDestinatarios::LerSms() {
    QList<TContaSms> contas;
    for (const QSqlRecord& r : m_banco.Consultar("SELECT * FROM LISTASMS")) {
        contas.append({r.value("CONTA").toString(), r.value("TELEFONE1").toString(), r.value("NRDDD").toInt(),
                       NivelDestinatario::Valido(r.value("NIVEL").toInt())});
    }
    m_consultaSms = contas;
}

void TListasDestinatarios::CarregarEmails() {
    std::scoped_lock trava(m_mutexEmail);
    // The working list changes only here, at the load's step, and not at each recipient write.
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

std::optional<int> TListasDestinatarios::NivelInformado(const QString& nivel) {
    bool numero = false;
    // Trimmed before parsing, so " 2 " counts as the number 2; "To" or an empty text is not a
    // number.
    nivel.trimmed().toInt(&numero);
    if (!numero) {
        return std::nullopt;  // "To" of older clients: the stored level stays
    }
    if (const std::optional<int> n = NivelDestinatario::Ler(nivel)) {
        return n;
    }
    // A number that NivelDestinatario::Ler rejects, e.g. "7", raises here, so that level never
    // reaches the table.
    throw std::invalid_argument(
        QStringLiteral("nível de destinatário inválido: %1 (de 1 a 3)").arg(nivel.trimmed()).toStdString());
}

void TListasDestinatarios::ApagarSessaoEmail(const TAutoria& autoria, TTrilhaAuditoria* trilha) {
    if (!trilha) {
        ApagarSessaoEmail();
        return;
    }
    std::scoped_lock trava(m_mutexEmail);
    // Read under the lock so the trail row lists exactly the rows the delete removes.
    LerEmails();
    const QList<TContaEmail> apagados = m_consultaEmails;
    // One trail row covers the whole list: object "*", every removed account as the old text, and
    // an empty new text.
    trilha->Registrar(
        {Registro(autoria, TipoTrilha::kEmail, QStringLiteral("*"), Textos(apagados), QString())},
        [&](TTransacaoMultipla& t) { t.Executar(m_banco, "delete from LISTAEMAIL"); }, {&m_banco});
    // Kept only after Registrar returns, so a clearing that raises leaves the earlier removed
    // rows; the rows last read are emptied to match the table.
    m_apagadosEmail = apagados;
    m_consultaEmails.clear();
}

void TListasDestinatarios::ApagarSessaoSms(const TAutoria& autoria, TTrilhaAuditoria* trilha) {
    if (!trilha) {
        ApagarSessaoSms();
        return;
    }
    std::scoped_lock trava(m_mutexSms);
    LerSms();
    const QList<TContaSms> apagados = m_consultaSms;
    trilha->Registrar({Registro(autoria, TipoTrilha::kSms, QStringLiteral("*"), Textos(apagados), QString())},
                      [&](TTransacaoMultipla& t) { t.Executar(m_banco, "delete from LISTASMS"); },
                      {&m_banco});
    m_apagadosSms = apagados;
    m_consultaSms.clear();
}

void TListasDestinatarios::GravarConfEmailConta(const QString& conta, const QString& para,
                                                const QString& nivel, const TAutoria& autoria,
                                                TTrilhaAuditoria* trilha) {
    // Parsed before the trail check, so an invalid level raises even without a trail, although the
    // plain write then ignores the level.
    const std::optional<int> informado = NivelInformado(nivel);
    if (!trilha) {
        GravarConfEmailConta(conta, para);
        return;
    }
    std::scoped_lock trava(m_mutexEmail);
    LerEmails();
    const std::optional<TContaEmail> anterior = Anterior(m_apagadosEmail, m_consultaEmails, conta);
    // The level is the one given, else the stored or removed account's level, else kPrimeiro. E.g.
    // after a clearing that removed "ops" at level 3, writing "ops" with "To" and the same address
    // keeps level 3, gives the same text, and records no trail row.
    const TContaEmail nova{conta, para,
                           informado.value_or(anterior ? anterior->nivel : NivelDestinatario::kPrimeiro)};
    const auto alteracao = [&](TTransacaoMultipla& t) {
        t.Executar(m_banco, "delete from LISTAEMAIL WHERE CONTA = :conta", {{"conta", conta}});
        t.Executar(m_banco, "Insert into LISTAEMAIL (CONTA, PARA, NIVEL) values(:conta, :para, :nivel)",
                   {{"conta", conta}, {"para", para}, {"nivel", nova.nivel}});
    };
    const QString antes = anterior ? Texto(*anterior) : QString();
    QList<TRegistroTrilha> registros;
    // An unchanged account adds no trail row, but the write is still passed to Registrar.
    if (antes != Texto(nova)) {
        registros << Registro(autoria, TipoTrilha::kEmail, conta, antes, Texto(nova));
    }
    trilha->Registrar(registros, alteracao, {&m_banco});
    // Re-read after the write so the rows last read include the new account.
    LerEmails();
}

void TListasDestinatarios::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD,
                                              const QString& nivel, const TAutoria& autoria,
                                              TTrilhaAuditoria* trilha) {
    const std::optional<int> informado = NivelInformado(nivel);
    if (!trilha) {
        GravarConfSmsConta(conta, numero, nrDDD);
        return;
    }
    std::scoped_lock trava(m_mutexSms);
    LerSms();
    const std::optional<TContaSms> anterior = Anterior(m_apagadosSms, m_consultaSms, conta);
    // Same rule as for e-mail; the number and the DDD are part of the compared text, so changing
    // only the DDD records a row.
    const TContaSms nova{conta, numero, nrDDD,
                         informado.value_or(anterior ? anterior->nivel : NivelDestinatario::kPrimeiro)};
    const auto alteracao = [&](TTransacaoMultipla& t) {
        t.Executar(m_banco, "delete from LISTASMS WHERE CONTA = :conta", {{"conta", conta}});
        t.Executar(
            m_banco,
            "Insert into LISTASMS (CONTA, TELEFONE1, NRDDD, NIVEL) values(:conta, :numero, :nrDDD, :nivel)",
            {{"conta", conta}, {"numero", numero}, {"nrDDD", nrDDD}, {"nivel", nova.nivel}});
    };
    const QString antes = anterior ? Texto(*anterior) : QString();
    QList<TRegistroTrilha> registros;
    if (antes != Texto(nova)) {
        registros << Registro(autoria, TipoTrilha::kSms, conta, antes, Texto(nova));
    }
    trilha->Registrar(registros, alteracao, {&m_banco});
    LerSms();
}

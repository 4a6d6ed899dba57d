/*
 * Stores the open alarms in ALARMEABERTO. One insert-or-update statement serves opening, updating
 * and acknowledging, a delete closes an alarm, and loading reads every row oldest first. Opening,
 * updating and closing run through Proteger, which turns a std::exception into a log line.
 * ReconhecerAlarmes hands its writes to the audit trail's transaction, so a failure there reaches
 * the caller. Parametros is the one mapping from an alarm to the statement's parameters, and
 * CarregarAlarmes reads the same columns back.
 */
#include "AlarmesBD.h"

#include <QSqlRecord>

#include "ConexaoBanco.h"
#include "RegrasReconhecimento.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"
#include "UntConfigIni.h"

namespace {

// MATCHING (CHAVE) makes the statement insert a new key and overwrite the row of an existing one,
// so writing the same alarm twice still leaves one row.
const QString kGravar = QStringLiteral(
    "UPDATE OR INSERT INTO ALARMEABERTO (CHAVE, TERMOMETRO, NOME, FRASE, ABERTOEM, NIVELEMAIL, NIVELSMS, "
    "RECONHECIDOEM, RECONHECIDOPOR, HOSTRECONHECIMENTO, COMENTARIO, AVISOPENDENTE) VALUES (:CHAVE, "
    ":TERMOMETRO, :NOME, :FRASE, :ABERTOEM, :NIVELEMAIL, :NIVELSMS, :RECONHECIDOEM, :RECONHECIDOPOR, "
    ":HOSTRECONHECIMENTO, :COMENTARIO, :AVISOPENDENTE) MATCHING (CHAVE)");

const QString kEvento = QStringLiteral(
    "INSERT INTO EVENTO (DTGRAVACAO,TERMOMETRO, TPEVENTO, DSEVENTO, EMAILPARA)\n"
    "VALUES (:DTGRAVACAO,:TERMOMETRO, :TPEVENTO, :DSEVENTO, :EMAILPARA)");

// FRASE is cut to 1000 characters. RECONHECIDOEM is SQL null while the alarm is not acknowledged,
// and CarregarAlarmes reads that null back as reconhecido false. AVISOPENDENTE is stored as "S" or
// "N".
TParametrosSql Parametros(const TAlarme& a) {
    return {{"CHAVE", a.chave},
            {"TERMOMETRO", a.termometro},
            {"NOME", a.nome},
            {"FRASE", a.frase.left(1000)},
            {"ABERTOEM", a.abertoEm},
            {"NIVELEMAIL", a.nivelEmail},
            {"NIVELSMS", a.nivelSms},
            {"RECONHECIDOEM", a.reconhecido ? QVariant(a.reconhecidoEm) : QVariant()},
            {"RECONHECIDOPOR", a.reconhecidoPor},
            {"HOSTRECONHECIMENTO", a.hostReconhecimento},
            {"COMENTARIO", a.comentario},
            {"AVISOPENDENTE", a.avisoPendente ? QStringLiteral("S") : QStringLiteral("N")}};
}

// Drops the milliseconds of the event time and keeps the date, so 14:03:07.512 becomes 14:03:07.
QDateTime SegundosInteiros(QDateTime momento) {
    momento.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return momento;
}

}  // namespace

TAlarmesBD::TAlarmesBD(TConexaoBanco& bancoLeituras, TConfigIni& log, TTrilhaAuditoria& trilha)
    : m_banco(bancoLeituras), m_log(log), m_trilha(trilha) {}

QList<TAlarme> TAlarmesBD::CarregarAlarmes() {
    QList<TAlarme> alarmes;
    for (const QSqlRecord& r :
         m_banco.Consultar(QStringLiteral("SELECT * FROM ALARMEABERTO ORDER BY ABERTOEM"))) {
        TAlarme a;
        a.chave = r.value("CHAVE").toString();
        a.termometro = r.value("TERMOMETRO").toString();
        a.nome = r.value("NOME").toString();
        a.frase = r.value("FRASE").toString();
        a.abertoEm = r.value("ABERTOEM").toDateTime();
        a.nivelEmail = r.value("NIVELEMAIL").toInt();
        a.nivelSms = r.value("NIVELSMS").toInt();
        a.reconhecido = !r.value("RECONHECIDOEM").isNull();
        a.reconhecidoEm = r.value("RECONHECIDOEM").toDateTime();
        a.reconhecidoPor = r.value("RECONHECIDOPOR").toString();
        a.hostReconhecimento = r.value("HOSTRECONHECIMENTO").toString();
        a.comentario = r.value("COMENTARIO").toString();
        a.avisoPendente = r.value("AVISOPENDENTE").toString() == QLatin1String("S");
        alarmes << a;
    }
    return alarmes;
}

void TAlarmesBD::Proteger(const QString& operacao, const TAlarme& alarme,
                          const std::function<void()>& trabalho) {
    // Only std::exception is caught; the operation name and the alarm key identify the failing row
    // in the log.
    try {
        trabalho();
    } catch (const std::exception& e) {
        m_log.GravarLog("AlarmeAberto - " + operacao + " " + alarme.chave + ": " +
                        QString::fromUtf8(e.what()));
    }
}

void TAlarmesBD::AbrirAlarme(const TAlarme& alarme) {
    Proteger(QStringLiteral("abrir"), alarme, [&] { m_banco.Executar(kGravar, Parametros(alarme)); });
}

void TAlarmesBD::AtualizarAlarme(const TAlarme& alarme) {
    Proteger(QStringLiteral("atualizar"), alarme, [&] { m_banco.Executar(kGravar, Parametros(alarme)); });
}

void TAlarmesBD::FecharAlarme(const TAlarme& alarme) {
    Proteger(QStringLiteral("fechar"), alarme, [&] {
        m_banco.Executar(QStringLiteral("DELETE FROM ALARMEABERTO WHERE CHAVE = :CHAVE"),
                         {{"CHAVE", alarme.chave}});
    });
}

void TAlarmesBD::ReconhecerAlarmes(const QList<TAlarme>& alarmes, const TAutoria& autoria) {
    // The audit rows are built before the transaction, one per alarm, with the same
    // acknowledgement text that goes into the event.
    QList<TRegistroTrilha> registros;
    for (const TAlarme& a : alarmes) {
        TRegistroTrilha r;
        r.usuario = autoria.usuario;
        r.host = autoria.host;
        r.origem = autoria.origem;
        r.tipo = QLatin1String(TipoTrilha::kReconhecimento);
        r.objeto = a.chave;
        r.novo = RegrasReconhecimento::TextoReconhecimento(a.nome, a.reconhecidoPor, a.comentario);
        registros << r;
    }
    // All alarm rows and events of the list are written inside the one transaction that also
    // carries the audit rows, so the whole acknowledgement commits or fails together.
    m_trilha.Registrar(registros, [&](TTransacaoMultipla& t) {
        for (const TAlarme& a : alarmes) {
            t.Executar(m_banco, kGravar, Parametros(a));
            t.Executar(m_banco, kEvento,
                       {{"DTGRAVACAO", SegundosInteiros(a.reconhecidoEm)},
                        {"TERMOMETRO", a.termometro},
                        {"TPEVENTO", kEventoReconhecimento},
                        {"DSEVENTO",
                         RegrasReconhecimento::TextoReconhecimento(a.nome, a.reconhecidoPor, a.comentario)},
                        {"EMAILPARA", (autoria.usuario + u'@' + autoria.host).left(255)}});
        }
    });
}

/*
 * Records events in EVENTO through the shared connection. GravarLogEventoDB is the one insert
 * path: it checks the switch set by DefinirAtivo, stamps the row from the injected clock cut to
 * whole seconds, and inserts under the lock. The pop-up path first turns two CR LF texts into
 * (sensor, text) pairs with LinhasPopUp and then hands each pair to that same insert as kind 7. A
 * failed insert is counted and logged with its data instead of being raised.
 */
#include "RegistroEventosBD.h"

#include <stdexcept>

#include <QStringList>
#include <QTime>

#include "ConexaoBanco.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"

namespace {

const QString kInsercao = QStringLiteral(
    "INSERT INTO EVENTO (DTGRAVACAO,TERMOMETRO, TPEVENTO, DSEVENTO, EMAILPARA)\n"
    "VALUES (:DTGRAVACAO,:TERMOMETRO, :TPEVENTO, :DSEVENTO, :EMAILPARA)");

}  // namespace

TRegistroEventosBD::TRegistroEventosBD(TConexaoBanco& bancoLeituras, TConfigIni& log,
                                       std::function<QDateTime()> relogio)
    : m_banco(bancoLeituras), m_log(log), m_relogio(std::move(relogio)) {}

void TRegistroEventosBD::DefinirAtivo(bool ativo) {
    tboLogEvento = ativo;
}

void TRegistroEventosBD::GravarLogEventoDB(int tipo, const QString& termometro, const QString& texto,
                                           const QString& para) {
    if (!tboLogEvento) {
        return;
    }
    // The switch is checked before the clock is read, so a disabled log does no work and never
    // waits on the lock.
    QDateTime momento = m_relogio();
    // Drops the milliseconds, so 14:05:09.873 becomes 14:05:09 and the stored DTGRAVACAO matches
    // the moment written in the failure log.
    momento.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    // The lock covers both the insert and the failure logging, so the log lines of two failing
    // inserts never interleave.
    std::scoped_lock trava(m_mutex);
    try {
        m_banco.Executar(kInsercao, {{"DTGRAVACAO", momento},
                                     {"TERMOMETRO", termometro},
                                     {"TPEVENTO", tipo},
                                     {"DSEVENTO", texto},
                                     {"EMAILPARA", para}});
    } catch (const std::exception& e) {
        // The exception stops here, so the alert or pop-up that asked for this row goes on.
        ++m_falhas;
        m_log.GravarLog("GravarLogEventoDB-Dados: dtGravacao: " +
                        momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + " Sensor: " + termometro +
                        " Tipo:" + QString::number(tipo) + " Mensagem Banco:" + QString::fromUtf8(e.what()));
    }
}

void TRegistroEventosBD::GravarEventoLogPopUp(const QString& sensores, const QString& eventos) {
    // LinhasPopUp checks every line before this loop starts, so a bad sensor line raises before
    // any row is inserted; each row still passes the switch check on its own.
    for (const auto& [sensor, texto] : LinhasPopUp(sensores, eventos)) {
        GravarLogEventoDB(kEventoPopUp, QString::number(sensor), texto, QString());
    }
}

QList<QPair<int, QString>> TRegistroEventosBD::LinhasPopUp(const QString& sensores, const QString& eventos) {
    const QString fimDeLinha = QStringLiteral("\r\n");
    const QStringList linhasSensor = UntControleVersao::SepararTexto(sensores, fimDeLinha);
    const QStringList linhasEvento = UntControleVersao::SepararTexto(eventos, fimDeLinha);
    QList<QPair<int, QString>> linhas;
    for (qsizetype i = 0; i < linhasEvento.size(); ++i) {
        bool ok = false;
        const int numero = i < linhasSensor.size() ? linhasSensor[i].toInt(&ok) : 0;
        if (!ok) {
            throw std::invalid_argument(QStringLiteral("Sensor inválido na linha %1 do alerta: '%2'")
                                            .arg(i + 1)
                                            .arg(i < linhasSensor.size() ? linhasSensor[i] : QString())
                                            .toStdString());
        }
        linhas.append({numero, linhasEvento[i]});
    }
    return linhas;
}

#include "RegistroEventosBD.h"

#include <stdexcept>

#include <QStringList>
#include <QTime>

#include "ConexaoBanco.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"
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
    const QDateTime momento = Agora();
    std::scoped_lock trava(m_mutex);
    try {
        m_banco.Executar(kInsercao, {{"DTGRAVACAO", momento},
                                     {"TERMOMETRO", termometro},
                                     {"TPEVENTO", tipo},
                                     {"DSEVENTO", texto},
                                     {"EMAILPARA", para}});
    } catch (const std::exception& e) {
        ++m_falhas;
        m_log.GravarLog("GravarLogEventoDB-Dados: dtGravacao: " +
                        momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + " Sensor: " + termometro +
                        " Tipo:" + QString::number(tipo) + " Mensagem Banco:" + QString::fromUtf8(e.what()));
    }
}

QDateTime TRegistroEventosBD::Agora() const {
    QDateTime momento = m_relogio();
    momento.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return momento;
}

void TRegistroEventosBD::GravarEventoLogPopUp(const QString& sensores, const QString& eventos,
                                              const TAutoria& autoria, TTrilhaAuditoria* trilha) {
    const QList<QPair<int, QString>> linhas = LinhasPopUp(sensores, eventos);
    if (!trilha) {
        GravarEventoLogPopUp(sensores, eventos);
        return;
    }
    if (!tboLogEvento || linhas.isEmpty()) {
        return;
    }
    QStringList textos;
    for (const auto& [sensor, texto] : linhas) {
        textos << QString::number(sensor) + ": " + texto;
    }
    const QDateTime momento = Agora();
    trilha->Registrar({TRegistroTrilha{0,
                                       {},
                                       autoria.usuario,
                                       autoria.host,
                                       autoria.origem,
                                       QLatin1String(TipoTrilha::kEvento),
                                       QString::number(kEventoPopUp),
                                       QString(),
                                       textos.join(u'\n')}},
                      [&](TTransacaoMultipla& t) {
                          for (const auto& [sensor, texto] : linhas) {
                              t.Executar(m_banco, kInsercao,
                                         {{"DTGRAVACAO", momento},
                                          {"TERMOMETRO", QString::number(sensor)},
                                          {"TPEVENTO", kEventoPopUp},
                                          {"DSEVENTO", texto},
                                          {"EMAILPARA", QString()}});
                          }
                      });
}

void TRegistroEventosBD::GravarEventoLogPopUp(const QString& sensores, const QString& eventos) {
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

#include "GravadorLeituras.h"

#include <algorithm>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlRecord>

#include "ArquivoMensal.h"
#include "ConexaoBanco.h"
#include "FaixaLeitura.h"
#include "RegrasGravacao.h"
#include "Transacao.h"
#include "UntConfigIni.h"

namespace {

const QString kInsercao = QStringLiteral(
    "INSERT INTO TEMPERATURA_UMIDADE  (DTGRAVACAO,                      TERMOMETRO,                      "
    "TEMPERATURA,                     UMIDADE)                        VALUES                           "
    "(:DTGRAVACAO,                     :TERMOMETRO,                     :TEMPERATURA,                    "
    ":UMIDADE )");

const QString kUltimaGravacao = QStringLiteral(
    "SELECT MAX(DTGRAVACAO) FROM TEMPERATURA_UMIDADE WHERE TERMOMETRO = :TERMOMETRO AND DTGRAVACAO > :DESDE");

QDateTime SemMilissegundos(const QDateTime& momento) {
    QDateTime m = momento;
    m.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return m;
}

}  // namespace

TGravadorLeituras::TGravadorLeituras(TConexaoBanco& bancoLeituras, TConfigIni& log)
    : m_banco(bancoLeituras), m_log(log), tdtUltGravacaoTemperatura(QDateTime::currentDateTime()) {}

void TGravadorLeituras::DefinirUltimaGravacao(const QDateTime& momento) {
    std::scoped_lock trava(m_mutex);
    tdtUltGravacaoTemperatura = momento;
}

QDateTime TGravadorLeituras::UltimaGravacao() const {
    std::scoped_lock trava(m_mutex);
    return tdtUltGravacaoTemperatura;
}

QDateTime TGravadorLeituras::UltimaGravacaoNoBanco(const QStringList& termometros, const QDateTime& agora,
                                                   int minutos) {
    // One sensor at a time, so the history index (TERMOMETRO, DTGRAVACAO) reads only the last interval.
    const QDateTime desde = agora.addSecs(-60LL * std::max(minutos, 0));
    QDateTime ultima;
    for (const QString& termometro : termometros) {
        const QList<QSqlRecord> linhas =
            m_banco.Consultar(kUltimaGravacao, {{"TERMOMETRO", termometro}, {"DESDE", desde}});
        const QDateTime momento = linhas.isEmpty() ? QDateTime() : linhas.first().value(0).toDateTime();
        if (momento.isValid() && (!ultima.isValid() || momento > ultima)) {
            ultima = momento;
        }
    }
    return ultima.isValid() && ultima > agora ? agora : ultima;
}

void TGravadorLeituras::MonitorarGravarTempUmidBanco(const QList<TLinhaLeitura>& TeTemperatura,
                                                     const TParametrosServico& parametros,
                                                     const QDateTime& agora) {
    const QDateTime tdtDataHoraAtual = agora;
    if (RegrasGravacao::IntervaloVencido(UltimaGravacao(), tdtDataHoraAtual, parametros.tinQtAmostragem)) {
        GravarLeituras(TeTemperatura, parametros, tdtDataHoraAtual);
    }
}

void TGravadorLeituras::GravarLeituras(const QList<TLinhaLeitura>& TeTemperatura,
                                       const TParametrosServico& parametros,
                                       const QDateTime& tdtDataHoraAtual) {
    if (TeTemperatura.isEmpty()) {
        return;
    }
    for (const TLinhaLeitura& linha : TeTemperatura) {
        switch (RegrasGravacao::Classificar(linha)) {
            case RegrasGravacao::Destino::Gravar:
                GravarTemperaturaDB(linha, tdtDataHoraAtual);
                break;
            case RegrasGravacao::Destino::Ignorar:
                break;
            case RegrasGravacao::Destino::Invalida:
                m_log.GravarLog(RegrasGravacao::LinhaDadoInvalido(linha));
                break;
        }
    }
    // The rows are in: a file that fails below must not have them inserted again next cycle.
    DefinirUltimaGravacao(tdtDataHoraAtual);
    if (parametros.tboLogTempTxt) {
        GravarArquivo(parametros.tstSalvaEm,
                      "Erro Gravação no Arquivo de Temperatura " + parametros.tstSalvaEm, TeTemperatura,
                      false, tdtDataHoraAtual);
        GravarArquivo(parametros.tstSalvaEmUmidade,
                      "Erro Gravação no Arquivo de umidade " + parametros.tstSalvaEmUmidade, TeTemperatura,
                      true, tdtDataHoraAtual);
    }
}

bool TGravadorLeituras::GravarTemperaturaDB(const TLinhaLeitura& linha, const QDateTime& momento) {
    const double temperatura = FaixaLeitura::ValorNumerico(linha.Temperatura);
    const double umidade = FaixaLeitura::ValorNumerico(linha.Umidade);
    const QDateTime dtGravacao = SemMilissegundos(momento);
    try {
        TTransacao transacao(m_banco);
        transacao.Executar(kInsercao, {{"DTGRAVACAO", dtGravacao},
                                       {"TERMOMETRO", linha.Termometro},
                                       {"TEMPERATURA", temperatura},
                                       {"UMIDADE", umidade}});
        transacao.Commit();
        return true;
    } catch (const std::exception& e) {
        ++m_falhasBanco;
        const QLocale local;
        m_log.GravarLog("GravarTemperaturaDB - Insert - Parametros: Data Gravação: " +
                        dtGravacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + " " +
                        "Sensor: " + linha.Termometro + " " +
                        "Temperatura: " + RegrasGravacao::TextoNumero(temperatura, local) + " Umidade: " +
                        RegrasGravacao::TextoNumero(umidade, local) + "\r\n" + QString::fromUtf8(e.what()));
        return false;
    }
}

void TGravadorLeituras::GravarArquivo(const QString& base, const QString& erro,
                                      const QList<TLinhaLeitura>& TeTemperatura, bool umidade,
                                      const QDateTime& momento) {
    const QString arquivo = PrepararArquivo(base, momento.date());
    if (arquivo.isEmpty()) {
        ++m_falhasArquivo;
        m_log.GravarLog(erro);
        return;
    }
    QStringList valores;
    for (const TLinhaLeitura& linha : TeTemperatura) {
        valores << (umidade ? linha.Umidade : linha.Temperatura);
    }
    try {
        ArquivoMensal::Acrescentar(arquivo, ArquivoMensal::Linha(momento, valores, QLocale()));
    } catch (const std::exception& e) {
        // The text file is a copy of what the database already holds: its failure is only logged.
        ++m_falhasArquivo;
        m_log.GravarLog(erro + " - " + QString::fromUtf8(e.what()));
    }
}

// The month's file name, with its folder made (one level) when missing; empty when that fails.
QString TGravadorLeituras::PrepararArquivo(const QString& base, const QDate& data) {
    const QString arquivo = ArquivoMensal::NomeArquivoMensal(base, data);
    if (arquivo.isEmpty()) {
        return {};
    }
    const QString pasta = QFileInfo(base).path();
    if (!QFileInfo(pasta).isDir() && !QDir().mkdir(pasta)) {
        m_log.GravarLog("Erro ao criar o diretorio " + pasta);
        return {};
    }
    return arquivo;
}

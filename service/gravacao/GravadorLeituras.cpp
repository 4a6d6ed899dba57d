/*
 * Records the sensor readings once per sampling interval into TEMPERATURA_UMIDADE and, when
 * enabled, into monthly text files. MonitorarGravarTempUmidBanco checks the interval against the
 * last recording time. GravarLeituras then classifies each row as write, skip or invalid. Writable
 * rows are inserted one per transaction, or, when m_trilha is set, as one batch together with a
 * digest row. The last recording time is advanced before the files are written. Failures caught
 * here are counted in m_falhasBanco or m_falhasArquivo and logged with the row's values. The last
 * recording time is shared between threads under m_mutex.
 */
#include "GravadorLeituras.h"

#include <algorithm>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlRecord>

#include "ArquivoMensal.h"
#include "CadeiaHash.h"
#include "ConexaoBanco.h"
#include "FaixaLeitura.h"
#include "RegrasGravacao.h"
#include "Transacao.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"
#include "UntConfigIni.h"

namespace {

// The same statement serves the single-row insert and the batch insert.
const QString kInsercao = QStringLiteral(
    "INSERT INTO TEMPERATURA_UMIDADE  (DTGRAVACAO,                      TERMOMETRO,                      "
    "TEMPERATURA,                     UMIDADE)                        VALUES                           "
    "(:DTGRAVACAO,                     :TERMOMETRO,                     :TEMPERATURA,                    "
    ":UMIDADE )");

// MAX over no matching rows yields null, which UltimaGravacaoNoBanco reads as an invalid time.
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
        // The latest of the per-sensor maxima wins, and a sensor with no row in the window adds
        // nothing.
        if (momento.isValid() && (!ultima.isValid() || momento > ultima)) {
            ultima = momento;
        }
    }
    // A recording dated after agora is reported as agora; a null result means no listed sensor
    // recorded in the window.
    return ultima.isValid() && ultima > agora ? agora : ultima;
}

void TGravadorLeituras::MonitorarGravarTempUmidBanco(const QList<TLinhaLeitura>& TeTemperatura,
                                                     const TParametrosServico& parametros,
                                                     const QDateTime& agora) {
    // The one moment is used for the interval check, the database rows and the file lines alike,
    // so all of them carry the same time.
    const QDateTime tdtDataHoraAtual = agora;
    if (RegrasGravacao::IntervaloVencido(UltimaGravacao(), tdtDataHoraAtual, parametros.tinQtAmostragem)) {
        GravarLeituras(TeTemperatura, parametros, tdtDataHoraAtual);
    }
}

void TGravadorLeituras::GravarLeituras(const QList<TLinhaLeitura>& TeTemperatura,
                                       const TParametrosServico& parametros,
                                       const QDateTime& tdtDataHoraAtual) {
    // An empty list records nothing and leaves the last recording time unchanged, so the next
    // cycle tries again.
    if (TeTemperatura.isEmpty()) {
        return;
    }
    QList<TLinhaLeitura> lote;
    for (const TLinhaLeitura& linha : TeTemperatura) {
        switch (RegrasGravacao::Classificar(linha)) {
            case RegrasGravacao::Destino::Gravar:
                // With an audit trail the writable rows are gathered for one batch transaction;
                // without one, each row is inserted and committed alone, so a refused row does not
                // hold back the others.
                if (m_trilha) {
                    lote << linha;
                } else {
                    GravarTemperaturaDB(linha, tdtDataHoraAtual);
                }
                break;
            case RegrasGravacao::Destino::Ignorar:
                break;
            case RegrasGravacao::Destino::Invalida:
                // Invalid rows are only logged, and neither they nor ignored rows reach the
                // database.
                m_log.GravarLog(RegrasGravacao::LinhaDadoInvalido(linha));
                break;
        }
    }
    if (!lote.isEmpty()) {
        GravarLote(lote, tdtDataHoraAtual);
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
    // ValorNumerico gives the number stored for each reading text, and dropping the milliseconds
    // makes DTGRAVACAO whole seconds.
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
        // The failed row is not tried again; the counter and the log line are all that remains of
        // it.
        ++m_falhasBanco;
        LogarFalhaLinha(linha, dtGravacao, QString::fromUtf8(e.what()));
        return false;
    }
}

void TGravadorLeituras::LogarFalhaLinha(const TLinhaLeitura& linha, const QDateTime& dtGravacao,
                                        const QString& erro) {
    const QLocale local;
    // A value that parses is rewritten through RegrasGravacao::TextoNumero in the default locale,
    // and one that does not is logged as its raw text.
    const auto numero = [&](const QString& texto) {
        const std::optional<double> v = FaixaLeitura::ValorLeitura(texto);
        return v ? RegrasGravacao::TextoNumero(*v, local) : texto;
    };
    m_log.GravarLog("GravarTemperaturaDB - Insert - Parametros: Data Gravação: " +
                    dtGravacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + " " +
                    "Sensor: " + linha.Termometro + " " + "Temperatura: " + numero(linha.Temperatura) +
                    " Umidade: " + numero(linha.Umidade) + "\r\n" + erro);
}

// The rows of one moment and their batch row in one transaction: a row the table refuses is logged and
// left out, the digest covers the rows that went in.
void TGravadorLeituras::GravarLote(const QList<TLinhaLeitura>& linhas, const QDateTime& momento) {
    const QDateTime dtGravacao = SemMilissegundos(momento);
    QList<CadeiaHash::TLeitura> gravadas;
    long long falhas = 0;  // rows of the attempt that committed
    try {
        m_trilha->RegistrarCom([&](TTransacaoMultipla& t) {
            // The lists are reset at the start of each run of the lambda, so if it runs again only
            // the last run's rows and failures remain.
            gravadas.clear();
            falhas = 0;
            for (const TLinhaLeitura& linha : linhas) {
                const CadeiaHash::TLeitura l{dtGravacao, linha.Termometro,
                                             FaixaLeitura::ValorNumerico(linha.Temperatura),
                                             FaixaLeitura::ValorNumerico(linha.Umidade)};
                // A row the database refuses is caught here, logged and left out of the digest,
                // while the remaining rows go on in the same transaction.
                try {
                    t.Executar(m_banco, kInsercao,
                               {{"DTGRAVACAO", dtGravacao},
                                {"TERMOMETRO", l.termometro},
                                {"TEMPERATURA", l.temperatura},
                                {"UMIDADE", l.umidade}});
                    gravadas << l;
                } catch (const TConexaoBanco::Erro& e) {
                    ++falhas;
                    LogarFalhaLinha(linha, dtGravacao, QString::fromUtf8(e.what()));
                }
            }
            // The batch row's text carries the count and hexadecimal digest of the inserted rows,
            // stamped with the same whole-second moment as those rows.
            CadeiaHash::TDigestoLeituras digesto;
            digesto.AdicionarMomento(gravadas);
            TRegistroTrilha lote;
            lote.momento = dtGravacao;
            lote.tipo = QLatin1String(TipoTrilha::kLeituras);
            lote.objeto = QLatin1String(TipoTrilha::kLote);
            lote.novo = CadeiaHash::TextoLote(digesto.Quantidade(), digesto.Hex());
            return QList<TRegistroTrilha>{lote};
        });
        // Refused rows are added to the failure count only after RegistrarCom has returned without
        // throwing.
        m_falhasBanco += falhas;
    } catch (const std::exception& e) {
        m_falhasBanco += linhas.size();  // the moment's rows are lost with their batch
        // Each row is logged with its values, as a row refused alone is: the log says what was lost.
        for (const TLinhaLeitura& linha : linhas) {
            LogarFalhaLinha(linha, dtGravacao, QString::fromUtf8(e.what()));
        }
        m_log.GravarLog("GravarLeituras - as leituras de " +
                        dtGravacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                        QStringLiteral(" não foram gravadas: ") + QString::fromUtf8(e.what()));
    }
}

void TGravadorLeituras::GravarArquivo(const QString& base, const QString& erro,
                                      const QList<TLinhaLeitura>& TeTemperatura, bool umidade,
                                      const QDateTime& momento) {
    // An empty name means either no base path or a folder that could not be made; in both cases
    // the file counts as failed and the caller's error text is logged.
    const QString arquivo = PrepararArquivo(base, momento.date());
    if (arquivo.isEmpty()) {
        ++m_falhasArquivo;
        m_log.GravarLog(erro);
        return;
    }
    QStringList valores;
    // The values of every row are written, ignored and invalid ones included, so each column
    // always matches the same position in the list.
    for (const TLinhaLeitura& linha : TeTemperatura) {
        valores << (umidade ? linha.Umidade : linha.Temperatura);
    }
    try {
        // The default QLocale supplies the separators, so the file follows the machine's regional
        // settings.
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
    // Only the last folder level is made: for C:/dados/temp.log only C:/dados is created, so
    // everything above it must already exist.
    if (!QFileInfo(pasta).isDir() && !QDir().mkdir(pasta)) {
        m_log.GravarLog("Erro ao criar o diretorio " + pasta);
        return {};
    }
    return arquivo;
}

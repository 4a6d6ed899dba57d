/*
 * Runs the temperature/humidity report. Consultar takes a process-wide lock and checks the
 * arguments with Verificar. It builds the statement with Instrucao, reads both days with LerData
 * and refuses periods that are too long. It then runs the statement on the readings connection,
 * retrying once after a lost connection. Each row is rebuilt in Colunas() order through PlanoLinha
 * and Linha, with sensor labels and limits taken from the sensor list. Executar and ExecutarJson
 * differ only in where the rows go: a table or JSON text.
 */
#include "RelatorioTempUmid.h"

#include <mutex>
#include <optional>

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "ConexaoBanco.h"
#include "IServicoRemoto.h"
#include "ManipuladorExcecao.h"
#include "PeriodoRelatorio.h"
#include "ProtocoloRemoto.h"
#include "RecusaMetodo.h"
#include "UntConfigIni.h"
#include "VinculoServico.h"

namespace {

// The lock is held for the whole call, row streaming included, so a slow consumer of rows also
// holds back every other report call.
std::mutex g_travaRelatorio;  // one report at a time, process-wide

// Thrown by Verificar after it has logged its own reason; Consultar's std::exception handler then
// logs a second line with the phase.
class ErroAbortado : public std::runtime_error {
  public:
    ErroAbortado() : std::runtime_error("Operation aborted") {}
};

// A sensor of the list with the text its rows show in the sensor column ("7 - Câmara fria").
struct TSensorRelatorio {
    // Points into the list passed to SensoresPorNumero, so that list must outlive the hash; in
    // Consultar it is the local "sensores".
    const TRegistroSensor* registro = nullptr;
    QString rotulo;
};

// Each sensor of the list by its number as the readings table writes it; the first entry of a number wins.
QHash<QString, TSensorRelatorio> SensoresPorNumero(const QList<TRegistroSensor>& sensores) {
    QHash<QString, TSensorRelatorio> porNumero;
    for (const TRegistroSensor& s : sensores) {
        const QString numero = QString::number(s.Sensor);
        if (!porNumero.contains(numero)) {
            // The label is trimmed, so a sensor 7 with a blank name shows "7 -".
            porNumero.insert(numero, {&s, (numero + " - " + s.NomeSensor).trimmed()});
        }
    }
    return porNumero;
}

// How each report column is filled, worked out once per call from the statement's own columns.
struct TColunaLinha {
    enum class Origem {
        Sensor,
        Data,
        TempMin,
        TempMax,
        UmidMin,
        UmidMax,
        Evento,
        SensorEvento,
        Numero,
        Texto
    } origem;
    int campo;  // index in the statement's row, -1 when the statement has no such column
};

// Report columns are matched to the statement's columns by name; a column the statement lacks
// (TPEVENTO and SENSOREVENTO outside event reports) gets -1 and comes out null.
QList<TColunaLinha> PlanoLinha(const QSqlRecord& registro) {
    using O = TColunaLinha::Origem;
    static const QHash<QString, O> especiais = {
        {QStringLiteral("TERMOMETRO"), O::Sensor}, {QStringLiteral("DTGRAVACAO"), O::Data},
        {QStringLiteral("TEMPMIN"), O::TempMin},   {QStringLiteral("TEMPMAX"), O::TempMax},
        {QStringLiteral("UMIDMIN"), O::UmidMin},   {QStringLiteral("UMIDMAX"), O::UmidMax},
        {QStringLiteral("DSEVENTO"), O::Evento},   {QStringLiteral("SENSOREVENTO"), O::SensorEvento}};
    QList<TColunaLinha> plano;
    for (const TColunaRemota& c : TRelatorioTempUmid::Colunas()) {
        // Columns without special handling are copied as text if typed Texto, otherwise as
        // numbers, so TPEVENTO (Inteiro) becomes a double.
        const O padrao = c.tipo == TipoColuna::Texto ? O::Texto : O::Numero;
        plano.append({especiais.value(c.nome, padrao), registro.indexOf(c.nome)});
    }
    return plano;
}

// Events of the remote module (kinds 8 to 10) name it where the others name a sensor.
bool EventoDoModulo(const QVariant& tipo) {
    const int t = tipo.toInt();
    // Kinds 8, 9 and 10 inclusive.
    return t >= 8 && t <= 10;
}

QVariantList Linha(const QSqlQuery& consulta, const QList<TColunaLinha>& plano,
                   const QHash<QString, TSensorRelatorio>& sensores, int campoTipoEvento) {
    using O = TColunaLinha::Origem;
    const auto valor = [&consulta](int campo) { return campo < 0 ? QVariant() : consulta.value(campo); };
    // Position 1 is TERMOMETRO in every statement Instrucao builds. In event reports it is the
    // literal 0, so the limits come from a sensor numbered 0 when the list has one, otherwise from
    // the zeros below.
    const TRegistroSensor* sensor = sensores.value(consulta.value(1).toString().trimmed()).registro;
    QVariantList linha;
    linha.reserve(plano.size());
    for (const TColunaLinha& c : plano) {
        const QVariant v = valor(c.campo);
        switch (c.origem) {
            case O::Sensor: {
                const auto s = sensores.constFind(v.toString().trimmed());
                // An unknown number is shown as the raw value, not trimmed, unlike the event
                // sensor column.
                linha.append(s != sensores.cend() ? s->rotulo : v.toString());
                break;
            }
            case O::Data: {
                QDateTime dt = v.toDateTime();
                // Example: 10:15:30.250 becomes 10:15:30.
                if (dt.time().msec() != 0) {  // whole seconds, as the readings are written
                    dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
                }
                linha.append(dt);
                break;
            }
            case O::TempMin:
                // The statement selects 0 for every limit; the real limits are taken from the
                // sensor list instead.
                linha.append(sensor ? sensor->TemperaturaMinima : 0.0);
                break;
            case O::TempMax:
                linha.append(sensor ? sensor->TemperaturaMaxima : 0.0);
                break;
            case O::UmidMin:
                linha.append(sensor ? sensor->UmidadeMinima : 0.0);
                break;
            case O::UmidMax:
                linha.append(sensor ? sensor->UmidadeMaxima : 0.0);
                break;
            case O::Evento:
                // A non-empty but all-blank value such as "   " becomes " ", and null stays null.
                if (!v.isNull() && !v.toString().isEmpty() && v.toString().trimmed().isEmpty()) {
                    // The literal ' ' of the readings statements arrives padded to the connection's width.
                    linha.append(QStringLiteral(" "));
                } else {
                    linha.append(v.isNull() ? QVariant() : QVariant(v.toString()));
                }
                break;
            case O::SensorEvento: {
                if (v.isNull()) {
                    linha.append(QVariant());
                } else if (EventoDoModulo(valor(campoTipoEvento))) {
                    linha.append(QString::fromUtf8("Módulo remoto"));
                } else {
                    const auto s = sensores.constFind(v.toString().trimmed());
                    linha.append(s != sensores.cend() ? s->rotulo : v.toString().trimmed());
                }
                break;
            }
            case O::Numero:
                linha.append(v.isNull() ? QVariant() : QVariant(v.toDouble()));
                break;
            case O::Texto:
                linha.append(v.isNull() ? QVariant() : QVariant(v.toString()));
                break;
        }
    }
    return linha;
}

}  // namespace

QList<TColunaRemota> TRelatorioTempUmid::Colunas() {
    const auto real = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Real, 0, false};
    };
    // The order here is the report's column order and PlanoLinha follows it; the statements select
    // in a different order, which matters only for the positional read of TERMOMETRO in Linha.
    return {{QStringLiteral("DTGRAVACAO"), TipoColuna::DataHora, 0, false},
            {QStringLiteral("TERMOMETRO"), TipoColuna::Texto, 25, false},
            real("VALOR"),
            real("VALOR1"),
            {QStringLiteral("DSEVENTO"), TipoColuna::Texto, 1000, false},
            real("TEMPMIN"),
            real("TEMPMAX"),
            real("UMIDMIN"),
            real("UMIDMAX"),
            {QStringLiteral("TPEVENTO"), TipoColuna::Inteiro, 0, false},
            {QStringLiteral("SENSOREVENTO"), TipoColuna::Texto, 25, false}};
}

// 'E' reads EVENTO and 'R' reads both temperature and humidity. Any other kind reads one value:
// temperature for 'T', and humidity for anything else, so "G" with "U" or "E" gives humidity.
QString TRelatorioTempUmid::Instrucao(QChar tipoRel, QChar tipoLeitura) {
    const QStringList limites = {QStringLiteral("' ' as dsEvento,"),
                                 QStringLiteral("0 AS TEMPMIN, 0 AS TEMPMAX, 0 AS UMIDMIN, 0 AS UMIDMAX"),
                                 QStringLiteral("FROM temperatura_umidade"),
                                 QStringLiteral("WHERE TERMOMETRO = :Termometro")};
    QStringList linhas;
    // The event statement has no :Termometro, which is why Consultar binds the sensor only when
    // the kind is not 'E'.
    if (tipoRel == u'E') {
        linhas = {QStringLiteral("SELECT DTGRAVACAO DTGRAVACAO,0 AS TERMOMETRO, 0  as VALOR, 0 as VALOR1,"),
                  QStringLiteral("E.dsevento, E.TPEVENTO, E.TERMOMETRO AS SENSOREVENTO,"),
                  QStringLiteral("0 AS TEMPMIN, 0 AS TEMPMAX, 0 AS UMIDMIN, 0 AS UMIDMAX"),
                  QStringLiteral("FROM EVENTO E"),
                  QStringLiteral("WHERE E.tpEvento  in (1,2,3,4,5,6,7,8,9,10,11,12)"),
                  QStringLiteral("AND E.dtgravacao between :dtIni and :dtFin"),
                  QStringLiteral("ORDER BY DTGRAVACAO")};
    } else if (tipoRel == u'R') {
        linhas = QStringList{QStringLiteral(
                     "SELECT DTGRAVACAO,TERMOMETRO,TEMPERATURA as VALOR,UMIDADE as VALOR1,")} +
                 limites +
                 QStringList{QStringLiteral("AND TEMPERATURA IS NOT NULL"),
                             QStringLiteral("AND UMIDADE IS NOT NULL"),
                             QStringLiteral("AND DTGRAVACAO between :dtIni and :dtFin"),
                             QStringLiteral("ORDER BY DTGRAVACAO")};
    } else {
        const bool temperatura = tipoLeitura == u'T';
        linhas =
            QStringList{temperatura
                            ? QStringLiteral("SELECT DTGRAVACAO,TERMOMETRO,TEMPERATURA as VALOR,0 as VALOR1,")
                            : QStringLiteral("SELECT DTGRAVACAO,TERMOMETRO,UMIDADE as VALOR, 0 as VALOR1,")} +
            limites +
            QStringList{temperatura ? QStringLiteral("AND TEMPERATURA IS NOT NULL")
                                    : QStringLiteral("AND UMIDADE IS NOT NULL"),
                        QStringLiteral("AND DTGRAVACAO between :dtIni and :dtFin"),
                        QStringLiteral("ORDER BY DTGRAVACAO")};
    }
    return linhas.join(QStringLiteral("\r\n"));
}

std::optional<QDate> TRelatorioTempUmid::LerData(const QString& texto) {
    // Day and month take one or two digits and the year four, each separated by one character that
    // is neither digit nor space. "5-3-2024" reads as day 5, month 3; a date that matches but does
    // not exist, like 31/02, gives nullopt from isValid.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{1,2})[^\\d\\s](\\d{1,2})[^\\d\\s](\\d{4})\\s*$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate data(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

void TRelatorioTempUmid::Log(const QString& linha) noexcept {
    try {
        m_log.GravarLog(linha);
    } catch (...) {
        // The log itself failed: there is nowhere left to report it, and the caller must go on.
    }
}

// Checks run in order and the first failure stops the call. Only the first character of each kind
// is tested, so "Txyz" passes as 'T'. The separator and the date and time formats need only be
// non-empty.
void TRelatorioTempUmid::Verificar(const TArgumentosRelatorio& a) {
    const auto falhar = [&](const QString& linha) {
        Log(linha);
        throw ErroAbortado();
    };
    const QString o = QStringLiteral(" do objecto GetRELATORIO_TEMP_UMID ");
    const QString leituraInvalida = "Tipo de Leitura" + o + "invalido!";
    if (a.pstSeparadorDecimal.isEmpty())
        falhar("Separador Decima" + o + QStringLiteral("não informado!"));
    if (a.pstParamFormatDate.isEmpty())
        falhar("Shortdate" + o + QStringLiteral("não informado!"));
    if (a.pstParamFormatTime.isEmpty())
        falhar("FormatTime" + o + QStringLiteral("não informado!"));
    if (a.pstSensor.isEmpty())
        falhar("Nome do Sensor" + o + QStringLiteral("não selecionado!"));
    if (a.pstTipoLeitura.isEmpty())
        falhar(leituraInvalida);
    if (!QStringLiteral("ETU").contains(a.pstTipoLeitura.at(0)))
        falhar("Tipo de Leitura" + o + "so pode ser T ou U!");
    if (a.pstTipoRel.isEmpty())
        falhar(leituraInvalida);
    if (!QStringLiteral("RGE").contains(a.pstTipoRel.at(0)))
        falhar("Tipo de Relatorio" + o + "so pode ser R,G ou E!");
    if (a.pstDtInicio.isEmpty())
        falhar("Data Inicio" + o + "invalido!");
    if (a.pstDtFinal.isEmpty())
        falhar("Data Final" + o + "invalido!");
}

bool TRelatorioTempUmid::Consultar(const TArgumentosRelatorio& a,
                                   const std::function<void(QVariantList&&)>& saida) {
    // Taken before the arguments are checked, so even a call refused at once waits for any report
    // already running.
    std::scoped_lock vez(g_travaRelatorio);
    // Tells in the log how far the call got; it changes once, just before the dates are read.
    QString fase = QStringLiteral("Inicio ");
    try {
        Verificar(a);
        const QChar tipoRel = a.pstTipoRel.at(0);
        const QString sql = Instrucao(tipoRel, a.pstTipoLeitura.at(0));
        fase = "antes decoddate " + a.pstDtInicio;
        const auto inicio = LerData(a.pstDtInicio);
        const auto fim = LerData(a.pstDtFinal);
        if (!inicio || !fim) {
            // The start date is named when it fails, even if the end date fails too.
            throw std::runtime_error(
                ("'" + (inicio ? a.pstDtFinal : a.pstDtInicio) + QStringLiteral("' não é uma data válida"))
                    .toStdString());
        }
        if (PeriodoRelatorio::Excede(*inicio, *fim)) {
            const QString texto = PeriodoRelatorio::TextoExcesso(*inicio, *fim);
            Log("GetRELATORIO_TEMP_UMID " + fase + " " + texto);
            // Logged here, then passed through the handlers below so the caller answers a JSON-RPC
            // error with this code and text.
            throw TRecusaMetodo(ProtocoloRemoto::kErroArgumentos, texto);
        }
        TVinculoServico::TUso uso(m_vinculo);
        IServicoRemoto& s = uso.Servico();
        std::optional<QSqlQuery> consulta;
        // At most two attempts: an error that is not a lost connection throws at once, and a lost
        // connection on the second attempt throws too.
        for (int tentativa = 1;; ++tentativa) {
            QSqlDatabase banco = s.ConexaoLeituras();
            consulta.emplace(banco);
            consulta->setForwardOnly(true);  // rows go straight out, not into a cache first
            bool ok = consulta->prepare(sql);
            if (ok) {
                if (tipoRel != u'E') {
                    consulta->bindValue(QStringLiteral(":Termometro"), a.pstSensor);
                }
                // Whole days are bound: from 00:00:00 of the start day to 23:59:59 of the end day,
                // so start equal to end covers one day.
                consulta->bindValue(QStringLiteral(":dtIni"), QDateTime(*inicio, QTime(0, 0, 0)));
                consulta->bindValue(QStringLiteral(":dtFin"), QDateTime(*fim, QTime(23, 59, 59)));
                ok = consulta->exec();
            }
            if (ok) {
                break;
            }
            const QSqlError erro = consulta->lastError();
            // The query is dropped before the connection is closed below, so no query is left on a
            // closed connection when the loop opens a new one.
            consulta.reset();
            if (!TConexaoBanco::ConexaoPerdida(erro)) {
                throw std::runtime_error(erro.text().toStdString());
            }
            // This thread's connection was left on a server that went away (or was restarted): closed, so
            // that the next use opens a new one; a read is safely asked once more.
            banco.close();
            if (tentativa == 2) {
                throw std::runtime_error(erro.text().toStdString());
            }
        }
        // The list is read after the statement has run; "sensores" must stay alive while
        // "porNumero" points into it.
        const QList<TRegistroSensor> sensores = s.ListaSensores();
        const QHash<QString, TSensorRelatorio> porNumero = SensoresPorNumero(sensores);
        const QList<TColunaLinha> plano = PlanoLinha(consulta->record());
        // This is -1 for the list and graph statements, which select no TPEVENTO.
        const int campoTipoEvento = consulta->record().indexOf(QStringLiteral("TPEVENTO"));
        while (consulta->next()) {
            // Each row goes to the consumer as soon as it is read, while the lock is still held.
            saida(Linha(*consulta, plano, porNumero, campoTipoEvento));
        }
        return true;
    } catch (const TRecusaMetodo&) {
        throw;
    } catch (const std::exception& e) {
        Log("GetRELATORIO_TEMP_UMID " + fase + " " + ManipuladorExcecao::MensagemDe(e));
    }
    return false;
}

std::optional<TTabelaRemota> TRelatorioTempUmid::Executar(const TArgumentosRelatorio& a) {
    TTabelaRemota teRel(Colunas());
    // Every row is collected in one table; on failure the partly filled table is dropped.
    if (!Consultar(a, [&teRel](QVariantList&& linha) { teRel.AdicionarLinha(std::move(linha)); })) {
        return std::nullopt;
    }
    return teRel;
}

std::optional<QByteArray> TRelatorioTempUmid::ExecutarJson(const TArgumentosRelatorio& a) {
    TTextoTabelaJson texto(Colunas());
    if (!Consultar(a, [&texto](QVariantList&& linha) { texto.AdicionarLinha(std::move(linha)); })) {
        return std::nullopt;
    }
    // The JSON text is closed only after every row was written without failure.
    return texto.Concluir();
}

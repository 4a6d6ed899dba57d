/*
 * Keeps the readings table (TeTemperatura) and the grid copy that clients read (teGridTemp) under
 * one mutex, with the grid busy flag as a second, waitable guard on every change or copy of the
 * grid. Reconstruir builds one row per sensor number and raises the generation; AtualizarLeitura
 * writes one sensor's answer and mirrors that row into the grid; GravarFlags writes range flags
 * back only when no rebuild came after the caller's Copiar. Each grid path takes the flag before
 * the mutex and never waits for the flag while holding the mutex.
 */
#include "TabelaLeituras.h"

#include "FaixaLeitura.h"
#include "UntConfigIni.h"
#include "UntConst.h"

namespace {

// The first match wins, unlike TRodizioSensores::Procurar, which keeps the last. The pointer
// points into teSensor and is valid only while that list stays unchanged.
const TRegistroSensor* ProcurarSensor(const QList<TRegistroSensor>& teSensor, int n) {
    for (const TRegistroSensor& s : teSensor) {
        if (s.Sensor == n) {
            return &s;
        }
    }
    return nullptr;
}

QString LinhaLogConfiguracao(const TLinhaLeitura& l, const QString& ip, const QString& porta) {
    using FaixaLeitura::TextoNumero;
    return "Configurando nome do Sensor " + l.NomeSensor.trimmed() + " IP " + ip + " Porta " + porta +
           " temperatura Minima " + TextoNumero(l.TemperaturaMinima) +
           QStringLiteral(" temperatura Máxima ") + TextoNumero(l.TemperaturaMaxima) +
           " temperatura Minima Inferior " + TextoNumero(l.TemperaturaMinimaInferior) +
           " temperatura Minima Superior " + TextoNumero(l.TemperaturaMinimaSuperior) +
           " temperatura Maxima Inferior " + TextoNumero(l.TemperaturaMaximaInferior) +
           " temperatura Maxima Superior " + TextoNumero(l.TemperaturaMaximaSuperior) + " umidade Minima " +
           TextoNumero(l.UmidadeMinima) + QStringLiteral(" umidade Máxima ") + TextoNumero(l.UmidadeMaxima) +
           " umidade Minima Inferior " + TextoNumero(l.UmidadeMinimaInferior) + " umidade Minima Superior " +
           TextoNumero(l.UmidadeMinimaSuperior) + " umidade Maxima Inferior " +
           TextoNumero(l.UmidadeMaximaInferior) + " umidade Maxima Superior " +
           TextoNumero(l.UmidadeMaximaSuperior);
}

// A value text, or the failure sentinel with "Falha no sensor" when the sensor could not give one.
void AplicarValor(QString& valor, QString& mostrar, const QString& lido, bool falha) {
    // Both texts are set on either path: a failure writes kValorSemSensor as the value and
    // kTextoFalhaSensor as the shown text.
    valor = falha ? QLatin1String(UntConst::kValorSemSensor) : lido;
    mostrar = falha ? QLatin1String(UntConst::kTextoFalhaSensor) : lido;
}

// The texts as the log shows them: a control character from the device becomes "?", so that an answer
// can neither break a log line nor forge one.
QString TextoLog(QString texto) {
    for (QChar& c : texto) {
        // Replaces C0 controls, among them CR, LF and tab, and also DEL; characters from 0x80 up
        // pass unchanged.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char('?');
        }
    }
    return texto;
}

QString LinhaLeituraInvalida(int sensor, const QString& temperatura, const QString& umidade) {
    return QStringLiteral("Leitura inválida no Sensor: ") + QString::number(sensor) +
           " tratada como falha do sensor - Dados Temperatura: " + TextoLog(temperatura) +
           " - Dados Umidade: " + TextoLog(umidade);
}

// Matches on the Termometro text, so the same search serves reading rows and grid rows; returns -1
// when nothing matches.
template <typename Linha>
qsizetype IndiceDoSensor(const QList<Linha>& linhas, const QString& termometro) {
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas[i].Termometro == termometro) {
            return i;
        }
    }
    return -1;
}

}  // namespace

TTabelaLeituras::TTabelaLeituras(TConfigIni& log) : m_log(log) {}

QList<TLinhaLeitura> TTabelaLeituras::MontarLinhas(const QList<TRegistroSensor>& teSensor, int quantidade,
                                                   QStringList& linhasLog) const {
    QList<TLinhaLeitura> linhas;
    // With sensor 1 configured and sensor 2 not, row 2 gets sensor 1's limits; a first sensor
    // without a row gets all zeros.
    double tMin = 0, tMax = 0, uMin = 0, uMax = 0;  // a sensor without data repeats the one before
    for (int n = 1; n <= quantidade; ++n) {
        const TRegistroSensor* sensor = ProcurarSensor(teSensor, n);
        TLinhaLeitura l;
        l.Termometro = QString::number(n);
        // Names are cut to 20 characters, and a sensor without a row is named by its number.
        l.NomeSensor = sensor ? sensor->NomeSensor.left(20) : QString::number(n);
        l.Temperatura = l.Umidade = QLatin1String(UntConst::kValorSemLeitura);
        l.TemperaturaMostrar = l.UmidadeMostrar = QLatin1String(UntConst::kTextoSemSensor);
        if (sensor) {
            l.Endereco = sensor->IP + QLatin1Char(':') + QString::number(sensor->Porta);
            tMin = sensor->TemperaturaMinima;
            tMax = sensor->TemperaturaMaxima;
            uMin = sensor->UmidadeMinima;
            uMax = sensor->UmidadeMaxima;
        }
        FaixaLeitura::DefinirLimites(l, tMin, tMax, uMin, uMax);
        linhasLog << LinhaLogConfiguracao(l, sensor ? sensor->IP : QString(),
                                          sensor ? QString::number(sensor->Porta) : QString());
        linhas << l;
    }
    return linhas;
}

TLinhaGrade TTabelaLeituras::LinhaGrade(const TLinhaLeitura& l) {
    return TLinhaGrade{l.Termometro,        l.Temperatura,       l.TemperaturaMostrar, l.Umidade,
                       l.UmidadeMostrar,    l.ForaFaixa,         l.ForaFaixaUmidade,   l.NomeSensor,
                       l.TemperaturaMinima, l.TemperaturaMaxima, l.UmidadeMinima,      l.UmidadeMaxima};
}

void TTabelaLeituras::Reconstruir(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) {
    QStringList linhasLog;
    // Rows and log lines are built before any lock is taken, so writing the log never holds the
    // mutex or the flag.
    const QList<TLinhaLeitura> linhas = MontarLinhas(teSensor, tinQtdeSensor, linhasLog);
    for (const QString& linha : linhasLog) {
        m_log.GravarLog(linha);
    }
    m_log.GravarLog(QStringLiteral("Criando DataSet auxliar(teTemp) para Leitura temperaturas"));
    {
        // Rows and grid change together, so no reader ever sees one without the other.
        std::unique_lock trava(m_mutex);
        // The limit is read under the mutex, and the mutex is released before waiting for the
        // flag, so Copiar and Quantidade are not blocked for the whole wait. It is taken again
        // once the wait ends.
        const auto limite = m_limiteEscrita;
        trava.unlock();
        // Tomada is not checked here: once the wait ends, the rows and the grid are replaced
        // whether or not the flag was won.
        TPosseGrade posse(m_gradeOcupada, limite);
        trava.lock();
        TeTemperatura = linhas;
        // The new generation makes GravarFlags drop flags that were computed on the rows this call
        // just replaced.
        ++m_geracao;
        teGridTemp.clear();
        for (const TLinhaLeitura& l : TeTemperatura) {
            teGridTemp << LinhaGrade(l);
        }
    }
    m_log.GravarLog(QStringLiteral("Finalizando criação DataSet auxliar(teTemp) para Leitura temperaturas"));
}

void TTabelaLeituras::RecriarGrade() {
    // Uses the same order as Reconstruir: read the limit under the mutex, wait for the flag
    // without the mutex, then lock again to rebuild.
    std::unique_lock trava(m_mutex);
    const auto limite = m_limiteEscrita;
    trava.unlock();
    // A rebuild is never skipped: a grid left from an older configuration would show the wrong sensors.
    TPosseGrade posse(m_gradeOcupada, limite);
    trava.lock();
    teGridTemp.clear();
    for (const TLinhaLeitura& l : TeTemperatura) {
        teGridTemp << LinhaGrade(l);
    }
}

void TTabelaLeituras::AtualizarLeitura(int sensor, const QString& sinal, const QString& temperatura,
                                       const QString& umidade, bool semLeitorTemperatura,
                                       bool semLeitorUmidade) {
    QString linhaInvalida;
    {
        std::scoped_lock trava(m_mutex);
        // A sensor number with no row changes nothing here, but AtualizarGrade still runs below
        // and logs the mismatch.
        const qsizetype i = IndiceDoSensor(TeTemperatura, QString::number(sensor));
        if (i >= 0) {
            TLinhaLeitura& l = TeTemperatura[i];
            // "A" and "B" replace both values whatever was read: "A" with the sensor-failure
            // sentinel, "B" with the not-monitored one.
            if (sinal == QLatin1String("A")) {
                l.Temperatura = l.Umidade = QLatin1String(UntConst::kValorSemSensor);
                l.TemperaturaMostrar = l.UmidadeMostrar = QLatin1String(UntConst::kTextoSemSensor);
            } else if (sinal == QLatin1String("B")) {
                l.Temperatura = l.Umidade = QLatin1String(UntConst::kValorNaoMonitorado);
                l.TemperaturaMostrar = l.UmidadeMostrar = QString::fromUtf8(UntConst::kTextoNaoMonitorado);
            } else {
                // A value that is not a number (a garbled digit) counts as the sensor's failure.
                const bool temperaturaInvalida =
                    !semLeitorTemperatura && !FaixaLeitura::ValorLeitura(temperatura).has_value();
                const bool umidadeInvalida =
                    !semLeitorUmidade && !FaixaLeitura::ValorLeitura(umidade).has_value();
                AplicarValor(l.Temperatura, l.TemperaturaMostrar, temperatura,
                             semLeitorTemperatura || temperaturaInvalida);
                AplicarValor(l.Umidade, l.UmidadeMostrar, umidade, semLeitorUmidade || umidadeInvalida);
                if (temperaturaInvalida || umidadeInvalida) {
                    // The line is built under the lock but written after the lock is released, at
                    // the check below.
                    linhaInvalida = LinhaLeituraInvalida(sensor, temperatura, umidade);
                }
            }
        }
    }
    if (!linhaInvalida.isEmpty()) {
        m_log.GravarLog(linhaInvalida);
    }
    AtualizarGrade(sensor);
}

void TTabelaLeituras::AtualizarGrade(int sensor) {
    std::unique_lock trava(m_mutex);
    const auto limite = m_limiteEscrita;
    trava.unlock();
    TPosseGrade posse(m_gradeOcupada, limite);
    if (!posse.Tomada()) {
        return;  // busy for too long: this read reaches the grid with the next one
    }
    const QString termometro = QString::number(sensor);
    trava.lock();
    const qsizetype g = IndiceDoSensor(teGridTemp, termometro);
    const qsizetype t = IndiceDoSensor(TeTemperatura, termometro);
    // Both indices are looked up again by text under the lock, because a rebuild may have replaced
    // the rows since AtualizarLeitura released the mutex.
    if (g >= 0 && t >= 0) {
        teGridTemp[g] = LinhaGrade(TeTemperatura[t]);
        return;
    }
    // The mutex is released before logging, the same as in the other writers.
    trava.unlock();
    m_log.GravarLog("Erro ao atualizar tabela teGridTemp no sensor: " + termometro);
}

QList<TLinhaGrade> TTabelaLeituras::CopiarGrade(std::chrono::milliseconds limite) const {
    // The flag is taken before the mutex, in the same order as the writers. The call raises when
    // the flag stays taken past "limite", instead of returning a stale or empty grid.
    TPosseGrade posse(m_gradeOcupada, limite);
    if (!posse.Tomada()) {
        throw std::runtime_error("Não foi possivel ler dados da Temperatura");
    }
    std::scoped_lock trava(m_mutex);
    return teGridTemp;
}

QList<TLinhaLeitura> TTabelaLeituras::Copiar(quint64* geracao) const {
    std::scoped_lock trava(m_mutex);
    // The generation is read under the same lock as the rows, so the pair matches when it is later
    // passed to GravarFlags.
    if (geracao) {
        *geracao = m_geracao;
    }
    return TeTemperatura;
}

std::optional<QString> TTabelaLeituras::TemperaturaMostrar(int sensor) const {
    const QString termometro = QString::number(sensor);
    std::scoped_lock trava(m_mutex);
    // Returns the first row with that Termometro, or nullopt for a sensor the table does not hold.
    for (const TLinhaLeitura& linha : TeTemperatura) {
        if (linha.Termometro == termometro) {
            return linha.TemperaturaMostrar;
        }
    }
    return std::nullopt;
}

int TTabelaLeituras::Quantidade() const {
    std::scoped_lock trava(m_mutex);
    return static_cast<int>(TeTemperatura.size());
}

void TTabelaLeituras::AtualizarFlags(bool alertarUmidade) {
    std::scoped_lock trava(m_mutex);
    for (TLinhaLeitura& l : TeTemperatura) {
        FaixaLeitura::AtualizarFlags(l, alertarUmidade);
    }
}

void TTabelaLeituras::GravarFlags(const QList<TLinhaLeitura>& linhas, quint64 geracao) {
    std::scoped_lock trava(m_mutex);
    // A caller that copied at generation 5 while a Reconstruir moved the count to 6 has its flags
    // dropped here.
    if (geracao != m_geracao) {
        return;  // a configuration load rebuilt the rows: their flags start again at "N"
    }
    // Only the two flag fields are copied back, so values written by AtualizarLeitura since the
    // copy are kept; rows no longer in the table are skipped.
    for (const TLinhaLeitura& origem : linhas) {
        const qsizetype i = IndiceDoSensor(TeTemperatura, origem.Termometro);
        if (i >= 0) {
            TeTemperatura[i].ForaFaixa = origem.ForaFaixa;
            TeTemperatura[i].ForaFaixaUmidade = origem.ForaFaixaUmidade;
        }
    }
}

void TTabelaLeituras::SetLimiteEscrita(std::chrono::milliseconds limite) {
    std::scoped_lock trava(m_mutex);
    // The new limit applies to waits that start later; a writer already waiting keeps the limit it
    // read.
    m_limiteEscrita = limite;
}

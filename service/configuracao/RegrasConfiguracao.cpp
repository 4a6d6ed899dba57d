/*
 * Turns stored configuration text into the values the service uses: on/off flags, integers with or
 * without a default, mail modes, the time format, the split default message and the sensor list.
 * Integer parsing trims the text first and fails on anything else. The required-integer and sensor
 * rules raise std::invalid_argument naming the key or section, while InteiroOu and the mode
 * mappings fall back without raising.
 */
#include "RegrasConfiguracao.h"

#include <stdexcept>

#include <QMap>

#include "UntConst.h"

namespace {

bool Inteiro(const QString& valor, int* resultado) {
    bool ok = false;
    *resultado = valor.trimmed().toInt(&ok);
    return ok;
}

[[noreturn]] void NaoEhInteiro(const QString& chave, const QString& valor) {
    throw std::invalid_argument(
        QStringLiteral("'%1' não é um valor inteiro válido para %2").arg(valor, chave).toStdString());
}

}  // namespace

namespace RegrasConfiguracao {

bool Ligado(const QString& valor) {
    // Only an exact match counts, so "sim" or "SIM " is off.
    return valor == QLatin1String("SIM");
}

int InteiroOu(const QString& valor, int padrao) {
    int resultado = 0;
    return Inteiro(valor, &resultado) ? resultado : padrao;
}

int IntervaloReenvio(const QString& chave, const QString& valor) {
    if (valor.trimmed().isEmpty()) {
        // A blank interval means 1; any other text must be an integer or this raises.
        return 1;
    }
    return InteiroObrigatorio(chave, valor);
}

int InteiroObrigatorio(const QString& chave, const QString& valor) {
    int resultado = 0;
    if (!Inteiro(valor, &resultado)) {
        NaoEhInteiro(chave, valor);
    }
    return resultado;
}

int ModoSsl(const QString& valor) {
    // Any other text, including the default "Desligado", gives 0.
    if (valor == QStringLiteral("Conexão SSL")) {
        return 1;
    }
    if (valor == QLatin1String("SMTP com TLS")) {
        return 2;
    }
    return 0;
}

int TipoServidorEmail(const QString& valor) {
    return valor == QLatin1String("Microsoft Exchange") ? 1 : 0;
}

QString PadraoHoraMinuto(const QString& horaMinutoPadrao) {
    // Any other text, including the default "24 H", gives "hh:nn".
    return horaMinutoPadrao == QLatin1String("12 H") ? QStringLiteral("hh:nn am/pm")
                                                     : QStringLiteral("hh:nn");
}

QStringList DividirMensagemPadrao(const QString& valor) {
    // Blank text gives one empty line. Otherwise only text closed by '#' becomes a line, so "A#B#"
    // gives "A" and "B".
    const qsizetype tamanho = valor.trimmed().size();
    if (tamanho == 0) {
        return {QString()};
    }
    QStringList linhas;
    QString linha;
    for (qsizetype i = 0; i < tamanho; ++i) {
        if (valor[i] == '#') {
            linhas << linha;
            linha.clear();
        } else {
            linha += valor[i];
        }
    }
    return linhas;
}

int NumeroSecaoSensor(const QString& secao) {
    int numero = 0;
    // Reads up to ten characters after "SENSOR", so "SENSOR12" gives 12 and "SENSORX" raises.
    if (!Inteiro(secao.mid(6, 10), &numero)) {
        throw std::invalid_argument(
            QStringLiteral("a seção %1 não tem um número de sensor válido").arg(secao).toStdString());
    }
    return numero;
}

TSensoresCarregados SensoresPorNumero(const QList<TRegistroSensor>& linhas) {
    QMap<int, TRegistroSensor> porNumero;
    TSensoresCarregados r;
    for (const TRegistroSensor& linha : linhas) {
        if (linha.Sensor < 1 || linha.Sensor > UntConst::kMaximoSensores) {
            r.avisos << QStringLiteral("Sensor %1 da tabela SENSOR ignorado: o número deve ser de 1 a %2")
                            .arg(linha.Sensor)
                            .arg(UntConst::kMaximoSensores);
            continue;
        }
        // A repeated number keeps the later row.
        porNumero.insert(linha.Sensor, linha);
    }
    // The count is the highest number kept, not the number of rows. E.g. rows 1, 3 and 0 give a
    // warning for 0, a count of 3, a warning that 2 is missing, and teSensor holding 1 then 3 in
    // number order.
    r.quantidade = porNumero.isEmpty() ? 0 : porNumero.lastKey();
    for (int n = 1; n < r.quantidade; ++n) {
        if (!porNumero.contains(n)) {
            r.avisos << QStringLiteral("Sensor %1 ausente na tabela SENSOR: não será monitorado").arg(n);
        }
    }
    r.teSensor = porNumero.values();
    return r;
}

}  // namespace RegrasConfiguracao

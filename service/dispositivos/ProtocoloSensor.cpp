/*
 * Judges complete sensor answers and turns their bytes into trace text. AvaliarResposta decides
 * success and may swap in the failure text, TextoTrace builds on TextoSeteBits, and PrefixoTrace
 * starts each trace line.
 */
#include "ProtocoloSensor.h"

const QByteArray TProtocoloSensor::kFalhaNoSensor = QByteArrayLiteral("Falha no Sensor");
const QString TProtocoloSensor::kTraceErroConexao = QStringLiteral("Erro de conexao (timeout conexão)");
const QString TProtocoloSensor::kTraceErroLeitura =
    QStringLiteral("Erro de leitura (timeout leitura) Valor:");

TProtocoloSensor::TAvaliacao TProtocoloSensor::AvaliarResposta(const QByteArray& bytes) {
    TAvaliacao avaliacao;
    avaliacao.Sucesso = !bytes.isEmpty() && bytes.at(0) == 'A';
    avaliacao.Resposta = bytes;
    // A third byte of 0x80 or above replaces the answer with kFalhaNoSensor, whatever the first
    // byte is, while Sucesso still depends on the first byte alone; an answer shorter than three
    // bytes keeps its own bytes.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes.at(2)) >= 0x80) {
        avaliacao.Resposta = kFalhaNoSensor;
    }
    return avaliacao;
}

QString TProtocoloSensor::TextoSeteBits(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto.append(b >= 0x80 ? QLatin1Char('?') : QLatin1Char(static_cast<char>(b)));
    }
    return texto;
}

QString TProtocoloSensor::TextoTrace(const QByteArray& bytes) {
    QString texto = TextoSeteBits(bytes);
    for (QChar& c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char('?');
        }
    }
    return texto;
}

QString TProtocoloSensor::PrefixoTrace(int sensor, const QString& ip) {
    return QStringLiteral("Sensor") + QString::number(sensor) + QStringLiteral(" - Ip ") + ip +
           QStringLiteral(" - ");
}

#pragma once

#include <QByteArray>
#include <QString>

// The sensor's side of the wire, as pure functions: the one-byte request "a", the ten-byte answer, how a
// complete answer is judged, and the texts the trace shows. A sensor answers
// "A", sign, three temperature digits, a check byte, three humidity digits, a check byte; the check bytes
// are not verified. Bytes are read as 7-bit text: a byte of 0x80 or above never equals a digit.
class TProtocoloSensor {
  public:
    static constexpr char kPedido = 'a';
    static constexpr qsizetype kTamanhoResposta = 10;
    // The answer that stands for a probe failure (third byte 0x80 or above).
    static const QByteArray kFalhaNoSensor;  // "Falha no Sensor"
    static const QString kTraceErroConexao;  // "Erro de conexao (timeout conexão)"
    static const QString kTraceErroLeitura;  // "Erro de leitura (timeout leitura) Valor:"

    struct TAvaliacao {
        bool Sucesso = false;  // first byte is "A"
        QByteArray Resposta;   // the answer to decode: the bytes, or kFalhaNoSensor
    };

    // Judges a complete answer (all ten bytes arrived).
    static TAvaliacao AvaliarResposta(const QByteArray& bytes);
    // One character per byte; bytes of 0x80 and above become "?".
    static QString TextoSeteBits(const QByteArray& bytes);
    // An answer as the trace shows it: the 7-bit text with control characters written as "?", so that a
    // device cannot break a trace line or forge one.
    static QString TextoTrace(const QByteArray& bytes);
    // "Sensor" + n + " - Ip " + ip + " - "
    static QString PrefixoTrace(int sensor, const QString& ip);
};

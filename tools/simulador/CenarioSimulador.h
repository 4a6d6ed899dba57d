#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "ComportamentoDispositivo.h"
#include "ValorSimulado.h"

struct TCenarioSensor {
    int Numero = 0;    // 1 to 30
    QString Endereco;  // empty: rede + "." + (Numero + 1)
    TValorSimulado Temperatura = TValorSimulado::Fixo(22.0);
    TValorSimulado Umidade = TValorSimulado::Fixo(50.0);
    TComportamento Comportamento = TComportamento::Normal;
    int AtrasoMs = 1500;  // for "lento"
    QByteArray Resposta;  // raw answer to every request instead of the reading; empty: the reading
};

struct TCenarioDiscador {
    bool Presente = false;
    QString Endereco;  // empty: rede + ".1"
    TComportamento Comportamento = TComportamento::Normal;
    int AtrasoMs = 1500;
    QByteArray Resposta;  // fixed answer to every command; empty: "P2220" / "P4440"
};

struct TCenarioModulo {
    bool Presente = false;
    QString Endereco;  // empty: rede + ".1"
    QByteArray Entradas = "00";
    TComportamento Comportamento = TComportamento::Normal;
    int AtrasoMs = 1500;
};

// A scenario file of the simulator (JSON), checked in full: unknown keys, unknown behaviours, bad numbers
// and repeated sensors are errors with a text that names the place.
//
//   {"rede": "127.0.0",                       (or "auto": a free 127.a.b block chosen at start)
//    "sensores": [{"numero": 1, "temperatura": 22.5, "umidade": 60,
//                  "comportamento": "normal", "atraso_ms": 1500, "endereco": "127.0.0.2",
//                  "resposta": "A+235\\x00610\\x00"}],        (raw answer, escapes as TextoBytes)
//    "discador": {"comportamento": "normal", "resposta": "P2220", "endereco": "127.0.0.1"},
//    "modulo": {"entradas": "00", "comportamento": "normal", "endereco": "127.0.0.1"}}
class TCenarioSimulador {
  public:
    static std::optional<TCenarioSimulador> Ler(const QByteArray& json, QString* erro);
    // A dotted IPv4 address of four groups, or an IPv6 address.
    static bool EnderecoValido(const QString& texto);

    QString Rede = QStringLiteral("127.0.0");  // three groups
    bool RedeAutomatica = false;
    QList<TCenarioSensor> Sensores;
    TCenarioDiscador Discador;
    TCenarioModulo Modulo;
};

#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "EntradaModuloRemoto.h"
#include "LinhaLeitura.h"

// Words the alerts of one cycle: from the readings rows (plain range test) or from the remote module's
// inputs, into a channel's three parallel lists (sentence, sensor number, event text). Pure functions.
//
//   ComposicaoAlerta::TListas listas{ttyMensagem, ttySensorMensagem, ttyMensagemEvento};
//   ComposicaoAlerta::ComporSensores(linhas, {sep, "Enviado e-mail: Sensor ", final, umidade}, listas);
namespace ComposicaoAlerta {

inline constexpr const char* kFinalTemperaturaExtenso = " graus Celsius de temperatura.";
inline constexpr const char* kFinalTemperaturaGraus = "ºC de temperatura.";
inline constexpr const char* kFinalTemperaturaSms = " graus Celsius de temperatura. ";
inline constexpr const char* kFinalUmidade = "% de umidade relativa.";
inline constexpr const char* kInicioEventoEmail = "Enviado e-mail: Sensor ";
inline constexpr const char* kInicioEventoSms = "Enviado SMS: Sensor ";
inline constexpr const char* kInicioEventoDiscador = "Discador ativado: Sensor ";

// The three lists of one channel, filled side by side.
struct TListas {
    QStringList& mensagens;
    QStringList& sensores;
    QStringList& eventos;
    void Limpar();
};

struct TOpcoes {
    QChar separador;             // decimal separator of the numbers in the sentences
    QString inicioEvento;        // kInicioEventoEmail, kInicioEventoSms, kInicioEventoDiscador
    QString finalTemperatura;    // one of the kFinalTemperatura texts
    bool alertarUmidade = true;  // ALERTARUMIDADE
};

// The temperature ending of e-mail and dialer sentences.
QString FinalTemperatura(bool tboGrauTempExtenso);

// Appends one temperature (or humidity) alert of a row: sensor number, "Sensor " + name + " atingiu " +
// number + ending, and the event text with the channel's own beginning.
void AdicionarTemperatura(const TLinhaLeitura& linha, const TOpcoes& opcoes, TListas& listas);
void AdicionarUmidade(const TLinhaLeitura& linha, const TOpcoes& opcoes, TListas& listas);

// Clears the lists and walks the rows in order: temperature then humidity of each row, each when it is
// a number (FaixaLeitura::ValorLeitura: no sentinel, nothing garbled) out of range for the plain test.
void ComporSensores(const QList<TLinhaLeitura>& linhas, const TOpcoes& opcoes, TListas& listas);

// The alarm key of each entry ComporSensores adds, in the same order ("T<n>" temperature, "U<n>"
// humidity; ChaveAlarme).
QStringList ChavesSensores(const QList<TLinhaLeitura>& linhas, bool alertarUmidade);

// "O Modulo Remoto: " + name + " foi ativada!" for each activated input, S1 before S2.
QStringList FrasesModuloRemoto(const TEntradasModuloRemoto& modulo, const QString& nomeS1,
                               const QString& nomeS2);
// The alarm key of each sentence FrasesModuloRemoto gives ("M1", "M2").
QStringList ChavesModuloRemoto(const TEntradasModuloRemoto& modulo);
// Clears the lists; with an activated input: one sensor entry "1" and each sentence as message and
// event text.
void ComporModuloRemoto(const TEntradasModuloRemoto& modulo, const QString& nomeS1, const QString& nomeS2,
                        TListas& listas);

}  // namespace ComposicaoAlerta

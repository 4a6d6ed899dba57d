/*
 * Keeps the remote module's two input states from the last read and derives the display texts from
 * them. ReceberDadosModuloRemoto classifies an answer, SetarDadosProtocoloModuloRemoto writes all
 * six fields at once, and the getters and Entradas read them back. The found flags choose between
 * the " - Repouso" and " - Não Localizado" texts, while the colours are stored on their own.
 */
#include "EstadoModuloRemoto.h"

#include "ProtocoloSensor.h"

namespace {

// Reads byte i as a decimal digit; an index past the end or a non-digit byte gives 0, so a short
// or garbled answer still yields a state. Example: the answer "1x" gives S1 = 1 and S2 = 0.
int Digito(const QByteArray& bytes, qsizetype i) {
    if (i >= bytes.size()) {
        return 0;
    }
    const char c = bytes.at(i);
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

}  // namespace

const QString TEstadoModuloRemoto::kCorLocalizado = QStringLiteral("clBlue");
const QString TEstadoModuloRemoto::kCorNaoLocalizado = QStringLiteral("clRed");
const QString TEstadoModuloRemoto::kTextoRepouso = QStringLiteral(" - Repouso");
const QString TEstadoModuloRemoto::kTextoNaoLocalizado = QStringLiteral(" - Não Localizado");

void TEstadoModuloRemoto::ZerarProtocoloModuloRemoto() {
    SetarDadosProtocoloModuloRemoto(0, 0, kCorNaoLocalizado, kCorNaoLocalizado, false, false);
}

void TEstadoModuloRemoto::ReceberDadosModuloRemoto(const QByteArray& resposta) {
    // The special answers still set found to true, unlike ZerarProtocoloModuloRemoto, so the
    // status text stays empty while the colour turns red.
    const bool especial = resposta.isEmpty() || resposta == QByteArray(1, '\0') ||
                          resposta == QByteArray(1, '\xFF') || resposta == TProtocoloSensor::kFalhaNoSensor;
    if (!especial) {
        SetarDadosProtocoloModuloRemoto(Digito(resposta, 0), Digito(resposta, 1), kCorLocalizado,
                                        kCorLocalizado, true, true);
    } else {
        SetarDadosProtocoloModuloRemoto(0, 0, kCorNaoLocalizado, kCorNaoLocalizado, true, true);
    }
}

void TEstadoModuloRemoto::SetarDadosProtocoloModuloRemoto(int s1, int s2, const QString& corS1,
                                                          const QString& corS2, bool localizadoS1,
                                                          bool localizadoS2) {
    tinVlrModuloEntradaS1 = s1;
    tinvlrModuloEntradaS2 = s2;
    tstCorModuloEntradaS1 = corS1;
    tstCorModuloEntradaS2 = corS2;
    tboModuloEntradaLocalizS1 = localizadoS1;
    tboModuloEntradaLocalizS2 = localizadoS2;
}

TEntradasModuloRemoto TEstadoModuloRemoto::Entradas() const {
    TEntradasModuloRemoto entradas;
    entradas.S1 = {RetornaModuloRemotoS1(), tstCorModuloEntradaS1, tboModuloEntradaLocalizS1};
    entradas.S2 = {RetornaModuloRemotoS2(), tstCorModuloEntradaS2, tboModuloEntradaLocalizS2};
    return entradas;
}

#pragma once

#include <QByteArray>
#include <QString>

// The remote alarm module's side of the wire: request "Sx", a two-byte answer holding the states of inputs
// S1 and S2 ("0" at rest, "1" activated). Only "00", "01", "10" and "11" are valid answers.
class TProtocoloModuloRemoto {
  public:
    static const QByteArray kPedido;  // "Sx"
    static constexpr qsizetype kTamanhoResposta = 2;

    static bool RespostaValida(const QByteArray& bytes);
};

/*
 * Checks the remote module's answer: exactly two bytes, each the character '0' or '1'.
 */
#include "ProtocoloModuloRemoto.h"

const QByteArray TProtocoloModuloRemoto::kPedido = QByteArrayLiteral("Sx");

bool TProtocoloModuloRemoto::RespostaValida(const QByteArray& bytes) {
    return bytes.size() == kTamanhoResposta && (bytes.at(0) == '0' || bytes.at(0) == '1') &&
           (bytes.at(1) == '0' || bytes.at(1) == '1');
}

// libFuzzer entry: every input is a stream a peer might send.
#include <cstddef>
#include <cstdint>

#include "ExercitarDecodificador.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    ExercitarDecodificador(QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)));
    return 0;
}

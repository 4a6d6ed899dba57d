#pragma once

#include <QByteArray>

// Runs bytes through everything that decodes what a peer sends: the line reader, the frame decoder,
// the table decoder, the argument checks of every method and the handshake fields. Returns how many
// lines decoded as messages. Shared by the malformed-frame test and the libFuzzer target.
int ExercitarDecodificador(const QByteArray& dados);

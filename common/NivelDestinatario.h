#pragma once

#include <optional>

#include <QString>

// The levels of the recipients: level 1 gets every alert and its resends; an alarm nobody acknowledges
// goes once to level 2 after ESCALONAMENTOMIN minutes and once to level 3 after twice that.
namespace NivelDestinatario {
inline constexpr int kPrimeiro = 1;
inline constexpr int kUltimo = 3;
// A stored level as the alert rules take it: anything outside 1..3 (an old row without one) is 1.
inline int Valido(int nivel) {
    return nivel >= kPrimeiro && nivel <= kUltimo ? nivel : kPrimeiro;
}
// A level as typed: a whole number from 1 to 3 (blanks around aside); nothing for any other text.
inline std::optional<int> Ler(const QString& texto) {
    bool numero = false;
    const int n = texto.trimmed().toInt(&numero);
    if (!numero || n < kPrimeiro || n > kUltimo) {
        return std::nullopt;
    }
    return n;
}
}  // namespace NivelDestinatario

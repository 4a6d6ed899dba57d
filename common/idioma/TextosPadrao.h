#pragma once

#include <QString>

// The client's built-in message texts, by key of section "Misc" of the language files. PT_BR.INI
// carries the same texts (a test holds them equal).
namespace TextosPadrao {

struct TTexto {
    const char* chave;
    const char* texto;  // UTF-8
};

// Every key, in alphabetical order.
const TTexto* Inicio();
const TTexto* Fim();
int Quantidade();

// The built-in text of a key; empty for an unknown key.
QString Padrao(const char* chave);
// The text to show: the language file's when one is in use, else the built-in one.
QString Texto(const char* chave);

}  // namespace TextosPadrao

#pragma once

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
}  // namespace NivelDestinatario

// A row of teEmailsLista (from LISTAEMAIL).
struct TContaEmail {
    QString NomeConta;
    QString dsPara;
    int nivel = NivelDestinatario::kPrimeiro;
};

// A row of teSmsLista (from LISTASMS).
struct TContaSms {
    QString NomeConta;
    QString Telefone1;
    int nrDDD = 0;
    int nivel = NivelDestinatario::kPrimeiro;
};

// A row of TeSmsProvedorLista.
struct TProvedorSms {
    int CdProvedor = 0;
    QString NmProvedor;
    QString dsUrlProvedor;
    QString dsUrlConsultaSaldo;
};

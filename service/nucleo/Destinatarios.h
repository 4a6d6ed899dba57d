#pragma once

#include <QString>

#include "NivelDestinatario.h"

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

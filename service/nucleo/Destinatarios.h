#pragma once

#include <QString>

// A row of teEmailsLista (from LISTAEMAIL).
struct TContaEmail {
    QString NomeConta;
    QString dsPara;
};

// A row of teSmsLista (from LISTASMS).
struct TContaSms {
    QString NomeConta;
    QString Telefone1;
    int nrDDD = 0;
};

// A row of TeSmsProvedorLista.
struct TProvedorSms {
    int CdProvedor = 0;
    QString NmProvedor;
    QString dsUrlProvedor;
    QString dsUrlConsultaSaldo;
};

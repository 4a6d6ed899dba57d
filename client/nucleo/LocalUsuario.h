#pragma once

#include <QLocale>
#include <QString>

// The user's locale snapshot taken at start-up: separators and the short date and time formats in the
// notation the service's configuration stores ("dd/mm/yyyy", "hh:nn").
struct TLocalUsuario {
    QLocale local;
    QString separadorDecimal;
    QString separadorMilhar;
    QString formatoData;
    QString formatoHora;

    // From the process's default locale (the system's unless a test set another).
    static TLocalUsuario Capturar();
    // A Qt date/time pattern in the stored notation: M -> m, m -> n, H -> h, AP -> am/pm.
    static QString NotacaoArmazenada(const QString& padraoQt);
};

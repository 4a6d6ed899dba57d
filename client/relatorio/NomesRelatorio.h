#pragma once

#include <QStringList>

// The names a layout may refer to: the fields of the report rows (as the service's report query
// returns them) and the report's variables.
namespace NomesRelatorio {

inline const QStringList& Campos() {
    static const QStringList campos{"DTGRAVACAO", "TERMOMETRO", "VALOR",   "VALOR1", "DSEVENTO",
                                    "TEMPMIN",    "TEMPMAX",    "UMIDMIN", "UMIDMAX"};
    return campos;
}

// TITREL, DT, DIAATUAL and VARSENSOR of the report window, plus the page number and the page count.
inline const QStringList& Variaveis() {
    static const QStringList variaveis{"TITREL", "DT", "DIAATUAL", "VARSENSOR", "PAGINA", "PAGINAS"};
    return variaveis;
}

// The figures each summary offers, as "<prefixo>_<figura>".
inline const QStringList& FigurasResumo() {
    static const QStringList figuras{"LEITURAS", "MINIMO", "MAXIMO", "MEDIA", "MKT", "FORA"};
    return figuras;
}

}  // namespace NomesRelatorio

#pragma once

#include <QStringList>

// The names a layout may refer to: the fields of the report rows (as the service's report query
// returns them, then those of the audit trail's rows) and the report's variables.
namespace NomesRelatorio {

inline const QStringList& Campos() {
    static const QStringList campos{"DTGRAVACAO", "TERMOMETRO", "VALOR",   "VALOR1", "DSEVENTO",
                                    "TEMPMIN",    "TEMPMAX",    "UMIDMIN", "UMIDMAX"};
    return campos;
}

// The fields of the audit trail's rows (TrilhaRelatorio::Linhas), besides DTGRAVACAO, their moment.
inline const QStringList& CamposTrilha() {
    static const QStringList campos{"REGISTRO", "USUARIO",  "HOST", "ORIGEM", "TIPO",
                                    "OBJETO",   "ANTERIOR", "NOVO", "HASH"};
    return campos;
}

// TITREL, DT, DIAATUAL and VARSENSOR of the report window, plus the page number and the page count,
// the limit changes of the reading report's sensor in its period, and the state of the audit trail.
inline const QStringList& Variaveis() {
    static const QStringList variaveis{"TITREL", "DT",      "DIAATUAL",          "VARSENSOR",
                                       "PAGINA", "PAGINAS", "ALTERACOESLIMITES", "ESTADOTRILHA"};
    return variaveis;
}

// The figures each summary offers, as "<prefixo>_<figura>".
inline const QStringList& FigurasResumo() {
    static const QStringList figuras{"LEITURAS", "MINIMO", "MAXIMO", "MEDIA", "MKT", "FORA"};
    return figuras;
}

}  // namespace NomesRelatorio

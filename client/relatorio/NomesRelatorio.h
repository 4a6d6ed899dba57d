#pragma once

#include <QStringList>

// The names a layout may refer to: the fields of the report rows (as the service's report query
// returns them), the report's variables, the figures of each summary and the fields of the excursion
// and gap lists.
namespace NomesRelatorio {

inline const QStringList& Campos() {
    static const QStringList campos{"DTGRAVACAO", "TERMOMETRO", "VALOR",       "VALOR1",
                                    "DSEVENTO",   "TEMPMIN",    "TEMPMAX",     "UMIDMIN",
                                    "UMIDMAX",    "TPEVENTO",   "SENSOREVENTO"};
    return campos;
}

// TITREL, DT, DIAATUAL and VARSENSOR of the report window, the page number and count, the period, the
// time zone, the program's version, the issuing user, the fingerprint of the rows and a row's event kind.
inline const QStringList& Variaveis() {
    static const QStringList variaveis{"TITREL",  "DT",   "DIAATUAL", "VARSENSOR", "PAGINA", "PAGINAS",
                                       "PERIODO", "FUSO", "VERSAO",   "USUARIO",   "SHA256", "TIPOEVENTO"};
    return variaveis;
}

// The figures each summary offers, as "<prefixo>_<figura>".
inline const QStringList& FigurasResumo() {
    static const QStringList figuras{"LEITURAS", "MINIMO",    "MAXIMO",    "MEDIA",
                                     "MKT",      "FORA",      "ESPERADAS", "COMPLETUDE",
                                     "SEMDADOS", "INTERVALO", "EXCURSOES", "LACUNAS"};
    return figuras;
}

// The fields of one excursion (bands "excursao") and of one stretch without data (bands "lacuna").
inline const QStringList& CamposExcursao() {
    static const QStringList campos{"EXC_GRANDEZA", "EXC_UNIDADE", "EXC_INICIO", "EXC_FIM",
                                    "EXC_DURACAO",  "EXC_EXTREMO", "EXC_LIMITE", "EXC_LADO"};
    return campos;
}
inline const QStringList& CamposLacuna() {
    static const QStringList campos{"LAC_INICIO", "LAC_FIM", "LAC_DURACAO"};
    return campos;
}

}  // namespace NomesRelatorio

#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include "AlertaSemLeitura.h"
#include "EntradaModuloRemoto.h"
#include "LinhaLeitura.h"
#include "ParametrosServico.h"

// What one cycle says about every alarm the service can raise: for each sensor its temperature, its
// humidity (with ALERTARUMIDADE) and its silence (with ALERTASEMLEITURAMIN), and each input of the
// remote module (while it is monitored): active (out of range, silent, activated), normal (back in
// range, answering, at rest) or unknown (no number to judge: not read yet, probe failure, module not
// answering). An alarm the cycle does not mention no longer applies (sensor removed or not monitored,
// check switched off). Pure functions.
struct TCondicaoAlarme {
    enum class Estado { Ativa, Normal, Indefinida };
    QString chave;
    QString termometro;
    QString nome;
    QString frase;  // the e-mail alert sentence (empty unless active)
    Estado estado = Estado::Indefinida;
    bool operator==(const TCondicaoAlarme&) const = default;
};

namespace CondicoesAlarme {

struct TEntrada {
    const QList<TLinhaLeitura>& linhas;
    const QList<TAlertaSemLeitura::TSensor>& silenciosos;  // TAlertaSemLeitura::Silenciosos of the cycle
    const TEntradasModuloRemoto& modulo;
    const TParametrosServico& parametros;
    QChar separador;  // decimal separator of the sentences (TextoAlerta::SeparadorDecimal)
};

QList<TCondicaoAlarme> Compor(const TEntrada& entrada);

// Whether the key names an input of the remote module ("M1", "M2").
bool DoModulo(const QString& chave);

}  // namespace CondicoesAlarme

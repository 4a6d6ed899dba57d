#pragma once

#include <QByteArray>
#include <QString>

#include "EntradaModuloRemoto.h"

// The state of the remote module's two inputs after the last read, with the texts the displays take from
// it. A plain value: the device-link module keeps one and hands out copies.
class TEstadoModuloRemoto {
  public:
    static const QString kCorLocalizado;       // "clBlue"
    static const QString kCorNaoLocalizado;    // "clRed"
    static const QString kTextoRepouso;        // " - Repouso"
    static const QString kTextoNaoLocalizado;  // " - Não Localizado"

    // Both states 0, both colours "clRed", not found.
    void ZerarProtocoloModuloRemoto();
    // A real answer: each state from its byte (0 when it is not a digit), "clBlue", found. An empty answer,
    // a lone U+0000 or "ÿ", or "Falha no Sensor": states 0, "clRed", found.
    void ReceberDadosModuloRemoto(const QByteArray& resposta);
    void SetarDadosProtocoloModuloRemoto(int s1, int s2, const QString& corS1, const QString& corS2,
                                         bool localizadoS1, bool localizadoS2);

    // Both inputs as the alert rules and the displays take them.
    TEntradasModuloRemoto Entradas() const;

    QString RetornaModuloRemotoS1() const { return QString::number(tinVlrModuloEntradaS1); }
    QString RetornaModuloRemotoS2() const { return QString::number(tinvlrModuloEntradaS2); }
    QString RetornaModuloRemotoCorS1() const { return tstCorModuloEntradaS1; }
    QString RetornaModuloRemotoCorS2() const { return tstCorModuloEntradaS2; }
    QString RetornaModuloRemotoRepousoS1() const {
        return tboModuloEntradaLocalizS1 ? kTextoRepouso : QString();
    }
    QString RetornaModuloRemotoRepousoS2() const {
        return tboModuloEntradaLocalizS2 ? kTextoRepouso : QString();
    }
    QString RetornaModuloRemotoStatusS1() const {
        return tboModuloEntradaLocalizS1 ? QString() : kTextoNaoLocalizado;
    }
    QString RetornaModuloRemotoStatusS2() const {
        return tboModuloEntradaLocalizS2 ? QString() : kTextoNaoLocalizado;
    }

  private:
    int tinVlrModuloEntradaS1 = 0;
    int tinvlrModuloEntradaS2 = 0;
    QString tstCorModuloEntradaS1 = kCorNaoLocalizado;
    QString tstCorModuloEntradaS2 = kCorNaoLocalizado;
    bool tboModuloEntradaLocalizS1 = false;
    bool tboModuloEntradaLocalizS2 = false;
};

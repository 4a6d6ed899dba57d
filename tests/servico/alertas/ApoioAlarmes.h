#pragma once

#include <stdexcept>

#include <QStringList>

#include "RegistroAlarmes.h"

// A store of open alarms in memory for the alert rules' tests: what was opened, updated, closed and
// acknowledged; an acknowledgement can be made to fail.
class TPersistenciaFalsa : public IPersistenciaAlarmes {
  public:
    QList<TAlarme> CarregarAlarmes() override { return guardados; }
    void AbrirAlarme(const TAlarme& a) override { operacoes << "abrir " + a.chave; }
    void AtualizarAlarme(const TAlarme& a) override {
        operacoes << QStringLiteral("atualizar %1 %2/%3").arg(a.chave).arg(a.nivelEmail).arg(a.nivelSms);
    }
    void FecharAlarme(const TAlarme& a) override { operacoes << "fechar " + a.chave; }
    void ReconhecerAlarmes(const QList<TAlarme>& alarmes, const TAutoria& autoria) override {
        if (falharReconhecimento) {
            throw std::runtime_error("banco fora do ar");
        }
        for (const TAlarme& a : alarmes) {
            operacoes << "reconhecer " + a.chave + " por " + autoria.usuario + "@" + autoria.host;
        }
    }

    QList<TAlarme> guardados;
    QStringList operacoes;
    bool falharReconhecimento = false;
};

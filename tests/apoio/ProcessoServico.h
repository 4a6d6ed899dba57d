#pragma once

#include <memory>

#include <QProcess>
#include <QStringList>

#include "PastaTeste.h"

// ArvalisServico as a real child process in a test folder (ARVALIS_PASTA), stopped with SIGTERM.
class TProcessoServico {
  public:
    explicit TProcessoServico(const TPastaTeste& pasta, QStringList argumentos = {QStringLiteral("-DEBUG")});
    ~TProcessoServico();

    bool Iniciar(const QStringList& ambienteExtra = {});
    // Sends SIGTERM and waits; returns the exit status (-1 when it did not end in time).
    int Terminar(int limiteMs = 30000);
    // True once the service log holds a line containing "texto".
    bool LogContem(const QString& texto) const;
    bool EsperarLog(const QString& texto, int limiteMs = 30000) const;
    // Starts the service and waits until it is up (its log line "Iniciado ").
    bool IniciarEEsperar(int limiteMs = 60000);
    QString Stderr();
    QProcess& Processo() { return m_processo; }

  private:
    const TPastaTeste& m_pasta;
    QStringList m_argumentos;
    QProcess m_processo;
};

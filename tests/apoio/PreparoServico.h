#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "PastaTeste.h"
#include "Simulador.h"

// A program folder ready for a running service: the two databases made by the install step
// (ArvalisServico --criar-bancos) and an old settings file "Termometro.ini" that the first load imports,
// so a test decides every key and sensor before the service starts (nothing reaches a real network).
namespace PreparoServico {

// False when the install step failed. "ambienteExtra" (NAME=value) goes into the install step's
// environment, e.g. the FIREBIRD root of a test's Firebird server.
bool Preparar(const TPastaTeste& pasta, const QByteArray& termometroIni,
              const QStringList& ambienteExtra = {});
// The settings of a service that reads no sensor: the first-load sensor defaults are already "applied".
QByteArray IniSemSensores();

// One sensor of the old settings file: its limits, its device's address and whether it is monitored
// ("S") or not ("N").
struct TSensorIni {
    int numero = 1;
    QString nome = {};  // every member has a default, so a sensor may be given by a few of them
    double temperaturaMinima = 18;
    double temperaturaMaxima = 30;
    double umidadeMinima = 20;
    double umidadeMaxima = 80;
    QString ip = QStringLiteral("127.0.0.1");
    int porta = 8204;
    QString status = QStringLiteral("S");
};
// The sensor's "[SENSORn]" section, lines ended by CR LF.
QByteArray SecaoSensor(const TSensorIni& sensor);
// The sections of sensors 1..sensores of the device simulator: each as "modelo", with its own number, its
// address in the simulator and the name "prefixoNome" followed by its number.
QByteArray SecoesSimulador(TProcessoSimulador& simulador, int sensores, const QString& prefixoNome,
                           TSensorIni modelo = {});

}  // namespace PreparoServico

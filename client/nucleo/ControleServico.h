#pragma once

#include <memory>

#include <QFuture>
#include <QString>

// The local service manager as the client needs it: the four operations on the monitoring service
// (unit FRMServMonitor.service), always on this machine. Every operation returns at once; its answer
// arrives in the future (false also when the manager cannot be reached). Called on the UI thread.
class IControleServico {
  public:
    virtual ~IControleServico() = default;
    virtual QFuture<bool> Instalado() = 0;
    virtual QFuture<bool> Rodando() = 0;
    // Request the start and wait (bounded) until it runs; true when it runs at the end.
    virtual QFuture<bool> Iniciar() = 0;
    // Request the stop and wait (bounded) until it stopped; true when it stopped at the end.
    virtual QFuture<bool> Parar() = 0;
};

// systemd over D-Bus (org.freedesktop.systemd1 on the system bus, or DBUS_SYSTEM_BUS_ADDRESS), with
// asynchronous calls on a thread of its own. Without a bus, without systemd or without the unit the
// service counts as not installed.
std::unique_ptr<IControleServico> CriarControleServicoSystemd(int esperaMaximaMs = 30000);

#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <QByteArray>
#include <QString>

// Tells systemd how the service is doing, in sd_notify's own protocol: one datagram of "KEY=value" lines
// to the unix socket that NOTIFY_SOCKET names ("READY=1" once the service is up, "WATCHDOG=1" after every
// turn of the monitoring worker, "STOPPING=1" when the stop begins). Without NOTIFY_SOCKET (the debug
// runner, the tests, a unit of Type=simple) every call does nothing. Any thread may call it: each call
// opens, sends on and closes its own socket, and never waits: a full socket drops the message.
namespace NotificadorSystemd {

// The socket address a NOTIFY_SOCKET value names: an absolute path, or an abstract name written
// "@name". False for anything else (empty, relative, too long).
bool Endereco(const QByteArray& valor, sockaddr_un& endereco, socklen_t& tamanho);

// Sends "mensagem" to the socket of NOTIFY_SOCKET; false when there is none or the send failed.
bool Enviar(const QByteArray& mensagem);

void Pronto(const QString& estado);
void Vigia();
void Parando();

}  // namespace NotificadorSystemd

/*
 * Asks the system for a free loopback port by listening briefly.
 */
#include "PortaLivre.h"

#include <QTcpServer>

quint16 PortaLivre() {
    QTcpServer reserva;
    return reserva.listen(QHostAddress::LocalHost, 0) ? reserva.serverPort() : 0;
}

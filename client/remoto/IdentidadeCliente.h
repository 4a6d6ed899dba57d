#pragma once

#include <QString>

class TServerMethodsClient;

// The identity a client declares to the service for the audit trail: the operating-system user it runs
// as and the machine's name. The service records them as given; they prove nothing by themselves (see
// the README). Pure apart from the system calls; any thread.
namespace IdentidadeCliente {

QString Usuario();
QString Host();
// Declares "usuario" (empty: Usuario()) and Host() on the proxy's connection. A service that does not
// know the method (an older one) is no error: false then.
bool Declarar(TServerMethodsClient& proxy, const QString& usuario = {});

}  // namespace IdentidadeCliente

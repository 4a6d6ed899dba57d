/*
 * Works out who and where the client runs and declares both to the service, treating a service
 * without the method as a plain false.
 */
#include "IdentidadeCliente.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>

#include "ErroRemoto.h"
#include "ProtocoloRemoto.h"
#include "UntClientMethods.h"

namespace IdentidadeCliente {

// Tries the effective user's passwd entry, then $USER, then the numeric uid as text.
QString Usuario() {
    const passwd* p = getpwuid(geteuid());
    if (p && p->pw_name) {
        return QString::fromLocal8Bit(p->pw_name);
    }
    const QString ambiente = qEnvironmentVariable("USER");
    return ambiente.isEmpty() ? QString::number(geteuid()) : ambiente;
}

QString Host() {
    return QSysInfo::machineHostName();
}

bool Declarar(TServerMethodsClient& proxy, const QString& usuario) {
    try {
        return proxy.SetIdentificarCliente(usuario.isEmpty() ? Usuario() : usuario, Host()) == 200;
    } catch (const TErroRemoto& e) {
        // Only the unknown-method code becomes false; every other failure propagates.
        if (e.Codigo() == ProtocoloRemoto::kErroMetodoDesconhecido) {
            return false;
        }
        throw;
    }
}

}  // namespace IdentidadeCliente

#pragma once

#include <QString>

// Registration of the service with systemd: writes or removes the unit "FRMServMonitor.service".
// An existing unit is never replaced, and a unit that this program did not write is never removed.
// The unit folder is /etc/systemd/system unless ARVALIS_PASTA_SYSTEMD names another (tests).
namespace InstaladorServico {

struct Resultado {
    int codigo = 0;  // process exit status
    QString mensagem;
};

Resultado Instalar(const QString& executavel, const QString& pastaPrograma);
Resultado Desinstalar();
// The unit's text for the given executable and program folder.
QString TextoUnidade(const QString& executavel, const QString& pastaPrograma);

}  // namespace InstaladorServico

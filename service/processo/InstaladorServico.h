#pragma once

#include <QString>
#include <QStringList>

// Registration of the service with systemd: writes or removes the unit "FRMServMonitor.service".
// An existing unit is never replaced, and a unit that this program did not write is never removed; the
// unit of the package arvalis-servico belongs to the package.
namespace InstaladorServico {

struct Resultado {
    int codigo = 0;  // process exit status
    QString mensagem;
};

// Where units live: the administrator's folder, where --instalar writes, and the package units'.
struct PastasUnidades {
    QString administrador = QStringLiteral("/etc/systemd/system");
    QStringList pacote{QStringLiteral("/usr/lib/systemd/system"), QStringLiteral("/lib/systemd/system")};
    bool recarregarSystemd = true;  // "systemctl daemon-reload" after a change, where systemd runs

    // The system's folders; ARVALIS_PASTA_SYSTEMD names another administrator's folder, without package
    // folders and without reload (tests).
    static PastasUnidades DoSistema();
};

Resultado Instalar(const QString& executavel, const QString& pastaPrograma,
                   const PastasUnidades& pastas = PastasUnidades::DoSistema());
Resultado Desinstalar(const PastasUnidades& pastas = PastasUnidades::DoSistema());
// The unit's text for the given executable and program folder.
QString TextoUnidade(const QString& executavel, const QString& pastaPrograma);

}  // namespace InstaladorServico

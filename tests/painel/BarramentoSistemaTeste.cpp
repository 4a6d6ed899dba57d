/*
 * Gives a test process its own system bus: a dbus-daemon on a Unix socket inside a temporary
 * folder, with a Python manager script connected to it. The constructor points
 * DBUS_SYSTEM_BUS_ADDRESS at the socket before anything listens there. Iniciar must run before
 * IniciarGerente, because the script needs the bus up. Chamadas reads back the file the script
 * writes in the same folder. Parar stops the script before the daemon, and the destructor calls
 * Parar before restoring the variable.
 */
#include "BarramentoSistemaTeste.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

// The daemon listens only on the given socket, and its default policy lets any user connect, own
// any name and send or receive anything, so the script needs no further rules to claim its name.
QString Configuracao(const QString& socket) {
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>system</type>\n"
               "  <listen>unix:path=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow user=\"*\"/>\n"
               "    <allow own=\"*\"/>\n"
               "    <allow send_destination=\"*\"/>\n"
               "    <allow receive_sender=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(socket);
}

// Reads the process's stdout until a line holds `marca`; false when it ends or 30 s pass first.
bool EsperarLinha(QProcess& p, const QByteArray& marca) {
    // Output builds up across reads, so a marker split between two chunks is still found.
    QByteArray saida;
    const QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired()) {
        saida += p.readAllStandardOutput();
        if (saida.contains(marca)) {
            return true;
        }
        // This is checked only after reading, so a marker printed just before the process exits
        // still counts.
        if (p.state() == QProcess::NotRunning) {
            return false;
        }
        // Waits at most 200 ms, returning early when data arrives, so the deadline is checked
        // often.
        p.waitForReadyRead(200);
    }
    return false;
}

}  // namespace

// Whether the variable was set is kept apart from its value, because restoring an empty value is
// not the same as unsetting it.
TBarramentoSistemaTeste::TBarramentoSistemaTeste()
    : m_enderecoAnterior(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")),
      m_tinhaEndereco(qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS")) {
    // This is the same socket path Iniciar writes into the configuration.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_dir.filePath(QStringLiteral("barramento")).toUtf8());
}

TBarramentoSistemaTeste::~TBarramentoSistemaTeste() {
    Parar();
    if (m_tinhaEndereco) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_enderecoAnterior);
    } else {
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}

bool TBarramentoSistemaTeste::Iniciar() {
    QFile conf(m_dir.filePath(QStringLiteral("sistema.conf")));
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write(Configuracao(m_dir.filePath(QStringLiteral("barramento"))).toUtf8()) < 0) {
        m_erro = QStringLiteral("configuração não gravada");
        return false;
    }
    conf.close();
    // --nofork keeps the daemon as this QProcess's own child so Encerrar reaches it;
    // --print-address writes its address to stdout, and the "unix:path=" prefix is taken as the
    // sign that it listens.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!EsperarLinha(m_daemon, "unix:path=")) {
        m_erro = QStringLiteral("dbus-daemon não iniciou: ") +
                 QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return false;
    }
    return true;
}

bool TBarramentoSistemaTeste::IniciarGerente(const QStringList& opcoes) {
    m_gerente.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(ARVALIS_GERENTE_SYSTEMD_PY), QStringLiteral("--registro"),
                                m_dir.filePath(QStringLiteral("chamadas.txt"))} +
                        opcoes);
    if (!EsperarLinha(m_gerente, "PRONTO")) {
        m_erro = QStringLiteral("substituto do systemd não iniciou: ") +
                 QString::fromLocal8Bit(m_gerente.readAllStandardError());
        return false;
    }
    return true;
}

// Sends SIGTERM and kills only after 10 s with no exit; a process that never started or has
// already ended is left alone.
void TBarramentoSistemaTeste::Encerrar(QProcess& processo) {
    if (processo.state() != QProcess::NotRunning) {
        processo.terminate();
        if (!processo.waitForFinished(10000)) {
            processo.kill();
            processo.waitForFinished(10000);
        }
    }
}

void TBarramentoSistemaTeste::Parar() {
    Encerrar(m_gerente);
    Encerrar(m_daemon);
}

QStringList TBarramentoSistemaTeste::Chamadas() const {
    QFile f(m_dir.filePath(QStringLiteral("chamadas.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // If there is no file yet, the result is an empty list; otherwise there is one entry per
    // non-empty line.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

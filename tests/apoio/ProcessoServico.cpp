/*
 * Runs the service as a child process pointed at a test folder, and stops it with SIGTERM. Startup
 * and later events are judged by polling the service log in that folder while events are
 * processed. The folder is held by reference, so it must outlive this object. The destructor falls
 * back to SIGKILL when the stop fails.
 */
#include "ProcessoServico.h"

#include <csignal>

TProcessoServico::TProcessoServico(const TPastaTeste& pasta, QStringList argumentos)
    : m_pasta(pasta), m_argumentos(std::move(argumentos)) {}

// Terminar gives -1 both for a timeout and for a death by signal, so the second state check kills
// only a process that is still running.
TProcessoServico::~TProcessoServico() {
    // A killed service would leave Firebird's lock files behind: ask it to stop first.
    if (m_processo.state() != QProcess::NotRunning && Terminar(30000) == -1 &&
        m_processo.state() != QProcess::NotRunning) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

bool TProcessoServico::Iniciar(const QStringList& ambienteExtra) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ARVALIS_PASTA"), m_pasta.Caminho());
    for (const QString& par : ambienteExtra) {
        ambiente.insert(par.section('=', 0, 0), par.section('=', 1));
    }
    m_processo.setProcessEnvironment(ambiente);
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start(QStringLiteral(ARVALIS_SERVICO_EXE), m_argumentos);
    return m_processo.waitForStarted(10000);
}

int TProcessoServico::Terminar(int limiteMs) {
    if (m_processo.state() == QProcess::NotRunning) {
        // When the process is not running, the last exit code is returned without sending any
        // signal.
        return m_processo.exitCode();
    }
    ::kill(static_cast<pid_t>(m_processo.processId()), SIGTERM);
    if (!m_processo.waitForFinished(limiteMs)) {
        return -1;
    }
    // A death by signal counts as -1, the same as a timeout.
    return m_processo.exitStatus() == QProcess::NormalExit ? m_processo.exitCode() : -1;
}

bool TProcessoServico::LogContem(const QString& texto) const {
    // Each call rereads the whole log, split into lines at CR LF.
    for (const QString& linha : m_pasta.LerLinhas(QStringLiteral("LOGSERVER.txt"))) {
        if (linha.contains(texto)) {
            return true;
        }
    }
    return false;
}

bool TProcessoServico::EsperarLog(const QString& texto, int limiteMs) const {
    return EsperarAte([&] { return LogContem(texto); }, limiteMs);
}

bool TProcessoServico::IniciarEEsperar(int limiteMs) {
    // A failed launch returns false at once, without waiting for the log; the install environment
    // is not passed here.
    return Iniciar() && EsperarLog(QStringLiteral("Iniciado "), limiteMs);
}

QString TProcessoServico::Stderr() {
    return QString::fromLocal8Bit(m_processo.readAllStandardError());
}

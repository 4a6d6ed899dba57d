/*
 * Sets up the process application. The signal handler writes the signal number into a non-blocking
 * self-pipe, and a socket notifier on the read end calls LerSinal on the main thread, which runs
 * the registered callbacks. notify catches any exception thrown during event delivery and logs it.
 */
#include "AplicacaoServico.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "ManipuladorExcecao.h"

namespace {

int g_escrita = -1;  // write end of the self-pipe, used from the signal handler only

void TratarSinal(int sinal) {
    // The signal number travels as a single byte. write is async-signal-safe, which is why the
    // handler does nothing else.
    const char c = static_cast<char>(sinal);
    if (g_escrita >= 0) {
        [[maybe_unused]] const auto r = ::write(g_escrita, &c, 1);
    }
}

}  // namespace

TAplicacaoServico::TAplicacaoServico(int& argc, char** argv) : QCoreApplication(argc, argv) {
    // If the pipe cannot be created, no handler is installed and the signals keep their default
    // action. O_NONBLOCK keeps the handler from blocking on a full pipe and LerSinal from blocking
    // on an empty one.
    if (::pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_escrita = m_pipe[1];
    struct sigaction acao {};
    acao.sa_handler = TratarSinal;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART resumes system calls interrupted by these signals instead of making them fail
    // with EINTR.
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGCONT, &acao, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe or socket returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A file at a file-size limit (LimitFSIZE=, ulimit -f) fails its write like a full disk does, which
    // the writers count and survive, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    m_notificador = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, [this] { LerSinal(); });
}

TAplicacaoServico::~TAplicacaoServico() {
    // The write end is cleared before the descriptors close, so a signal arriving during teardown
    // finds no descriptor to write to.
    g_escrita = -1;
    for (int fd : m_pipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool TAplicacaoServico::notify(QObject* receptor, QEvent* evento) {
    try {
        return QCoreApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
    } catch (...) {
        ManipuladorExcecao::Registrar(QStringLiteral("erro desconhecido"));
    }
    // Reached only when delivery threw; the event is reported as not handled.
    return false;
}

void TAplicacaoServico::LerSinal() {
    char c = 0;
    // Drains every pending byte, so several signals that arrive together are all handled in one
    // activation.
    while (::read(m_pipe[0], &c, 1) == 1) {
        if (c == SIGCONT) {
            if (m_aoContinuar) {
                ManipuladorExcecao::Proteger(m_aoContinuar);
            }
            continue;
        }
        // m_terminando makes the terminate callback run only once, even when SIGTERM and SIGINT
        // both arrive.
        if (!m_terminando) {
            m_terminando = true;
            if (m_aoTerminar) {
                ManipuladorExcecao::Proteger(m_aoTerminar);
            }
        }
    }
}

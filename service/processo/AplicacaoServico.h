#pragma once

#include <array>
#include <functional>

#include <QCoreApplication>

class QSocketNotifier;

// The service's main-thread application: a QCoreApplication whose event delivery never lets an
// exception escape (it goes to the process-wide handler), and which turns SIGTERM/SIGINT and SIGCONT
// into calls on the main thread through a self-pipe. Lives on the main thread; one per process.
class TAplicacaoServico : public QCoreApplication {
    Q_OBJECT
  public:
    TAplicacaoServico(int& argc, char** argv);
    ~TAplicacaoServico() override;

    bool notify(QObject* receptor, QEvent* evento) override;

    // Called on the main thread when SIGTERM or SIGINT arrives (once), and on SIGCONT.
    void AoTerminar(std::function<void()> f) { m_aoTerminar = std::move(f); }
    void AoContinuar(std::function<void()> f) { m_aoContinuar = std::move(f); }

  private:
    void LerSinal();

    std::array<int, 2> m_pipe{-1, -1};
    QSocketNotifier* m_notificador = nullptr;
    std::function<void()> m_aoTerminar;
    std::function<void()> m_aoContinuar;
    bool m_terminando = false;
};

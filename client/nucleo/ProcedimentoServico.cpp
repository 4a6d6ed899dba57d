/*
 * Chains service-manager calls as continuations on this object's thread: Passo awaits a future and
 * hands its boolean on, Pausa waits on a timer, and Fim passes the collected TResultado to the
 * stored callback. Each procedure starts with SeInstalado, which stores that callback, and each of
 * its branches ends in one Fim, which schedules the object's deletion.
 */
#include "ProcedimentoServico.h"

#include <QFuture>
#include <QTimer>

#include "ControleServico.h"

TProcedimentoServico::TProcedimentoServico(IControleServico& controle, QObject* pai, int esperaMs)
    : QObject(pai), m_controle(controle), m_esperaMs(esperaMs) {}

void TProcedimentoServico::Passo(QFuture<bool> futuro, std::function<void(bool)> seguinte) {
    // An exception from the future counts as false, so a failed operation still moves the chain on
    // instead of stopping it.
    futuro.then(this, [seguinte](QFuture<bool> f) {
        bool r = false;
        try {
            r = f.result();
        } catch (...) {
            r = false;  // the service manager failed: as not done
        }
        seguinte(r);
    });
}

void TProcedimentoServico::SeInstalado(Concluido concluido, std::function<void()> seguinte) {
    m_concluido = std::move(concluido);
    // The callback is stored before the first await, so Fim finds it on every path, the
    // not-installed one included.
    Passo(m_controle.Instalado(), [this, seguinte = std::move(seguinte)](bool instalado) {
        if (!instalado) {
            Fim();
            return;
        }
        seguinte();
    });
}

void TProcedimentoServico::Pausa(std::function<void()> seguinte) {
    QTimer::singleShot(m_esperaMs, this, std::move(seguinte));
}

void TProcedimentoServico::Fim() {
    // Moved out before the call, so the callback may start another procedure; deleteLater frees
    // this object only once control is back in the event loop.
    const Concluido concluido = std::move(m_concluido);
    const TResultado resultado = m_resultado;
    deleteLater();
    if (concluido) {
        concluido(resultado);
    }
}

void TProcedimentoServico::Iniciar(Concluido concluido) {
    SeInstalado(std::move(concluido), [this] {
        Passo(m_controle.Rodando(), [this](bool rodando) {
            if (rodando) {
                Pausa([this] { Fim(); });
                return;
            }
            // The stop's own result is ignored; the later Rodando check decides.
            Passo(m_controle.Parar(), [this](bool) {
                Pausa([this] {
                    Passo(m_controle.Rodando(), [this](bool rodandoAinda) {
                        // Still running after a stop and a pause: the result asks the client to
                        // end and no start is attempted.
                        if (rodandoAinda) {
                            m_resultado.encerrar = true;
                            Fim();
                            return;
                        }
                        Passo(m_controle.Iniciar(), [this](bool iniciou) {
                            m_resultado.iniciou = iniciou;
                            Pausa([this] { Fim(); });
                        });
                    });
                });
            });
        });
    });
}

void TProcedimentoServico::Parar(Concluido concluido) {
    SeInstalado(std::move(concluido),
                [this] { Passo(m_controle.Parar(), [this](bool) { Pausa([this] { Fim(); }); }); });
}

void TProcedimentoServico::Reanimar(Concluido concluido) {
    SeInstalado(std::move(concluido), [this] {
        Passo(m_controle.Rodando(), [this](bool rodando) {
            if (rodando) {
                Fim();
                return;
            }
            Passo(m_controle.Iniciar(), [this](bool iniciou) {
                m_resultado.iniciou = iniciou;
                Fim();
            });
        });
    });
}

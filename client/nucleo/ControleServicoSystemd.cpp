/*
 * Drives the local systemd manager over D-Bus for one unit, answering each of the four queries or
 * requests with a QFuture<bool>. Each call creates a promise and queues the creation of a
 * TOperacaoSystemd on a private thread. The operation opens its own bus connection and reads
 * LoadState or ActiveState through LoadUnit and Properties.Get. For start or stop it then sends
 * the request and polls ActiveState until it matches, fails or the deadline passes. Every path
 * ends in Terminar, which keeps the promise and schedules the operation's deletion.
 */
#include <atomic>
#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include "ControleServico.h"
#include "UntConst.h"

namespace {

const QString kServico = QStringLiteral("org.freedesktop.systemd1");
const QString kCaminho = QStringLiteral("/org/freedesktop/systemd1");
const QString kGerente = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnidade = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString kPropriedades = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kEnderecoPadrao = QStringLiteral("unix:path=/run/dbus/system_bus_socket");
constexpr int kTempoChamadaMs = 5000;
constexpr int kIntervaloConsultaMs = 200;

enum class TOperacao { Instalado, Rodando, Iniciar, Parar };

// One operation on a connection to the system bus of its own, made when it begins and closed when it
// ends (a bus that restarted meanwhile is found again by the next operation): every D-Bus call is
// asynchronous, and the wait for the wanted state polls on a timer. Lives on the controller's thread and
// deletes itself when its promise is kept.
class TOperacaoSystemd : public QObject {
  public:
    TOperacaoSystemd(TOperacao operacao, QString unidade, int esperaMs,
                     std::shared_ptr<QPromise<bool>> promessa)
        : m_operacao(operacao),
          m_unidade(std::move(unidade)),
          m_esperaMs(esperaMs),
          m_promessa(std::move(promessa)) {
        // Each operation gets a distinct connection name, because connectToBus with a name already
        // in use would hand back that existing connection instead of opening a new one.
        static std::atomic_int contador{0};
        m_nome = QStringLiteral("arvalis-controle-servico-%1").arg(++contador);
    }
    ~TOperacaoSystemd() override { QDBusConnection::disconnectFromBus(m_nome); }

    void Comecar() {
        m_barramento = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS", kEnderecoPadrao), m_nome));
        // Rodando needs only ActiveState; the other three first need LoadState to tell whether the
        // unit exists.
        Propriedade(
            m_operacao == TOperacao::Rodando ? QStringLiteral("ActiveState") : QStringLiteral("LoadState"),
            [this](const QString& valor) {
                if (m_operacao == TOperacao::Rodando) {
                    Terminar(valor == QLatin1String("active"));
                } else if (valor != QLatin1String("loaded")) {
                    Terminar(false);  // not installed: start and stop do nothing
                } else if (m_operacao == TOperacao::Instalado) {
                    Terminar(true);
                } else {
                    Pedir();
                }
            });
    }

  private:
    using Seguinte = std::function<void(const QDBusMessage&)>;

    void Chamar(const QString& caminho, const QString& interface, const QString& metodo,
                const QVariantList& argumentos, Seguinte seguinte) {
        // Without a connection, an error reply is made up and the continuation runs at once, so
        // every caller meets the same failed-reply path as for a real D-Bus error.
        if (!m_barramento->isConnected()) {
            seguinte(QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                               QStringLiteral("sem barramento")));
            return;
        }
        QDBusMessage m = QDBusMessage::createMethodCall(kServico, caminho, interface, metodo);
        m.setArguments(argumentos);
        // Each call times out after 5000 ms and then finishes with an error reply. The watcher is
        // parented to the operation, so watchers still pending go away with it.
        auto* vigia = new QDBusPendingCallWatcher(m_barramento->asyncCall(m, kTempoChamadaMs), this);
        connect(vigia, &QDBusPendingCallWatcher::finished, this, [vigia, seguinte](QDBusPendingCallWatcher*) {
            vigia->deleteLater();
            seguinte(vigia->reply());
        });
    }

    // The value of a property of the unit; empty when a call failed.
    void Propriedade(const QString& nome, std::function<void(const QString&)> seguinte) {
        Chamar(
            kCaminho, kGerente, QStringLiteral("LoadUnit"), {m_unidade},
            [this, nome, seguinte](const QDBusMessage& r) {
                // LoadUnit answers with the unit's object path; the property is then read on that
                // path through the Properties interface of the Unit interface.
                if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
                    seguinte(QString());
                    return;
                }
                const QString caminho = qvariant_cast<QDBusObjectPath>(r.arguments().first()).path();
                Chamar(
                    caminho, kPropriedades, QStringLiteral("Get"), {kUnidade, nome},
                    [seguinte](const QDBusMessage& v) {
                        seguinte(v.type() == QDBusMessage::ReplyMessage && !v.arguments().isEmpty()
                                     ? qvariant_cast<QDBusVariant>(v.arguments().first()).variant().toString()
                                     : QString());
                    });
            });
    }

    // StartUnit / StopUnit in "replace" mode, then the wait for the state.
    void Pedir() {
        const bool iniciar = m_operacao == TOperacao::Iniciar;
        Chamar(kCaminho, kGerente, iniciar ? QStringLiteral("StartUnit") : QStringLiteral("StopUnit"),
               {m_unidade, QStringLiteral("replace")}, [this, iniciar](const QDBusMessage& r) {
                   if (r.type() != QDBusMessage::ReplyMessage) {
                       Terminar(false);
                       return;
                   }
                   // The deadline starts only once the request was accepted, so the bounded wait
                   // does not include the request call itself.
                   m_prazo = QDeadlineTimer(m_esperaMs);
                   Esperar(iniciar ? QStringLiteral("active") : QStringLiteral("inactive"));
               });
    }

    // Polls until the state is the wanted one, a query fails, the unit failed, or the wait runs out.
    void Esperar(const QString& desejado) {
        Propriedade(QStringLiteral("ActiveState"), [this, desejado](const QString& estado) {
            if (estado == desejado) {
                Terminar(true);
            } else if (estado.isEmpty() || estado == QLatin1String("failed") || m_prazo.hasExpired()) {
                Terminar(false);
            } else {
                // Polls every 200 ms, two D-Bus calls each time; with the default 30000 ms wait
                // that is about 150 polls at most, fewer when calls are slow.
                QTimer::singleShot(kIntervaloConsultaMs, this, [this, desejado] { Esperar(desejado); });
            }
        });
    }

    void Terminar(bool resultado) {
        m_promessa->addResult(resultado);
        m_promessa->finish();
        // Deferred deletion, because Terminar runs inside this object's own callbacks.
        deleteLater();
    }

    TOperacao m_operacao;
    QString m_unidade;
    int m_esperaMs;
    std::shared_ptr<QPromise<bool>> m_promessa;
    QString m_nome;
    std::unique_ptr<QDBusConnection> m_barramento;
    QDeadlineTimer m_prazo;
};

class TControleServicoSystemd : public IControleServico {
  public:
    explicit TControleServicoSystemd(int esperaMaximaMs)
        : m_esperaMs(esperaMaximaMs),
          m_nomeUnidade(QString::fromLatin1(UntConst::kNomeServico).replace(' ', '_') +
                        QStringLiteral(".service")),
          m_contexto(new QObject) {
        m_thread.setObjectName(QStringLiteral("arvalis-systemd"));
        m_contexto->moveToThread(&m_thread);
        m_thread.start();
    }
    ~TControleServicoSystemd() override {
        QObject* contexto = m_contexto;
        // The context lives on m_thread, so it has to be deleted there; the lambda deletes it and
        // stops the event loop, and wait() blocks until the thread has ended.
        QMetaObject::invokeMethod(
            contexto,
            [contexto] {
                delete contexto;  // operations under way go with it; their futures are cancelled
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        m_thread.wait();
    }

    QFuture<bool> Instalado() override { return Operar(TOperacao::Instalado); }
    QFuture<bool> Rodando() override { return Operar(TOperacao::Rodando); }
    QFuture<bool> Iniciar() override { return Operar(TOperacao::Iniciar); }
    QFuture<bool> Parar() override { return Operar(TOperacao::Parar); }

  private:
    QFuture<bool> Operar(TOperacao operacao) {
        auto promessa = std::make_shared<QPromise<bool>>();
        // Started before the future is handed out, so the caller sees a running future until
        // Terminar finishes it.
        promessa->start();
        QFuture<bool> futuro = promessa->future();
        QObject* contexto = m_contexto;
        const QString unidade = m_nomeUnidade;
        const int espera = m_esperaMs;
        // Only copies are captured, so the queued lambda does not read the controller's members
        // from the other thread; the shared promise keeps the future's state alive for both sides.
        QMetaObject::invokeMethod(
            contexto,
            [contexto, operacao, unidade, espera, promessa] {
                auto* op = new TOperacaoSystemd(operacao, unidade, espera, promessa);
                op->setParent(contexto);
                op->Comecar();
            },
            Qt::QueuedConnection);
        return futuro;
    }

    int m_esperaMs;
    QString m_nomeUnidade;
    QThread m_thread;
    QObject* m_contexto;  // lives on m_thread
};

}  // namespace

std::unique_ptr<IControleServico> CriarControleServicoSystemd(int esperaMaximaMs) {
    return std::make_unique<TControleServicoSystemd>(esperaMaximaMs);
}

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

#include "ControleServico.h"
#include "UntConst.h"

namespace {

const QString kServico = QStringLiteral("org.freedesktop.systemd1");
const QString kCaminho = QStringLiteral("/org/freedesktop/systemd1");
const QString kGerente = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnidade = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString kPropriedades = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kTempoChamadaMs = 5000;
constexpr int kIntervaloConsultaMs = 200;

class TControleServicoSystemd : public IControleServico {
  public:
    explicit TControleServicoSystemd(int esperaMaximaMs)
        : m_esperaMs(esperaMaximaMs),
          m_nomeUnidade(QString::fromLatin1(UntConst::kNomeServico).replace(' ', '_') +
                        QStringLiteral(".service")) {}

    bool Instalado() override { return Propriedade(QStringLiteral("LoadState")) == QLatin1String("loaded"); }

    bool Rodando() override { return Estado() == QLatin1String("active"); }

    bool IniciarEEsperar() override {
        if (!Pedir(QStringLiteral("StartUnit"))) {
            return false;
        }
        return Esperar(QStringLiteral("active"));
    }

    bool PararEEsperar() override {
        if (!Pedir(QStringLiteral("StopUnit"))) {
            return false;
        }
        return Esperar(QStringLiteral("inactive"));
    }

  private:
    QDBusConnection Barramento() const { return QDBusConnection::systemBus(); }

    // One bounded call that waits on the bus without running an event loop.
    QDBusMessage Chamar(const QString& caminho, const QString& interface, const QString& metodo,
                        const QVariantList& argumentos) {
        QDBusMessage m = QDBusMessage::createMethodCall(kServico, caminho, interface, metodo);
        m.setArguments(argumentos);
        return Barramento().call(m, QDBus::Block, kTempoChamadaMs);
    }

    std::optional<QString> CaminhoUnidade() {
        if (!Barramento().isConnected()) {
            return std::nullopt;
        }
        const QDBusReply<QDBusObjectPath> r =
            Chamar(kCaminho, kGerente, QStringLiteral("LoadUnit"), {m_nomeUnidade});
        if (!r.isValid()) {
            return std::nullopt;
        }
        return r.value().path();
    }

    QString Propriedade(const QString& nome) {
        const auto caminho = CaminhoUnidade();
        if (!caminho) {
            return {};
        }
        const QDBusReply<QDBusVariant> r =
            Chamar(*caminho, kPropriedades, QStringLiteral("Get"), {kUnidade, nome});
        return r.isValid() ? r.value().variant().toString() : QString();
    }

    QString Estado() { return Propriedade(QStringLiteral("ActiveState")); }

    bool Pedir(const QString& metodo) {
        if (!Instalado()) {
            return false;
        }
        const QDBusReply<QDBusObjectPath> r =
            Chamar(kCaminho, kGerente, metodo, {m_nomeUnidade, QStringLiteral("replace")});
        return r.isValid();
    }

    // Polls the state until it is the wanted one, a query fails, the unit failed, or the wait runs out.
    // The client's window thread waits here on purpose: the operator sees the progress window.
    bool Esperar(const QString& desejado) {
        const QDeadlineTimer prazo(m_esperaMs);
        for (;;) {
            const QString estado = Estado();
            if (estado == desejado) {
                return true;
            }
            if (estado.isEmpty() || estado == QLatin1String("failed") || prazo.hasExpired()) {
                return false;
            }
            QThread::msleep(kIntervaloConsultaMs);
        }
    }

    int m_esperaMs;
    QString m_nomeUnidade;
};

}  // namespace

std::unique_ptr<IControleServico> CriarControleServicoSystemd(int esperaMaximaMs) {
    return std::make_unique<TControleServicoSystemd>(esperaMaximaMs);
}

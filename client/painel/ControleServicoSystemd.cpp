#include <optional>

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
const QString kEnderecoPadrao = QStringLiteral("unix:path=/run/dbus/system_bus_socket");
const QString kNomeConexao = QStringLiteral("arvalis-controle-servico");
constexpr int kTempoChamadaMs = 5000;
constexpr int kIntervaloConsultaMs = 200;

// The unit on one connection to the system bus, made for one operation and closed again afterwards:
// a bus that restarted meanwhile is found again by the next operation. The bus address comes from
// DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
class TSessaoSystemd {
  public:
    explicit TSessaoSystemd(const QString& nomeUnidade)
        : m_unidade(nomeUnidade),
          m_barramento(QDBusConnection::connectToBus(
              qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS", kEnderecoPadrao), kNomeConexao)) {}
    ~TSessaoSystemd() { QDBusConnection::disconnectFromBus(kNomeConexao); }
    TSessaoSystemd(const TSessaoSystemd&) = delete;
    TSessaoSystemd& operator=(const TSessaoSystemd&) = delete;

    // Not installed: no bus, no systemd, or a unit systemd does not know ("not-found").
    bool Instalado() { return Propriedade(QStringLiteral("LoadState")) == QLatin1String("loaded"); }

    // "active", "inactive", "activating", "deactivating", "failed"; empty when the query failed.
    QString Estado() { return Propriedade(QStringLiteral("ActiveState")); }

    // StartUnit / StopUnit in "replace" mode; false when not installed or refused.
    bool Pedir(const QString& metodo) {
        if (!Instalado()) {
            return false;
        }
        const QDBusReply<QDBusObjectPath> r =
            Chamar(kCaminho, kGerente, metodo, {m_unidade, QStringLiteral("replace")});
        return r.isValid();
    }

    // Polls the state until it is the wanted one, a query fails, the unit failed, or the wait runs out.
    // The client's window thread waits here on purpose: the operator sees the progress window.
    bool Esperar(const QString& desejado, int esperaMs) {
        const QDeadlineTimer prazo(esperaMs);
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

  private:
    // One bounded call that waits on the bus without running an event loop.
    QDBusMessage Chamar(const QString& caminho, const QString& interface, const QString& metodo,
                        const QVariantList& argumentos) {
        QDBusMessage m = QDBusMessage::createMethodCall(kServico, caminho, interface, metodo);
        m.setArguments(argumentos);
        return m_barramento.call(m, QDBus::Block, kTempoChamadaMs);
    }

    std::optional<QString> CaminhoUnidade() {
        if (!m_barramento.isConnected()) {
            return std::nullopt;
        }
        const QDBusReply<QDBusObjectPath> r =
            Chamar(kCaminho, kGerente, QStringLiteral("LoadUnit"), {m_unidade});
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

    QString m_unidade;
    QDBusConnection m_barramento;
};

class TControleServicoSystemd : public IControleServico {
  public:
    explicit TControleServicoSystemd(int esperaMaximaMs)
        : m_esperaMs(esperaMaximaMs),
          m_nomeUnidade(QString::fromLatin1(UntConst::kNomeServico).replace(' ', '_') +
                        QStringLiteral(".service")) {}

    bool Instalado() override { return TSessaoSystemd(m_nomeUnidade).Instalado(); }

    bool Rodando() override { return TSessaoSystemd(m_nomeUnidade).Estado() == QLatin1String("active"); }

    bool IniciarEEsperar() override {
        TSessaoSystemd sessao(m_nomeUnidade);
        return sessao.Pedir(QStringLiteral("StartUnit")) &&
               sessao.Esperar(QStringLiteral("active"), m_esperaMs);
    }

    bool PararEEsperar() override {
        TSessaoSystemd sessao(m_nomeUnidade);
        return sessao.Pedir(QStringLiteral("StopUnit")) &&
               sessao.Esperar(QStringLiteral("inactive"), m_esperaMs);
    }

  private:
    int m_esperaMs;
    QString m_nomeUnidade;
};

}  // namespace

std::unique_ptr<IControleServico> CriarControleServicoSystemd(int esperaMaximaMs) {
    return std::make_unique<TControleServicoSystemd>(esperaMaximaMs);
}

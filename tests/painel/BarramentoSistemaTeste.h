#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private system bus for the service control tests: a dbus-daemon with a system-bus-like
// configuration of our own on a socket in a temporary folder, and on it the stand-in for the systemd
// manager (gerente_systemd.py). DBUS_SYSTEM_BUS_ADDRESS of this process points at the socket from
// construction (so without Iniciar() there is no bus at all) until destruction.
//
//   TBarramentoSistemaTeste barramento;
//   ASSERT_TRUE(barramento.Iniciar());
//   ASSERT_TRUE(barramento.IniciarGerente({"--estado", "inactive"}));
//   ... barramento.Chamadas() == {"LoadUnit FRMServMonitor.service", ...}
class TBarramentoSistemaTeste {
  public:
    TBarramentoSistemaTeste();
    ~TBarramentoSistemaTeste();
    TBarramentoSistemaTeste(const TBarramentoSistemaTeste&) = delete;
    TBarramentoSistemaTeste& operator=(const TBarramentoSistemaTeste&) = delete;

    bool Iniciar();
    // The stand-in with its options (--estado, --fim-inicio, --transicao-ms); waits until it holds the name.
    bool IniciarGerente(const QStringList& opcoes);
    // Stops the stand-in and the daemon; the socket goes with them.
    void Parar();
    // Every call the stand-in answered so far, in order ("StartUnit FRMServMonitor.service replace").
    QStringList Chamadas() const;
    QString Erro() const { return m_erro; }

  private:
    static void Encerrar(QProcess& processo);

    QTemporaryDir m_dir;
    QByteArray m_enderecoAnterior;
    bool m_tinhaEndereco;
    QProcess m_daemon;
    QProcess m_gerente;
    QString m_erro;
};

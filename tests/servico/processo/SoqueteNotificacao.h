#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <gtest/gtest.h>

#include "NotificadorSystemd.h"
#include "PastaTeste.h"

// The test's own NOTIFY_SOCKET: a datagram socket in the test folder, as systemd would offer one.
class SoqueteNotificacao {
  public:
    explicit SoqueteNotificacao(const TPastaTeste& pasta) : m_caminho(pasta.Arquivo("notify.sock").toUtf8()) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un endereco{};
        socklen_t tamanho = 0;
        if (m_fd < 0 || !NotificadorSystemd::Endereco(m_caminho, endereco, tamanho) ||
            ::bind(m_fd, reinterpret_cast<const sockaddr*>(&endereco), tamanho) != 0) {
            ADD_FAILURE() << "soquete de notificação em " << m_caminho.constData();
        }
    }
    ~SoqueteNotificacao() { ::close(m_fd); }
    SoqueteNotificacao(const SoqueteNotificacao&) = delete;
    SoqueteNotificacao& operator=(const SoqueteNotificacao&) = delete;

    const QByteArray& Caminho() const { return m_caminho; }
    // The next datagram; empty when none came within the limit.
    QByteArray Receber(int limiteMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, limiteMs) != 1) {
            return {};
        }
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(buffer, static_cast<int>(n)) : QByteArray();
    }
    // Waits for a datagram holding "texto"; the ones before it are passed over.
    QByteArray EsperarContendo(const QByteArray& texto, int limiteMs = 60000) {
        for (QByteArray m = Receber(limiteMs); !m.isEmpty(); m = Receber(limiteMs)) {
            if (m.contains(texto)) {
                return m;
            }
        }
        return {};
    }
    void Esvaziar() {
        while (!Receber(0).isEmpty()) {
        }
    }

  private:
    QByteArray m_caminho;
    int m_fd = -1;
};

class AmbienteNotificacao {
  public:
    explicit AmbienteNotificacao(const QByteArray& valor) { qputenv("NOTIFY_SOCKET", valor); }
    ~AmbienteNotificacao() { qunsetenv("NOTIFY_SOCKET"); }
};

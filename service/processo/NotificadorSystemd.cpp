/*
 * Speaks the systemd notification protocol. Endereco turns the NOTIFY_SOCKET text into a unix
 * socket address. Enviar opens a one-shot datagram socket and sends one message without blocking.
 * The three helpers send the fixed status keys, and no state is kept between calls.
 */
#include "NotificadorSystemd.h"

#include <cstring>
#include <unistd.h>

#include <QtGlobal>

namespace NotificadorSystemd {

bool Endereco(const QByteArray& valor, sockaddr_un& endereco, socklen_t& tamanho) {
    endereco = {};
    endereco.sun_family = AF_UNIX;
    const bool abstrato = valor.startsWith('@');
    // At least two characters are needed, so "@" or "/" alone is refused. The value must also be
    // shorter than sun_path's capacity.
    if (valor.size() < 2 || (!abstrato && !valor.startsWith('/')) ||
        static_cast<size_t>(valor.size()) >= sizeof(endereco.sun_path)) {
        return false;
    }
    std::memcpy(endereco.sun_path, valor.constData(), static_cast<size_t>(valor.size()));
    // An abstract name's length counts exactly its bytes, the leading zero included, with no
    // terminator. A path's length adds one for the '\0' already present in the zeroed address.
    if (abstrato) {
        endereco.sun_path[0] = '\0';  // Linux abstract namespace: the name is not terminated
        tamanho = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + valor.size());
    } else {
        tamanho = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + valor.size() + 1);
    }
    return true;
}

bool Enviar(const QByteArray& mensagem) {
    sockaddr_un endereco{};
    socklen_t tamanho = 0;
    if (!Endereco(qgetenv("NOTIFY_SOCKET"), endereco, tamanho)) {
        return false;
    }
    const int soquete = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (soquete < 0) {
        return false;
    }
    // MSG_NOSIGNAL keeps a vanished receiver from raising SIGPIPE. MSG_DONTWAIT makes a full
    // socket fail the send instead of blocking.
    const ssize_t enviados =
        ::sendto(soquete, mensagem.constData(), static_cast<size_t>(mensagem.size()),
                 MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&endereco), tamanho);
    ::close(soquete);
    // A partial send counts as a failure.
    return enviados == mensagem.size();
}

void Pronto(const QString& estado) {
    // Newlines in the status become spaces, since each line of the datagram is read as a separate
    // KEY=value.
    Enviar("READY=1\nSTATUS=" + estado.toUtf8().replace('\n', ' '));
}

void Vigia() {
    Enviar("WATCHDOG=1");
}

void Parando() {
    Enviar("STOPPING=1");
}

}  // namespace NotificadorSystemd

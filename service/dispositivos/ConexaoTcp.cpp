/*
 * Wraps one non-blocking POSIX socket. Every wait goes through Aguardar, which polls the socket
 * together with the optional stop descriptor until a deadline that is fixed once per call. A stop
 * request therefore ends any connect, send or read early. Results are the return value plus a text
 * through an optional erro pointer, which Definir skips when it is null. Desconectar resets m_fd
 * to -1, and the methods check m_fd before touching the socket.
 */
#include "ConexaoTcp.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "EnderecoIp.h"
#include "SinalParada.h"

namespace {

using Relogio = std::chrono::steady_clock;

QString TextoErrno(int numero) {
    return QString::fromLocal8Bit(std::strerror(numero));
}

// Milliseconds left until the deadline, never negative.
int Restante(Relogio::time_point prazo) {
    // For example, a deadline 150 ms away gives 150. A passed deadline gives 0, so poll returns at
    // once instead of receiving a negative timeout, which would mean waiting forever.
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now()).count();
    return falta > 0 ? static_cast<int>(falta) : 0;
}

void Definir(QString* destino, const QString& texto) {
    if (destino) {
        *destino = texto;
    }
}

}  // namespace

const QString TConexaoTcp::kErroTempoLeitura = QStringLiteral("Read timed out.");
const QString TConexaoTcp::kErroFechadaPeloPar = QStringLiteral("Connection Closed Gracefully.");
const QString TConexaoTcp::kErroTempoConexao = QStringLiteral("Connect timed out.");
const QString TConexaoTcp::kErroParada = QStringLiteral("Service stopping.");

int TConexaoTcp::Aguardar(short eventos, Relogio::time_point prazo) const {
    const int fdParada = m_parada ? m_parada->Descritor() : -1;
    for (;;) {
        // Checked before each poll, so a stop that was already requested returns -2 without
        // waiting.
        if (m_parada && m_parada->Pedida()) {
            return -2;
        }
        // When there is no stop signal, fdParada is -1 and only the socket entry is polled.
        pollfd p[2] = {{m_fd, eventos, 0}, {fdParada, POLLIN, 0}};
        const int r = ::poll(p, fdParada >= 0 ? 2 : 1, Restante(prazo));
        // After an interrupted poll, the wait is retried with the time left, recomputed from the
        // same deadline.
        if (r < 0 && errno == EINTR) {
            continue;
        }
        // When poll reports readiness but the socket entry has no events, only the stop descriptor
        // woke the wait.
        if (r > 0 && p[0].revents == 0) {
            return -2;  // only the stop descriptor woke the wait
        }
        return r;
    }
}

void TConexaoTcp::DefinirErroEspera(QString* erro, int pronto, const QString& textoTempo) const {
    if (pronto == -2) {
        Definir(erro, kErroParada);
    } else {
        // This relies on errno still holding poll's error from Aguardar's -1.
        Definir(erro, pronto == 0 ? textoTempo : TextoErrno(errno));
    }
}

TConexaoTcp::~TConexaoTcp() {
    Desconectar();
}

bool TConexaoTcp::Conectar(const QString& endereco, quint16 porta, int limiteMs, QString* erro) {
    Desconectar();
    if (m_parada && m_parada->Pedida()) {
        Definir(erro, kErroParada);
        return false;
    }
    const auto alvo = EnderecoIp::Interpretar(endereco, porta);
    if (!alvo) {
        Definir(erro, QStringLiteral("Endereço inválido: ") + endereco);
        return false;
    }
    // The deadline is fixed before the socket is created, so the whole connect shares one limit.
    const auto prazo = Relogio::now() + std::chrono::milliseconds(limiteMs);
    // With a non-blocking socket, connect returns EINPROGRESS instead of blocking. SOCK_CLOEXEC
    // keeps the descriptor out of child processes.
    m_fd = ::socket(alvo->Endereco.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        Definir(erro, TextoErrno(errno));
        return false;
    }
    // TCP_NODELAY sends small writes without Nagle's delay; the result of setsockopt is not
    // checked.
    const int um = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    // These are set once the socket exists, before the outcome is known, and Desconectar does not
    // clear them.
    m_endereco = endereco;
    m_porta = porta;
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&alvo->Endereco), alvo->Tamanho) == 0) {
        return true;
    }
    if (errno != EINPROGRESS) {
        Definir(erro, TextoErrno(errno));
        Desconectar();
        return false;
    }
    // The socket becoming writable only means the attempt finished; SO_ERROR below tells whether
    // it succeeded (for example, ECONNREFUSED).
    const int pronto = Aguardar(POLLOUT, prazo);
    int falha = 0;
    socklen_t tamanho = sizeof falha;
    if (pronto <= 0) {
        DefinirErroEspera(erro, pronto, kErroTempoConexao);
        Desconectar();
        return false;
    }
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &falha, &tamanho) != 0 || falha != 0) {
        Definir(erro, TextoErrno(falha != 0 ? falha : errno));
        Desconectar();
        return false;
    }
    return true;
}

bool TConexaoTcp::Aberta() {
    if (m_fd < 0) {
        return false;
    }
    pollfd p{m_fd, POLLIN, 0};
    // A zero timeout means no event is treated as open.
    if (::poll(&p, 1, 0) <= 0) {
        return true;  // nothing happened on it: still open
    }
    // Error, hang-up or invalid-descriptor flags close the socket at once.
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        Desconectar();
        return false;
    }
    char c;
    // MSG_PEEK leaves any pending byte for the next read. A return of 0 means the peer closed in
    // order.
    const ssize_t n = ::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Desconectar();  // orderly close or reset by the peer
        return false;
    }
    return true;
}

void TConexaoTcp::DescartarEntrada() {
    if (m_fd < 0) {
        return;
    }
    char lixo[512];
    ssize_t n;
    // Reads until recv returns 0, or -1 once the buffer is drained. Only 0 closes the socket;
    // other errors leave it open.
    while ((n = ::recv(m_fd, lixo, sizeof lixo, MSG_DONTWAIT)) > 0) {
    }
    if (n == 0) {
        Desconectar();  // the peer closed after its last bytes
    }
}

bool TConexaoTcp::Enviar(const QByteArray& dados, int limiteMs, QString* erro) {
    // One deadline covers the whole send, however many partial sends it takes. Empty data returns
    // true without checking the socket.
    const auto prazo = Relogio::now() + std::chrono::milliseconds(limiteMs);
    qsizetype enviados = 0;
    while (enviados < dados.size()) {
        if (m_fd < 0) {
            Definir(erro, kErroFechadaPeloPar);
            return false;
        }
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(m_fd, dados.constData() + enviados, size_t(dados.size() - enviados),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            enviados += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int pronto = Aguardar(POLLOUT, prazo);
            if (pronto > 0) {
                continue;
            }
            DefinirErroEspera(erro, pronto, QStringLiteral("Write timed out."));
            return false;
        }
        Definir(erro, TextoErrno(errno));
        return false;
    }
    return true;
}

bool TConexaoTcp::LerExato(qsizetype quantidade, int limiteMs, QByteArray* dados, QString* erro) {
    const auto prazo = Relogio::now() + std::chrono::milliseconds(limiteMs);
    QByteArray recebido;
    recebido.reserve(quantidade);
    bool ok = true;
    while (recebido.size() < quantidade) {
        if (m_fd < 0) {
            Definir(erro, kErroFechadaPeloPar);
            ok = false;
            break;
        }
        char buffer[256];
        // Each call asks for at most 256 bytes and never more than is still needed, so bytes past
        // "quantidade" stay in the socket. For example, 10 wanted with 4 received asks for 6.
        const size_t pedir = size_t(std::min<qsizetype>(quantidade - recebido.size(), sizeof buffer));
        const ssize_t n = ::recv(m_fd, buffer, pedir, MSG_DONTWAIT);
        if (n > 0) {
            recebido.append(buffer, n);
            continue;
        }
        // The peer closed its side; the descriptor is kept open until the caller disconnects.
        if (n == 0) {
            Definir(erro, kErroFechadaPeloPar);
            ok = false;
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Definir(erro, TextoErrno(errno));
            ok = false;
            break;
        }
        // The method waits only after a read finds nothing available.
        const int pronto = Aguardar(POLLIN, prazo);
        if (pronto <= 0) {
            DefinirErroEspera(erro, pronto, kErroTempoLeitura);
            ok = false;
            break;
        }
    }
    // This runs on failure too, so the caller sees the partial data.
    if (dados) {
        *dados = recebido;
    }
    return ok;
}

void TConexaoTcp::Desconectar() {
    // Safe to call repeatedly; later calls do nothing.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

/*
 * Drives one client connection from its socket's signals and two single-shot timers. Receber
 * queues parsed requests, Processar answers them one at a time through the Atendente, and Concluir
 * re-arms the idle timer and disconnects after the last answer. m_ocioso enforces the idle limit
 * and is extended while work is in progress. m_espera retries the queue every 20 ms while the page
 * lock is set.
 */
#include "ConexaoWeb.h"

#include "ManipuladorExcecao.h"

namespace {
constexpr int kIntervaloEspera = 20;  // ms between looks at the page lock
}

TConexaoWeb::TConexaoWeb(QTcpSocket* socket, const TLimitesWeb& limites, const std::atomic<bool>& bloqueio,
                         Atendente atender)
    : QObject(socket),
      m_socket(socket),
      m_limites(limites),
      m_bloqueio(bloqueio),
      m_atender(std::move(atender)) {
    m_ocioso.setSingleShot(true);
    m_espera.setSingleShot(true);
    m_espera.setInterval(kIntervaloEspera);
    connect(&m_ocioso, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { AoOcioso(); }); });
    connect(&m_espera, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { Processar(); }); });
    // Connected before the HTTP server's own reader, so the size check sees every new byte first.
    connect(socket, &QTcpSocket::readyRead, this,
            [this] { ManipuladorExcecao::Proteger([this] { AoLer(); }); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { AoAtividade(); });
    // Arming the idle timer at once means a client that never sends a request is closed after the
    // idle time.
    AoAtividade();
}

TConexaoWeb* TConexaoWeb::De(QTcpSocket* socket) {
    return socket ? socket->findChild<TConexaoWeb*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TConexaoWeb::AoLer() {
    // Bytes alone do not keep a connection alive: a request must be completed within the idle time.
    m_bytesSemRequisicao += m_socket->bytesAvailable();
    // Only Receber resets the count, so with a limit of 8192 a client that trickles 9000 bytes
    // without finishing a request is aborted.
    if (m_bytesSemRequisicao > m_limites.bytesRequisicao) {
        m_fila.clear();
        m_socket->abort();
    }
}

void TConexaoWeb::AoAtividade() {
    m_ultimaAtividade.start();
    m_ocioso.start(m_limites.ocioso);
}

void TConexaoWeb::AoOcioso() {
    const bool ocupada = m_emAndamento || !m_fila.empty() || m_socket->bytesToWrite() > 0;
    const auto passado = std::chrono::milliseconds(m_ultimaAtividade.elapsed());
    // A busy connection gets until the transfer limit, counted from its last activity. With a
    // transfer limit of 60 s and 45 s passed, the timer is re-armed for 15 s.
    if (ocupada && passado < m_limites.transferencia) {
        m_ocioso.start(m_limites.transferencia - passado);
        return;
    }
    m_fila.clear();
    m_socket->abort();
}

void TConexaoWeb::Receber(TRequisicaoWeb requisicao) {
    m_bytesSemRequisicao = 0;
    AoAtividade();
    // This is emitted only on the first call, since the counter is incremented just after.
    if (m_requisicoes == 0) {
        emit PrimeiraRequisicao();
    }
    if (m_fechar || ++m_requisicoes > m_limites.requisicoesPorConexao) {
        return;
    }
    // With a limit of 3, the third request is marked to close the connection, and a fourth is
    // dropped by the check above.
    if (m_requisicoes == m_limites.requisicoesPorConexao) {
        requisicao.fecharConexao = true;
    }
    m_fila.push_back(std::move(requisicao));
    Processar();
}

void TConexaoWeb::Processar() {
    while (!m_emAndamento && !m_fila.empty() && !m_fechar) {
        TRequisicaoWeb& primeira = m_fila.front();
        const bool bloqueada = m_bloqueio.load();
        // A blocked request waits only until its own age reaches the page wait limit. After that
        // it is answered with bloqueada true.
        if (bloqueada && std::chrono::milliseconds(primeira.inicio.elapsed()) < m_limites.esperaPagina) {
            m_espera.start();
            return;
        }
        TRequisicaoWeb requisicao = std::move(primeira);
        m_fila.pop_front();
        m_fechar = requisicao.fecharConexao;
        QObject* fluxo = nullptr;
        ManipuladorExcecao::Proteger([&] { fluxo = m_atender(requisicao, bloqueada); });
        if (fluxo) {
            m_emAndamento = true;
            connect(fluxo, &QObject::destroyed, this, [this] {
                m_emAndamento = false;
                // The stream is being torn down here; the next answer starts from the event loop.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        ManipuladorExcecao::Proteger([this] {
                            Concluir();
                            Processar();
                        });
                    },
                    Qt::QueuedConnection);
            });
            return;
        }
        Concluir();
    }
}

void TConexaoWeb::Concluir() {
    AoAtividade();
    if (m_fechar) {
        m_fila.clear();
        m_socket->disconnectFromHost();
    }
}

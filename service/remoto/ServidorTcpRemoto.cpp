/*
 * Accepts TCP connections for the remote interface and gives each one its own thread and its own
 * TConexaoRemota. incomingConnection asks the TControleConexoes for a decision. It closes and logs
 * refused descriptors, may ask an older connection to leave through its TAvisoConexao, and hands
 * accepted ones to Aceitar. Aceitar wires the thread, the connection and the notice together and
 * records them in m_conexoes under the decision's id. When a thread finishes, AoTerminarThread
 * drops the entry, releases the id and frees the thread and the notice; Encerrar does the same for
 * every entry still held. All this bookkeeping runs on the listener thread, and only m_ativas is
 * read from elsewhere.
 */
#include "ServidorTcpRemoto.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QThread>
#include <QTimer>

#include "LogResumido.h"
#include "ManipuladorExcecao.h"
#include "UntConfigIni.h"

namespace {

// Builds the limits from the configuration: the total cap, a zero second field, the places open to
// connections not yet authenticated, and the per-address cap. The unauthenticated places are the
// cap minus the reserved ones, but never below 1: a cap of 10 with 12 reserved still gives 1.
TLimitesConexoes Limites(const TConfiguracaoRemota& c) {
    return TLimitesConexoes{c.maximoConexoes, 0, std::max(1, c.maximoConexoes - c.reservadasAutenticadas),
                            c.conexoesPorEndereco};
}

// The peer of an accepted descriptor, IPv4 peers of a dual-stack socket as a.b.c.d.
QString EnderecoDoPar(qintptr descritor) {
    // Zero-initialised storage large enough for any address family; tamanho tells getpeername how
    // much room it has.
    sockaddr_storage par{};
    socklen_t tamanho = sizeof par;
    // A descriptor whose peer cannot be read yields an empty string, and that empty string is what
    // the connection control then counts as the address.
    if (::getpeername(static_cast<int>(descritor), reinterpret_cast<sockaddr*>(&par), &tamanho) != 0) {
        return {};
    }
    const QHostAddress endereco(reinterpret_cast<const sockaddr*>(&par));
    bool ipv4 = false;
    const quint32 v4 = endereco.toIPv4Address(&ipv4);
    return (ipv4 ? QHostAddress(v4) : endereco).toString();
}

// The longest pause between two flushes of the summarised log.
constexpr std::chrono::milliseconds kIntervaloResumo{5000};

}  // namespace

TServidorTcpRemoto::TServidorTcpRemoto(const TContextoConexao& contexto)
    : m_contexto(contexto), m_controle(Limites(contexto.configuracao)) {
    if (m_contexto.resumo) {
        m_descarga = new QTimer(this);
        // Flushes every 5 s or every half of resumoLog, whichever is shorter: a 6 s summary period
        // flushes every 3 s.
        m_descarga->setInterval(std::min(kIntervaloResumo, m_contexto.configuracao.resumoLog / 2));
        connect(m_descarga, &QTimer::timeout, this,
                [this] { ManipuladorExcecao::Proteger([this] { m_contexto.resumo->Descarregar(); }); });
        m_descarga->start();
    }
}

TServidorTcpRemoto::~TServidorTcpRemoto() {
    Encerrar();
}

void TServidorTcpRemoto::incomingConnection(qintptr descritor) {
    ManipuladorExcecao::Proteger([&] {
        const QString endereco = EnderecoDoPar(descritor);
        const TControleConexoes::TDecisao decisao = m_controle.Chegar(endereco);
        // A refused descriptor is closed directly and never wrapped in a socket, so the peer just
        // sees the connection drop.
        if (!decisao.aceita) {
            ::close(static_cast<int>(descritor));
            const QString linha =
                QStringLiteral("Interface remota: conexão recusada, limite de %1 conexões atingido")
                    .arg(m_contexto.configuracao.maximoConexoes) +
                " (" + endereco + ")";
            if (m_contexto.resumo) {
                // Refusals are grouped under the key "limite " plus the address, and the last
                // text, with its %1, is the line that stands for the repeats.
                m_contexto.resumo->Gravar("limite " + endereco, linha,
                                          "Interface remota: mais %1 conexão(ões) de " + endereco +
                                              " recusada(s) no último minuto (limite de conexões)");
            } else {
                m_contexto.log->GravarLog(linha);
            }
            return;
        }
        // The control chose an older connection to give up its place. Its notice is emitted and
        // the queued Despejar runs on that connection's thread; an id already gone from the map is
        // skipped.
        if (decisao.despejar) {
            const auto it = m_conexoes.find(*decisao.despejar);
            if (it != m_conexoes.end()) {
                emit it->second.aviso->Despejar();
            }
        }
        // Reached only with an accepting decision; an evicted connection may still be running when
        // the newcomer starts.
        Aceitar(descritor, decisao.id);
    });
}

void TServidorTcpRemoto::Aceitar(qintptr descritor, TControleConexoes::Id id) {
    // The thread has no parent: AoTerminarThread or Encerrar deletes it explicitly, after wait().
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("remoto-conexao"));
    auto* conexao = new TConexaoRemota(descritor, m_contexto);
    // Moved before the thread starts, so Iniciar, connected to started, runs on the new thread.
    conexao->moveToThread(thread);
    auto* aviso = new TAvisoConexao(this);
    connect(thread, &QThread::started, conexao, &TConexaoRemota::Iniciar);
    // Direct: quit() is thread-safe, and the listener may be busy joining threads.
    connect(conexao, &TConexaoRemota::Terminada, thread, &QThread::quit, Qt::DirectConnection);
    // The connection is deleted on its own thread once that thread's event loop has ended.
    connect(thread, &QThread::finished, conexao, &QObject::deleteLater);
    connect(this, &TServidorTcpRemoto::EncerrarConexoes, conexao, &TConexaoRemota::Encerrar);
    connect(aviso, &TAvisoConexao::Despejar, conexao, &TConexaoRemota::Despejar);
    // Concluir tells the control this id is authenticated, which under the class rule takes it out
    // of the connections that can be evicted.
    connect(conexao, &TConexaoRemota::Autenticada, this, [this, id] { m_controle.Concluir(id); });
    // finished is emitted on the connection's thread, so this slot is queued to the listener
    // thread, where m_conexoes is kept.
    connect(thread, &QThread::finished, this, [this, id] { AoTerminarThread(id); });
    // Recorded before start(), so a thread that ends at once still finds its entry.
    m_conexoes[id] = TConexaoAceita{thread, aviso};
    ++m_ativas;
    thread->start();
}

void TServidorTcpRemoto::AoTerminarThread(TControleConexoes::Id id) {
    const auto it = m_conexoes.find(id);
    if (it == m_conexoes.end()) {
        return;
    }
    // Copied before erase, because the element is gone afterwards.
    const TConexaoAceita conexao = it->second;
    m_conexoes.erase(it);
    m_controle.Sair(id);
    // finished is emitted before the thread has fully returned, so wait() must come before delete.
    conexao.thread->wait();
    delete conexao.thread;
    delete conexao.aviso;
    --m_ativas;
}

void TServidorTcpRemoto::Encerrar() {
    close();
    // Moved out first, so a finished handler queued meanwhile finds nothing and returns. A
    // moved-from map is left in an unspecified state, hence the clear().
    const auto conexoes = std::move(m_conexoes);
    m_conexoes.clear();
    // Every connection is asked to close; each wait() below then blocks until that thread's loop
    // has ended.
    emit EncerrarConexoes();
    for (const auto& [id, conexao] : conexoes) {
        m_controle.Sair(id);
        conexao.thread->wait();
        delete conexao.thread;
        delete conexao.aviso;
        --m_ativas;
    }
}

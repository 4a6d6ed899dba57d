#include "ServidorTcpRemoto.h"

#include <unistd.h>

#include <QThread>

#include "ManipuladorExcecao.h"
#include "UntConfigIni.h"

TServidorTcpRemoto::TServidorTcpRemoto(const TContextoConexao& contexto) : m_contexto(contexto) {}

TServidorTcpRemoto::~TServidorTcpRemoto() {
    Encerrar();
}

void TServidorTcpRemoto::incomingConnection(qintptr descritor) {
    ManipuladorExcecao::Proteger([&] {
        if (m_threads.size() >= m_contexto.configuracao.maximoConexoes) {
            ::close(static_cast<int>(descritor));
            m_contexto.log->GravarLog(
                QStringLiteral("Interface remota: conexão recusada, limite de %1 conexões atingido")
                    .arg(m_contexto.configuracao.maximoConexoes));
            return;
        }
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("remoto-conexao"));
        auto* conexao = new TConexaoRemota(descritor, m_contexto);
        conexao->moveToThread(thread);
        connect(thread, &QThread::started, conexao, &TConexaoRemota::Iniciar);
        // Direct: quit() is thread-safe, and the listener may be busy joining threads.
        connect(conexao, &TConexaoRemota::Terminada, thread, &QThread::quit, Qt::DirectConnection);
        connect(thread, &QThread::finished, conexao, &QObject::deleteLater);
        connect(this, &TServidorTcpRemoto::EncerrarConexoes, conexao, &TConexaoRemota::Encerrar);
        connect(thread, &QThread::finished, this, [this, thread] { AoTerminarThread(thread); });
        m_threads.append(thread);
        ++m_ativas;
        thread->start();
    });
}

void TServidorTcpRemoto::AoTerminarThread(QThread* thread) {
    if (m_threads.removeOne(thread)) {
        thread->wait();
        delete thread;
        --m_ativas;
    }
}

void TServidorTcpRemoto::Encerrar() {
    close();
    const QList<QThread*> threads = m_threads;
    m_threads.clear();
    emit EncerrarConexoes();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
        --m_ativas;
    }
}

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
        if (m_conexoes.size() >= m_contexto.configuracao.maximoConexoes) {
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
        connect(conexao, &TConexaoRemota::Terminada, thread, &QThread::quit);
        connect(thread, &QThread::finished, conexao, &QObject::deleteLater);
        connect(thread, &QThread::finished, this, [this, thread] { AoTerminarThread(thread); });
        m_conexoes.insert(thread, conexao);
        ++m_ativas;
        thread->start();
    });
}

void TServidorTcpRemoto::AoTerminarThread(QThread* thread) {
    if (m_conexoes.remove(thread)) {
        thread->wait();
        delete thread;
        --m_ativas;
    }
}

void TServidorTcpRemoto::Encerrar() {
    close();
    const auto conexoes = m_conexoes;
    m_conexoes.clear();
    for (auto it = conexoes.begin(); it != conexoes.end(); ++it) {
        QMetaObject::invokeMethod(it.value(), &TConexaoRemota::Encerrar, Qt::QueuedConnection);
    }
    for (auto it = conexoes.begin(); it != conexoes.end(); ++it) {
        it.key()->wait();
        delete it.key();
        --m_ativas;
    }
}

/*
 * Runs every remote job on one thread through a context object that receives posted tasks, and
 * keeps the connection there. The open and closed changes are raised only in matched pairs.
 */
#include "TrabalhadorRemoto.h"

void TConexaoTrabalhador::Abrir(const TParametrosConexao& parametros) {
    // The old connection is dropped without calling Fechar, so m_avisadaAberta survives. A
    // reconnect raises nothing unless connecting fails, and then Fechar reports the close.
    m_conexao.reset();
    auto conexao = std::make_unique<TConexaoRemotaCliente>(parametros);
    conexao->DefinirInterrupcao(&m_interromper);
    try {
        conexao->Conectar();
    } catch (...) {
        Fechar();
        throw;
    }
    m_conexao = std::move(conexao);
}

void TConexaoTrabalhador::Anunciar() {
    if (Aberta() && !m_avisadaAberta) {
        m_avisadaAberta = true;
        m_aoMudar(true);
    }
}

void TConexaoTrabalhador::Fechar() {
    m_conexao.reset();
    if (m_avisadaAberta) {
        m_avisadaAberta = false;
        m_aoMudar(false);
    }
}

TTrabalhadorRemoto::TTrabalhadorRemoto(TConexaoTrabalhador::AoMudar aoMudar) : m_contexto(new QObject) {
    m_thread.setObjectName(QStringLiteral("arvalis-remoto"));
    m_contexto->moveToThread(&m_thread);
    m_conexao = std::make_unique<TConexaoTrabalhador>(std::move(aoMudar), m_encerrar);
    m_thread.start();
}

TTrabalhadorRemoto::~TTrabalhadorRemoto() {
    // Jobs already queued see the flag and cancel. The closing task is queued behind them, so it
    // runs last and deletes the context on its own thread before quitting.
    m_encerrar = true;  // a call in progress ends within 200 ms; the jobs behind it are dropped
    QObject* contexto = m_contexto;
    TConexaoTrabalhador* conexao = m_conexao.get();
    QMetaObject::invokeMethod(
        contexto,
        [contexto, conexao] {
            conexao->Fechar();
            delete contexto;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

void TTrabalhadorRemoto::Postar(std::function<void()> tarefa) {
    QMetaObject::invokeMethod(m_contexto, std::move(tarefa), Qt::QueuedConnection);
}

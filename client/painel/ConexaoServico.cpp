/*
 * Owns at most one remote connection, recreated by each Abrir, and turns its open and closed state
 * into the Conectou and Desconectou signals. The m_aberta flag makes Desconectou fire once per
 * open.
 */
#include "ConexaoServico.h"

#include "ErroRemoto.h"

TConexaoServico::TConexaoServico(QObject* pai) : QObject(pai) {
    // Timeouts are fixed here; LerParametros replaces only the port and the key, so the timeouts
    // survive every reload.
    m_parametros.tempoConexaoMs = kTempoConexaoMs;
    m_parametros.tempoChamadaMs = kTempoChamadaMs;
}

TConexaoServico::~TConexaoServico() {
    if (m_conexao) {
        m_conexao->Desconectar();
    }
}

void TConexaoServico::LerParametros(const QString& pastaPrograma) {
    const TParametrosConexao lidos = TParametrosConexao::LerArquivoIni(pastaPrograma);
    m_parametros.porta = lidos.porta;
    m_parametros.chave = lidos.chave;
}

void TConexaoServico::Abrir() {
    Fechar();
    m_conexao = std::make_unique<TConexaoRemotaCliente>(m_parametros);
    // If Conectar throws, the flag stays false and no Conectou is emitted.
    m_conexao->Conectar();
    m_aberta = true;
    emit Conectou();
}

void TConexaoServico::Fechar() {
    if (m_conexao) {
        m_conexao->Desconectar();
    }
    if (m_aberta) {
        m_aberta = false;
        emit Desconectou();
    }
}

TConexaoRemotaCliente& TConexaoServico::Conexao() {
    // Also refuses when the socket reports itself disconnected while the window still counts the
    // connection as open.
    if (!m_aberta || !m_conexao || !m_conexao->Conectado()) {
        throw TErroRemoto(QStringLiteral("não conectado ao serviço"));
    }
    return *m_conexao;
}

void TConexaoServico::FecharAposFalha() {
    Fechar();
}

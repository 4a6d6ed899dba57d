/*
 * Sets up the queue fixture in an order that matters: the log is pointed at the test folder before
 * the exception handler gets it, and the database is created and brought to the current schema
 * before the queue is built on that connection.
 */
#include "BancoFilaTeste.h"

#include "BancosTeste.h"
#include "EsquemaBanco.h"
#include "ManipuladorExcecao.h"

TBancoFilaTeste::TBancoFilaTeste() {
    m_log.SetarCaminhoArquivo(m_pasta.Caminho());
    m_log.SetTipoArquivoLog(1);
    ManipuladorExcecao::Instalar(&m_log);
    m_banco = std::make_unique<TConexaoBanco>("leituras", BancosTeste::CriarLeituras(m_pasta));
    TEsquemaBanco(*m_banco, m_log).AtualizarBancoLeituras();
    m_filaBD = std::make_unique<TFilaEnvioBD>(*m_banco, m_log);
}

TBancoFilaTeste::~TBancoFilaTeste() {
    // Detaches the handler before m_log is destroyed with the object, so it never keeps a pointer
    // to a log that is gone.
    ManipuladorExcecao::Instalar(nullptr);
}

int TBancoFilaTeste::Linhas() {
    return BancosTeste::ContarLinhas(*m_banco, "FILAENVIO");
}

int TBancoFilaTeste::Falhas() {
    const auto r = m_banco->Consultar("SELECT MAX(FALHAS) FROM FILAENVIO");
    // MAX over an empty table yields one row holding NULL, which toInt turns into 0; the isEmpty
    // check covers a result with no rows at all.
    return r.isEmpty() ? 0 : r.first().value(0).toInt();
}

QStringList TBancoFilaTeste::Log(const QString& trecho) const {
    return m_pasta.LerLinhas("LOGSERVER.txt").filter(trecho);
}

#include "Transacao.h"

#include <QSqlError>

TTransacao::TTransacao(TConexaoBanco& conexao) : m_conexao(conexao), m_banco(conexao.Banco()) {
    if (!m_banco.transaction()) {
        const QString motivo = m_banco.lastError().text().trimmed();
        m_banco.close();
        throw TConexaoBanco::Erro(
            ("Não foi possível iniciar uma transação em " + conexao.Caminho() + ": " + motivo).toStdString());
    }
    m_ativa = true;
}

TTransacao::~TTransacao() {
    if (m_ativa && m_banco.isOpen()) {
        m_banco.rollback();
    }
}

QList<QSqlRecord> TTransacao::Consultar(const QString& sql, const TParametrosSql& parametros) {
    return m_conexao.Rodar(m_banco, sql, parametros, nullptr);
}

int TTransacao::Executar(const QString& sql, const TParametrosSql& parametros) {
    int afetadas = 0;
    m_conexao.Rodar(m_banco, sql, parametros, &afetadas);
    return afetadas;
}

void TTransacao::Commit() {
    if (!m_banco.commit()) {
        const QString motivo = m_banco.lastError().text().trimmed();
        m_banco.rollback();
        m_ativa = false;
        throw TConexaoBanco::Erro(motivo.toStdString());
    }
    m_ativa = false;
}

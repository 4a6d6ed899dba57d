#include "Transacao.h"

#include <QSqlError>

TTransacao::TTransacao(TConexaoBanco& conexao) : m_conexao(conexao) {
    bool jaAberta = false;
    m_banco = conexao.Banco(&jaAberta);
    if (!m_banco.transaction()) {
        const QSqlError erro = m_banco.lastError();
        m_banco.close();
        // A connection left on a server that was restarted since fails at its first request: nothing of
        // this transaction was sent, so it starts again on a new connection (whose open failure, with
        // the server still away, is the error the caller sees).
        if (!jaAberta || !TConexaoBanco::ConexaoPerdida(erro)) {
            throw TConexaoBanco::Erro(("Não foi possível iniciar uma transação em " + conexao.Caminho() +
                                       ": " + erro.text().trimmed())
                                          .toStdString());
        }
        m_banco = conexao.Banco();
        if (!m_banco.transaction()) {
            const QString motivo = m_banco.lastError().text().trimmed();
            m_banco.close();
            throw TConexaoBanco::Erro(
                ("Não foi possível iniciar uma transação em " + conexao.Caminho() + ": " + motivo)
                    .toStdString());
        }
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
        const QSqlError erro = m_banco.lastError();
        m_banco.rollback();
        m_ativa = false;
        if (TConexaoBanco::ConexaoPerdida(erro)) {
            m_banco.close();  // the next use opens a new connection
            throw TConexaoBanco::ErroConexao(erro.text().trimmed().toStdString());
        }
        throw TConexaoBanco::Erro(erro.text().trimmed().toStdString());
    }
    m_ativa = false;
}

#pragma once

#include <QSqlDatabase>

#include "ConexaoBanco.h"

// Several statements on the calling thread's connection that commit together. The destructor rolls
// back unless Commit() ran. Lives on one thread, inside one function.
//
//   TTransacao t(banco);
//   t.Executar("DELETE FROM LISTAEMAIL WHERE CONTA = :conta", {{"conta", conta}});
//   t.Executar("Insert into LISTAEMAIL values(:conta, :para)", {{"conta", conta}, {"para", para}});
//   t.Commit();
class TTransacao {
  public:
    // "conexao" must outlive the transaction. Throws TConexaoBanco::Erro when it cannot start. A
    // connection found gone at the start (left on a server restarted since) is replaced once.
    explicit TTransacao(TConexaoBanco& conexao);
    ~TTransacao();
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;

    QList<QSqlRecord> Consultar(const QString& sql, const TParametrosSql& parametros = {});
    int Executar(const QString& sql, const TParametrosSql& parametros = {});
    void Commit();

  private:
    TConexaoBanco& m_conexao;
    QSqlDatabase m_banco;
    bool m_ativa = false;
};

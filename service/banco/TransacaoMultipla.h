#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "ConexaoBanco.h"

// One transaction over the calling thread's connections to several Firebird databases: statements on
// any of them commit together or not at all (the client library runs the two-phase commit across the
// attachments). QtSql knows no such transaction, so this one drives the Firebird C API on the QIBASE
// connections TConexaoBanco gives the thread. Statements take named parameters (":NOME"), never values
// pasted into the text. A statement that fails is undone alone and the transaction stays usable; the
// destructor rolls everything back unless Commit ran. Lives on one thread, inside one function.
//
//   TTransacaoMultipla t({&bancoConfiguracao, &bancoLeituras});
//   t.Executar(bancoConfiguracao, "DELETE FROM LISTAEMAIL WHERE CONTA = :conta", {{"conta", conta}});
//   t.Executar(bancoLeituras, "INSERT INTO TRILHAAUDITORIA ...", {...});
//   t.Commit();
class TTransacaoMultipla {
  public:
    // The databases must outlive the transaction; each is opened on this thread when it is not. Throws
    // TConexaoBanco::Erro when a database cannot be opened or the transaction cannot start.
    explicit TTransacaoMultipla(QList<TConexaoBanco*> bancos);
    ~TTransacaoMultipla();
    TTransacaoMultipla(const TTransacaoMultipla&) = delete;
    TTransacaoMultipla& operator=(const TTransacaoMultipla&) = delete;

    // Runs one statement on "banco" (one of those given). Parameter values: texts, whole numbers,
    // doubles, dates and date-times, or null. Throws TConexaoBanco::Erro with the database's text.
    void Executar(TConexaoBanco& banco, const QString& sql, const TParametrosSql& parametros = {});
    // The one row of a query that returns exactly one (an aggregate), every column as text (a null
    // column as the empty text). Throws TConexaoBanco::Erro otherwise.
    QStringList ConsultarLinha(TConexaoBanco& banco, const QString& sql,
                               const TParametrosSql& parametros = {});
    void Commit();

    // ":NOME" parameters replaced by "?" (outside quoted texts) and the names in order of appearance.
    static QString MarcarParametros(const QString& sql, QStringList* nomes);

  private:
    struct Estado;
    unsigned int& Handle(TConexaoBanco& banco);

    std::unique_ptr<Estado> m_estado;
};

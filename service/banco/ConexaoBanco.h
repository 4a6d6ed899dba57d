#pragma once

#include <memory>
#include <stdexcept>

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class TConfigIni;

// Named parameters of a statement: name without the ":" and value.
using TParametrosSql = QList<QPair<QString, QVariant>>;

// Where and as whom a database is opened.
struct TParametrosBanco {
    QString Caminho;  // a local file path, or "host:/path" for a Firebird server
    QString Usuario = QStringLiteral("SYSDBA");
    QString Senha;
};

// One Firebird database as every thread of the service sees it: each thread gets its own QSqlDatabase
// (QIBASE, dialect 3), named after the database and the thread, opened on first use and reopened on the
// next use after it was closed. A QThread's connection is removed when the thread finishes; the rest
// when this object goes. Statements always take named parameters, never values pasted into the text.
// Thread-safe; create it on the main thread and keep it until every thread using it has ended.
//
//   TConexaoBanco banco("leituras", {"/opt/arvalis/Termometro.gdb", "SYSDBA", senha});
//   banco.Executar("DELETE FROM EVENTO WHERE TPEVENTO = :TIPO", {{"TIPO", 7}});
class TConexaoBanco {
  public:
    // A database failure: the database's own text, or for an open failure the file and the reason.
    class Erro : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // A failure that means the connection itself is gone (the server was restarted or went away, the
    // network failed): the connection has been closed, and its next use opens a new one.
    class ErroConexao : public Erro {
      public:
        using Erro::Erro;
    };
    // Whether a failure means the connection is gone: Qt's connection error or Firebird's SQLCODE -902
    // class (network read or write error, connection lost or shut down, server unavailable).
    static bool ConexaoPerdida(const QSqlError& erro);

    TConexaoBanco(const QString& nome, TParametrosBanco parametros);
    ~TConexaoBanco();
    TConexaoBanco(const TConexaoBanco&) = delete;
    TConexaoBanco& operator=(const TConexaoBanco&) = delete;

    const QString& Caminho() const;
    const TParametrosBanco& Parametros() const;

    // The calling thread's connection, opened when it is not. Throws Erro naming the file.
    // "jaAberta", when given, tells whether the connection was open before the call (and so may have
    // been left on a server that went away since).
    QSqlDatabase Banco(bool* jaAberta = nullptr);
    // Connects the calling thread with the log lines of a configuration load: nothing when it is open
    // and "reabrir" is false; otherwise closes, logs "Conectando ao banco de dados: " + path, opens
    // and logs "Conectado ao banco de dados: " + path. A failure to open throws Erro.
    void Conectar(TConfigIni& log, bool reabrir);
    // Closes the calling thread's connection; its next use opens it again.
    void Fechar();
    bool Aberta() const;

    // Runs a query and returns its rows; the statement and its transaction are finished on return. A
    // query that reads only and finds its connection gone (left on a server that was restarted since)
    // runs once more on a new connection.
    QList<QSqlRecord> Consultar(const QString& sql, const TParametrosSql& parametros = {});
    // Runs one statement in its own transaction and commits it; returns the rows it affected.
    int Executar(const QString& sql, const TParametrosSql& parametros = {});

  private:
    friend class TTransacao;
    struct Estado;

    QString NomeConexao() const;
    QSqlDatabase Registrar(const QString& nome);
    void Abrir(QSqlDatabase& banco) const;
    // Prepares, binds and runs one statement on "banco"; the rows of a query are read out and the
    // statement finished before returning. A lost connection is closed so the next use reopens it, and
    // ErroConexao is thrown.
    QList<QSqlRecord> Rodar(QSqlDatabase& banco, const QString& sql, const TParametrosSql& parametros,
                            int* afetadas);

    std::shared_ptr<Estado> m_estado;
};

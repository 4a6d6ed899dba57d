#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private Firebird 3 server for tests (Debian's firebird3.0-server, /usr/sbin/firebird, in the
// foreground): a configuration root of its own (firebird.conf with a loopback port, a security database
// with SYSDBA and the given password), its own lock folder and data folder, started and stopped by the
// test, so nothing of the machine's own Firebird setup is used or changed. Clients reach its databases
// as "127.0.0.1/<port>:<file>" with FIREBIRD pointing at the same root (its firebird.conf keeps the
// remote provider, which the embedded-only root of the other tests leaves out). One thread at a time.
//
//   TServidorFirebird servidor;
//   ASSERT_TRUE(servidor.Iniciar()) << servidor.Erro().toStdString();
//   qputenv("FIREBIRD", servidor.Raiz().toLocal8Bit());  // before the test's first Firebird call
//   TConexaoBanco banco("t", {servidor.Caminho("t.gdb"), "SYSDBA", servidor.Senha()});
class TServidorFirebird {
  public:
    explicit TServidorFirebird(QString senha = QStringLiteral("bluecanto"));
    ~TServidorFirebird();
    TServidorFirebird(const TServidorFirebird&) = delete;
    TServidorFirebird& operator=(const TServidorFirebird&) = delete;

    // Starts the server and waits until it accepts connections; the first start makes the root and the
    // security database (later starts reuse them and the port). False with the reason in Erro().
    bool Iniciar();
    // SIGTERM and wait; the server closes its databases. One that has not ended within the limit is
    // killed (Erro() says so). False when it did not end at all.
    bool Parar(int limiteMs = 30000);
    bool Ativo() const { return m_processo.state() != QProcess::NotRunning; }

    QString Erro() const { return m_erro; }
    quint16 Porta() const { return m_porta; }
    QString Senha() const { return m_senha; }
    // The root to put into FIREBIRD for a client of this server.
    QString Raiz() const { return m_pasta.path() + QStringLiteral("/raiz"); }
    // A database file in the server's data folder, as clients name it.
    QString Caminho(const QString& arquivo) const;
    // "FIREBIRD=<root>", for a child process's environment.
    QStringList AmbienteCliente() const;
    // What the server wrote on its stdout and stderr, for a failure message.
    QString Saida();

  private:
    bool PrepararRaiz();
    bool Isql(const QStringList& argumentos, const QByteArray& entrada);
    QProcessEnvironment Ambiente() const;

    QString m_senha;
    QTemporaryDir m_pasta;
    QProcess m_processo;
    quint16 m_porta = 0;
    bool m_preparado = false;
    QString m_erro;
};

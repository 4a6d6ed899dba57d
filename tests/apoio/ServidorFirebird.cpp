/*
 * Runs a private Firebird server for tests out of one temporary folder holding its root, lock,
 * temp and data subfolders. The first Iniciar builds the root from linked engine files, a copied
 * character-set module, a firebird.conf with a free loopback port and a security database made
 * through isql-fb. Later starts reuse that root and port. Iniciar counts the server as up once its
 * port accepts a TCP connection. Parar and the destructor send SIGTERM and fall back to SIGKILL.
 * Every failure leaves its reason in m_erro.
 */
#include "ServidorFirebird.h"

#include <csignal>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include "PortaLivre.h"

namespace {

const QString kBase = QStringLiteral(ARVALIS_FIREBIRD_BASE);
const QString kServidor = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");

// The literal of a text in Firebird SQL.
QByteArray Literal(const QString& texto) {
    QString t = texto;
    // Single quotes are doubled inside the quotes, e.g. it's becomes 'it''s'.
    return "'" + t.replace('\'', QStringLiteral("''")).toUtf8() + "'";
}

}  // namespace

TServidorFirebird::TServidorFirebird(QString senha)
    : m_senha(std::move(senha)), m_pasta(QDir::tempPath() + "/arvalis-firebird-servidor-XXXXXX") {}

TServidorFirebird::~TServidorFirebird() {
    if (Ativo()) {
        Parar(30000);
    }
}

QProcessEnvironment TServidorFirebird::Ambiente() const {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FIREBIRD"), Raiz());
    // The lock and temp folders lie in the test folder, so no lock file is shared with another
    // Firebird on the machine.
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), m_pasta.path() + QStringLiteral("/trava"));
    ambiente.insert(QStringLiteral("FIREBIRD_TMP"), m_pasta.path() + QStringLiteral("/tmp"));
    // A login set in the caller's environment does not reach the server or isql-fb, so only the
    // -user given on the command line applies.
    ambiente.remove(QStringLiteral("ISC_USER"));
    ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    return ambiente;
}

QStringList TServidorFirebird::AmbienteCliente() const {
    return {QStringLiteral("FIREBIRD=") + Raiz()};
}

QString TServidorFirebird::Caminho(const QString& arquivo) const {
    return QStringLiteral("127.0.0.1/%1:%2/dados/%3").arg(m_porta).arg(m_pasta.path(), arquivo);
}

bool TServidorFirebird::Isql(const QStringList& argumentos, const QByteArray& entrada) {
    QProcess isql;
    isql.setProcessEnvironment(Ambiente());
    // Merged channels, so the readAll below holds isql's error text, whichever channel it used.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(kIsql, argumentos);
    if (!isql.waitForStarted(30000)) {
        m_erro = QStringLiteral("isql-fb não iniciou: ") + isql.errorString();
        return false;
    }
    // The SQL goes in on stdin, and closing the write channel ends the input so isql exits after
    // the last statement.
    isql.write(entrada);
    isql.closeWriteChannel();
    // A timeout after two minutes, a crash or a nonzero exit all fail, with isql's output as the
    // reason.
    if (!isql.waitForFinished(120000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        m_erro = QStringLiteral("isql-fb falhou: ") + QString::fromLocal8Bit(isql.readAll());
        return false;
    }
    return true;
}

// The root: the engine's files linked from the package (the character-set module copied, since the
// engine refuses one whose real path lies outside its root), a firebird.conf of its own and a new
// security database holding only SYSDBA.
bool TServidorFirebird::PrepararRaiz() {
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("pasta temporária indisponível");
        return false;
    }
    // Checks the package files before anything is created, so a machine without Firebird gets one
    // clear reason.
    if (!QFileInfo(kServidor).isExecutable() || !QFileInfo(kIsql).isExecutable() ||
        !QFileInfo(kBase + QStringLiteral("/plugins")).isDir()) {
        m_erro =
            QStringLiteral("Firebird 3 não instalado (firebird3.0-server, firebird3.0-utils): ") + kServidor;
        return false;
    }
    const QString raiz = Raiz();
    QDir dir;
    // mkpath creates missing parents and accepts folders that already exist.
    for (const QString& pasta :
         {raiz, raiz + QStringLiteral("/intl"), m_pasta.path() + QStringLiteral("/trava"),
          m_pasta.path() + QStringLiteral("/tmp"), m_pasta.path() + QStringLiteral("/dados")}) {
        if (!dir.mkpath(pasta)) {
            m_erro = QStringLiteral("não foi possível criar ") + pasta;
            return false;
        }
    }
    // Items missing from the package are skipped; one that is present but cannot be linked fails
    // the preparation.
    for (const char* item : {"lib", "plugins", "plugins.conf", "firebird.msg", "UDF", "include"}) {
        const QString origem = kBase + '/' + QLatin1String(item);
        if (QFileInfo::exists(origem) && !QFile::link(origem, raiz + '/' + QLatin1String(item))) {
            m_erro = QStringLiteral("não foi possível ligar ") + origem;
            return false;
        }
    }
    for (const char* item : {"libfbintl.so", "fbintl.conf"}) {
        // canonicalFilePath resolves the package's symlinks so the real file is copied; it is
        // empty for a missing file, which fails.
        const QString origem =
            QFileInfo(kBase + QStringLiteral("/intl/") + QLatin1String(item)).canonicalFilePath();
        if (origem.isEmpty() || !QFile::copy(origem, raiz + QStringLiteral("/intl/") + QLatin1String(item))) {
            m_erro = QStringLiteral("não foi possível copiar o módulo de caracteres ") + QLatin1String(item);
            return false;
        }
    }
    // The port is picked only during preparation, then written into firebird.conf and reused by
    // every later start.
    m_porta = PortaLivre();
    if (m_porta == 0) {
        m_erro = QStringLiteral("nenhuma porta livre");
        return false;
    }
    QFile conf(raiz + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly)) {
        m_erro = QStringLiteral("não foi possível gravar firebird.conf");
        return false;
    }
    // The config binds to loopback only, keeps the security database inside this root and lists
    // the Remote provider so clients connect over TCP.
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                              "SecurityDatabase = %2/security3.fdb\nProviders = Remote, Engine12, Loopback\n")
                   .arg(m_porta)
                   .arg(raiz)
                   .toLocal8Bit());
    conf.close();
    const QString seguranca = raiz + QStringLiteral("/security3.fdb");
    // The first isql run creates the security database file; the second opens it as SYSDBA to set
    // the password and commit. && skips the second when the first fails.
    return Isql({QStringLiteral("-q")}, "create database " + Literal(seguranca) + ";\n") &&
           Isql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), seguranca},
                "create or alter user SYSDBA password " + Literal(m_senha) + ";\ncommit;\n");
}

bool TServidorFirebird::Iniciar() {
    // Clears the last reason so Erro() describes only this attempt; a server already running
    // returns true unchanged.
    m_erro.clear();
    if (Ativo()) {
        return true;
    }
    // m_preparado is set only after full success, so after a failed preparation the next Iniciar
    // runs PrepararRaiz again.
    if (!m_preparado) {
        if (!PrepararRaiz()) {
            return false;
        }
        m_preparado = true;
    }
    m_processo.setProcessEnvironment(Ambiente());
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    m_processo.start(kServidor, {});
    if (!m_processo.waitForStarted(30000)) {
        m_erro = QStringLiteral("o servidor Firebird não iniciou: ") + m_processo.errorString();
        return false;
    }
    // Up once its port accepts a connection; the port of a server just stopped may need a moment.
    QDeadlineTimer prazo(60000);
    while (!prazo.hasExpired()) {
        // Checked first in each round, so a server that exited while starting fails at once with
        // its output.
        if (!Ativo()) {
            m_erro = QStringLiteral("o servidor Firebird terminou ao iniciar: ") + Saida();
            return false;
        }
        QTcpSocket sonda;
        sonda.connectToHost(QStringLiteral("127.0.0.1"), m_porta);
        if (sonda.waitForConnected(1000)) {
            // abort drops the probe connection without a graceful close.
            sonda.abort();
            return true;
        }
        // Serves as a 200 ms pause between probes that also ends early when the server exits.
        m_processo.waitForFinished(200);
    }
    m_erro = QStringLiteral("o servidor Firebird não abriu a porta %1: ").arg(m_porta) + Saida();
    // Stops a server that runs but never opened its port, so a later Iniciar starts a fresh
    // process.
    Parar(10000);
    return false;
}

bool TServidorFirebird::Parar(int limiteMs) {
    if (!Ativo()) {
        return true;
    }
    ::kill(static_cast<pid_t>(m_processo.processId()), SIGTERM);
    if (m_processo.waitForFinished(limiteMs)) {
        return true;
    }
    // A server that does not shut down in time goes as after a crash: its clients see the same loss.
    m_erro = QStringLiteral("o servidor Firebird não terminou com SIGTERM em %1 ms; encerrado com SIGKILL")
                 .arg(limiteMs);
    m_processo.kill();
    // True when SIGKILL ended it within 30 s; m_erro still records that SIGTERM was not enough.
    return m_processo.waitForFinished(30000);
}

QString TServidorFirebird::Saida() {
    // Holds stdout and stderr together because the channels are merged; readAll consumes them, so
    // a second call returns only newer output.
    return QString::fromLocal8Bit(m_processo.readAll());
}

#include "ConexaoBanco.h"

#include <ibase.h>

#include <atomic>
#include <map>
#include <mutex>

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "Transacao.h"
#include "UntConfigIni.h"

namespace {

std::atomic<quint64> g_proximaInstancia{1};
std::atomic<quint64> g_proximoThread{1};

// A number per thread that is never reused, unlike the address of its QThread.
quint64 IdThread() {
    thread_local const quint64 id = g_proximoThread.fetch_add(1);
    return id;
}

QString TextoErro(const QSqlError& erro) {
    QString texto = erro.databaseText().trimmed();
    const QString driver = erro.driverText().trimmed();
    if (texto.isEmpty()) {
        texto = driver;
    } else if (!driver.isEmpty() && !texto.contains(driver)) {
        texto += ' ' + driver;
    }
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}

// On SIGINT/SIGTERM the client library would shut the engine down on a thread of its own, racing the
// service's orderly stop, which closes its connections itself; the library is asked not to.
int RecusarDesligamentoPorSinal(const int motivo, const int, void*) {
    return motivo == fb_shutrsn_signal ? 1 : 0;
}

void IgnorarSinaisNoFirebird() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        ISC_STATUS_ARRAY status;
        fb_shutdown_callback(status, RecusarDesligamentoPorSinal, fb_shut_confirmation, nullptr);
    });
}

// INSERT, UPDATE, DELETE: the statements whose affected rows the driver can count.
bool AlteraDados(const QString& sql) {
    const QString inicio = sql.trimmed().section(' ', 0, 0).toUpper();
    return inicio == QLatin1String("INSERT") || inicio == QLatin1String("UPDATE") ||
           inicio == QLatin1String("DELETE") || inicio == QLatin1String("MERGE");
}

void RemoverConexao(const QString& nome) {
    {
        QSqlDatabase banco = QSqlDatabase::database(nome, false);
        if (banco.isOpen()) {
            banco.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

struct TConexaoBanco::Estado {
    QString prefixo;
    TParametrosBanco parametros;
    std::mutex mutex;
    std::map<QString, QThread*> nomes;  // guarded by mutex: connections made for this database, by thread

    void Remover(const QString& nome) {
        {
            std::scoped_lock trava(mutex);
            if (nomes.erase(nome) == 0) {
                return;
            }
        }
        RemoverConexao(nome);
    }
};

TConexaoBanco::TConexaoBanco(const QString& nome, TParametrosBanco parametros)
    : m_estado(std::make_shared<Estado>()) {
    IgnorarSinaisNoFirebird();
    m_estado->prefixo = QStringLiteral("arvalis-%1-%2-").arg(nome).arg(g_proximaInstancia.fetch_add(1));
    m_estado->parametros = std::move(parametros);
}

// A connection belongs to its thread: this thread's own is closed here; a thread that ends closes its own
// (see Registrar). One of a thread still running is only dropped from the registry, never reached from
// here (Qt refuses a connection to other threads); the owners end before this object in the service.
TConexaoBanco::~TConexaoBanco() {
    std::map<QString, QThread*> nomes;
    {
        std::scoped_lock trava(m_estado->mutex);
        nomes.swap(m_estado->nomes);
    }
    for (const auto& [nome, thread] : nomes) {
        if (thread == QThread::currentThread()) {
            RemoverConexao(nome);
        } else {
            QSqlDatabase::removeDatabase(nome);
        }
    }
}

const QString& TConexaoBanco::Caminho() const {
    return m_estado->parametros.Caminho;
}

const TParametrosBanco& TConexaoBanco::Parametros() const {
    return m_estado->parametros;
}

QString TConexaoBanco::NomeConexao() const {
    return m_estado->prefixo + QString::number(IdThread());
}

QSqlDatabase TConexaoBanco::Registrar(const QString& nome) {
    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    if (!banco.isValid()) {
        QSqlDatabase::removeDatabase(nome);
        throw Erro("O driver QIBASE do Qt não está disponível para abrir " + Caminho().toStdString());
    }
    banco.setDatabaseName(m_estado->parametros.Caminho);
    banco.setUserName(m_estado->parametros.Usuario);
    banco.setPassword(m_estado->parametros.Senha);
    // The connection belongs to this thread: it goes when the thread ends (not for the main thread).
    QThread* thread = QThread::currentThread();
    {
        std::scoped_lock trava(m_estado->mutex);
        m_estado->nomes.emplace(nome, thread);
    }
    QObject::connect(
        thread, &QThread::finished, thread,
        [fraco = std::weak_ptr<Estado>(m_estado), nome] {
            if (auto estado = fraco.lock()) {
                estado->Remover(nome);
            }
        },
        Qt::DirectConnection);
    return banco;
}

void TConexaoBanco::Abrir(QSqlDatabase& banco) const {
    if (!banco.open()) {
        const QString motivo = TextoErro(banco.lastError());
        banco.close();
        throw Erro(("Não foi possível abrir o banco de dados " + Caminho() + ": " + motivo).toStdString());
    }
}

bool TConexaoBanco::ConexaoPerdida(const QSqlError& erro) {
    // The QIBASE driver gives Firebird's SQLCODE as the native code; -902 is the class of the failures
    // of the connection itself (isc_network_error, isc_net_read_err, isc_net_write_err,
    // isc_lost_db_connection, isc_att_shutdown, isc_shutdown...).
    return erro.type() == QSqlError::ConnectionError || erro.nativeErrorCode() == QLatin1String("-902");
}

QSqlDatabase TConexaoBanco::Banco(bool* jaAberta) {
    const QString nome = NomeConexao();
    QSqlDatabase banco = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false) : Registrar(nome);
    const bool aberta = banco.isOpen();
    if (jaAberta) {
        *jaAberta = aberta;
    }
    if (!aberta) {
        Abrir(banco);
    }
    return banco;
}

void TConexaoBanco::Conectar(TConfigIni& log, bool reabrir) {
    const QString nome = NomeConexao();
    QSqlDatabase banco = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false) : Registrar(nome);
    if (banco.isOpen() && !reabrir) {
        return;
    }
    banco.close();
    log.GravarLog("Conectando ao banco de dados: " + Caminho());
    Abrir(banco);
    log.GravarLog(banco.isOpen() ? "Conectado ao banco de dados: " + Caminho()
                                 : "falha de conexão ao  banco de dados: " + Caminho());
}

void TConexaoBanco::Fechar() {
    const QString nome = NomeConexao();
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase banco = QSqlDatabase::database(nome, false);
        banco.close();
    }
}

bool TConexaoBanco::Aberta() const {
    const QString nome = NomeConexao();
    return QSqlDatabase::contains(nome) && QSqlDatabase::database(nome, false).isOpen();
}

QList<QSqlRecord> TConexaoBanco::Rodar(QSqlDatabase& banco, const QString& sql,
                                       const TParametrosSql& parametros, int* afetadas) {
    QList<QSqlRecord> linhas;
    QSqlError erro;
    {
        QSqlQuery consulta(banco);
        consulta.setForwardOnly(true);
        bool ok = consulta.prepare(sql);
        if (ok) {
            for (const auto& [nome, valor] : parametros) {
                consulta.bindValue(':' + nome, valor);
            }
            ok = consulta.exec();
        }
        if (ok) {
            while (consulta.isSelect() && consulta.next()) {
                linhas.append(consulta.record());
            }
            if (afetadas) {
                *afetadas = AlteraDados(sql) ? consulta.numRowsAffected() : 0;
            }
            consulta.finish();
            return linhas;
        }
        erro = consulta.lastError();
    }
    if (ConexaoPerdida(erro) || !banco.isOpen()) {
        banco.close();
        throw ErroConexao(TextoErro(erro).toStdString());
    }
    throw Erro(TextoErro(erro).toStdString());
}

QList<QSqlRecord> TConexaoBanco::Consultar(const QString& sql, const TParametrosSql& parametros) {
    bool jaAberta = false;
    QSqlDatabase banco = Banco(&jaAberta);
    try {
        return Rodar(banco, sql, parametros, nullptr);
    } catch (const ErroConexao&) {
        // A statement that changes data is never sent twice: it may have run before the answer was lost.
        if (!jaAberta || AlteraDados(sql)) {
            throw;
        }
    }
    banco = Banco();
    return Rodar(banco, sql, parametros, nullptr);
}

int TConexaoBanco::Executar(const QString& sql, const TParametrosSql& parametros) {
    TTransacao transacao(*this);
    const int afetadas = transacao.Executar(sql, parametros);
    transacao.Commit();
    return afetadas;
}

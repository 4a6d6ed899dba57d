#include "CriadorBancos.h"

#include <ibase.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "StatusFirebird.h"
#include "EsquemaBanco.h"
#include "SqlEsquema.h"
#include "UntConfigIni.h"

namespace {

constexpr unsigned short kDialeto = 3;
const QString kComoRefazer = QStringLiteral(
    ". Com o serviço parado, mova o arquivo para outro lugar e rode de novo ArvalisServico --criar-bancos.");

// A literal of Firebird SQL: the text in single quotes, with each quote doubled.
QByteArray Literal(const QString& texto) {
    QByteArray bytes = texto.toLocal8Bit();
    bytes.replace('\'', "''");
    return '\'' + bytes + '\'';
}

// A path on this machine, as opposed to "host:/path" on a Firebird server.
bool EhLocal(const QString& caminho) {
    return caminho.startsWith('/') || !caminho.contains(':');
}

// The attachment handle, detached (or dropped) when it goes.
class TAnexo {
  public:
    ~TAnexo() {
        if (handle) {
            ISC_STATUS_ARRAY status;
            isc_detach_database(status, &handle);
        }
    }
    void Descartar() {
        ISC_STATUS_ARRAY status;
        if (handle && isc_drop_database(status, &handle) == 0) {
            handle = 0;
        }
    }
    isc_db_handle handle = 0;
};

QByteArray BlocoConexao(const TParametrosBanco& banco, bool escritaAssincrona = false) {
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    if (escritaAssincrona) {
        dpb.append(char(isc_dpb_force_write));
        dpb.append(char(1));
        dpb.append(char(0));
    }
    for (const auto& [codigo, valor] : {std::pair{isc_dpb_user_name, banco.Usuario.toLocal8Bit()},
                                        std::pair{isc_dpb_password, banco.Senha.toLocal8Bit()}}) {
        dpb.append(char(codigo));
        dpb.append(char(qMin<qsizetype>(valor.size(), 255)));
        dpb.append(valor.left(255));
    }
    return dpb;
}

bool Existe(const TParametrosBanco& banco) {
    if (EhLocal(banco.Caminho)) {
        return QFileInfo::exists(banco.Caminho);
    }
    // On a server the only test is to attach.
    ISC_STATUS_ARRAY status;
    TAnexo anexo;
    const QByteArray caminho = banco.Caminho.toLocal8Bit();
    const QByteArray dpb = BlocoConexao(banco);
    isc_attach_database(status, 0, caminho.constData(), &anexo.handle, short(dpb.size()), dpb.constData());
    return !StatusFirebird::Falhou(status);
}

void Executar(isc_db_handle* banco, const QString& sql) {
    ISC_STATUS_ARRAY status;
    isc_tr_handle transacao = 0;
    isc_start_transaction(status, &transacao, 1, banco, 0, nullptr);
    if (!StatusFirebird::Falhou(status)) {
        const QByteArray texto = sql.toLatin1();
        isc_dsql_execute_immediate(status, banco, &transacao, 0, texto.constData(), kDialeto, nullptr);
    }
    if (StatusFirebird::Falhou(status)) {
        const QString motivo = StatusFirebird::Texto(status);
        if (transacao) {
            isc_rollback_transaction(status, &transacao);
        }
        throw CriadorBancos::Erro((sql.section(' ', 0, 2) + ": " + motivo).toStdString());
    }
    isc_commit_transaction(status, &transacao);
    if (StatusFirebird::Falhou(status)) {
        throw CriadorBancos::Erro(StatusFirebird::Texto(status).toStdString());
    }
}

// Turns off forced writes: an attachment with that request changes the database for good.
void DesligarEscritaSincrona(const TParametrosBanco& banco) {
    ISC_STATUS_ARRAY status;
    TAnexo anexo;
    const QByteArray caminho = banco.Caminho.toLocal8Bit();
    const QByteArray dpb = BlocoConexao(banco, true);
    isc_attach_database(status, 0, caminho.constData(), &anexo.handle, short(dpb.size()), dpb.constData());
    if (StatusFirebird::Falhou(status)) {
        throw CriadorBancos::Erro(StatusFirebird::Texto(status).toStdString());
    }
}

// True when a database engine holds the file open: the engine takes a lock on the whole file (exclusive
// in its default mode, shared when several processes may open it), so an exclusive one cannot be had.
bool EmUsoPorOutroProcesso(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool emUso = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // also releases the lock, if it was taken
    return emUso;
}

// The tables of "exigidas" that the database lacks; raises Erro when it cannot be opened at all.
QStringList TabelasAusentes(const TParametrosBanco& banco, const QStringList& exigidas) {
    TConfigIni semLog;  // the check changes nothing, so it has nothing to log
    TConexaoBanco conexao(QStringLiteral("verificacao-instalacao"), banco);
    QStringList ausentes;
    try {
        TEsquemaBanco esquema(conexao, semLog);
        for (const QString& tabela : exigidas) {
            if (!esquema.TabelaExiste(tabela)) {
                ausentes << tabela;
            }
        }
    } catch (const std::exception& e) {
        throw CriadorBancos::Erro(("Banco de dados ilegível ou danificado: " + banco.Caminho + ": " +
                                   QString::fromUtf8(e.what()) + kComoRefazer)
                                      .toStdString());
    }
    return ausentes;
}

// Writes the rename of a new file to disk: the folder's entry must survive a power cut too.
void SincronizarPasta(const QString& arquivo) {
    const int fd = ::open(QFile::encodeName(QFileInfo(arquivo).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the finished file its name, unless a file of that name appeared meanwhile (never replaced).
void DarNome(const QString& temporario, const QString& caminho) {
    const QByteArray de = QFile::encodeName(temporario);
    const QByteArray para = QFile::encodeName(caminho);
    if (::link(de.constData(), para.constData()) != 0) {
        const int erro = errno;
        ::unlink(de.constData());
        throw CriadorBancos::Erro(("Não foi possível dar o nome " + caminho + " ao banco de dados criado: " +
                                   QString::fromLocal8Bit(std::strerror(erro)))
                                      .toStdString());
    }
    ::unlink(de.constData());
    SincronizarPasta(caminho);
}

// Creates the file and its tables; the file is dropped again when a table fails.
void CriarComTabelas(const TParametrosBanco& banco, const QStringList& ddl, CriadorBancos::Escrita escrita) {
    const QByteArray sql = "CREATE DATABASE " + Literal(banco.Caminho) + " USER " + Literal(banco.Usuario) +
                           " PASSWORD " + Literal(banco.Senha) +
                           " PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1";
    ISC_STATUS_ARRAY status;
    TAnexo anexo;
    isc_tr_handle transacao = 0;
    isc_dsql_execute_immediate(status, &anexo.handle, &transacao, 0, sql.constData(), kDialeto, nullptr);
    if (StatusFirebird::Falhou(status)) {
        throw CriadorBancos::Erro(("Não foi possível criar o banco de dados " + banco.Caminho + ": " +
                                   StatusFirebird::Texto(status))
                                      .toStdString());
    }
    try {
        for (const QString& comando : ddl) {
            Executar(&anexo.handle, comando);
        }
    } catch (const CriadorBancos::Erro& e) {
        anexo.Descartar();
        throw CriadorBancos::Erro(
            ("Não foi possível criar as tabelas de " + banco.Caminho + ": " + QString::fromUtf8(e.what()))
                .toStdString());
    }
    ISC_STATUS_ARRAY fim;
    isc_detach_database(fim, &anexo.handle);
    anexo.handle = 0;
    if (escrita == CriadorBancos::Escrita::Assincrona) {
        DesligarEscritaSincrona(banco);
    }
}

}  // namespace

namespace CriadorBancos {

QStringList TabelasConfiguracao() {
    return {SqlEsquema::kCriarSensor, SqlEsquema::kCriarConfigSistema, SqlEsquema::kCriarListaEmail};
}

QStringList TabelasLeituras() {
    return {SqlEsquema::kCriarTemperaturaUmidade, SqlEsquema::kCriarIndiceLeituras,
            SqlEsquema::kCriarIndiceLeiturasMomento, SqlEsquema::kCriarEvento,
            SqlEsquema::kCriarIndiceEventos};
}

QStringList TabelasExigidasConfiguracao() {
    return {QStringLiteral("SENSOR"), QStringLiteral("CONFIGSISTEMA"), QStringLiteral("LISTAEMAIL")};
}

QStringList TabelasExigidasLeituras() {
    return {QStringLiteral("TEMPERATURA_UMIDADE")};
}

QString NomeTemporario(const QString& caminho) {
    return caminho + QStringLiteral(".criando");
}

Resultado CriarSeAusente(const TParametrosBanco& banco, const QStringList& ddl, Escrita escrita,
                         const QStringList& exigidas) {
    const bool local = EhLocal(banco.Caminho);
    if (local) {
        // What a run killed half-way left behind; never the database itself.
        QFile::remove(NomeTemporario(banco.Caminho));
    }
    if (Existe(banco)) {
        if (exigidas.isEmpty()) {
            return Resultado::JaExistia;
        }
        if (local && EmUsoPorOutroProcesso(banco.Caminho)) {
            return Resultado::EmUso;
        }
        const QStringList ausentes = TabelasAusentes(banco, exigidas);
        if (!ausentes.isEmpty()) {
            throw Erro(("Banco de dados incompleto: " + banco.Caminho + " não tem a(s) tabela(s) " +
                        ausentes.join(", ") + " (uma criação interrompida?)" + kComoRefazer)
                           .toStdString());
        }
        return Resultado::JaExistia;
    }
    if (!local) {
        CriarComTabelas(banco, ddl, escrita);  // a server's file cannot be renamed from here
        return Resultado::Criado;
    }
    TParametrosBanco temporario = banco;
    temporario.Caminho = NomeTemporario(banco.Caminho);
    CriarComTabelas(temporario, ddl, escrita);
    DarNome(temporario.Caminho, banco.Caminho);
    return Resultado::Criado;
}

}  // namespace CriadorBancos

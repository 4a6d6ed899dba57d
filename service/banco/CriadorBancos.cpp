#include "CriadorBancos.h"

#include <ibase.h>

#include <QByteArray>
#include <QFileInfo>

#include "SqlEsquema.h"

namespace {

constexpr unsigned short kDialeto = 3;

QString TextoStatus(const ISC_STATUS* status) {
    QStringList partes;
    char buffer[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        partes << QString::fromLocal8Bit(buffer);
    }
    return partes.isEmpty() ? QStringLiteral("erro desconhecido do Firebird") : partes.join(" - ");
}

bool Falhou(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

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
    return !Falhou(status);
}

void Executar(isc_db_handle* banco, const QString& sql) {
    ISC_STATUS_ARRAY status;
    isc_tr_handle transacao = 0;
    isc_start_transaction(status, &transacao, 1, banco, 0, nullptr);
    if (!Falhou(status)) {
        const QByteArray texto = sql.toLatin1();
        isc_dsql_execute_immediate(status, banco, &transacao, 0, texto.constData(), kDialeto, nullptr);
    }
    if (Falhou(status)) {
        const QString motivo = TextoStatus(status);
        if (transacao) {
            isc_rollback_transaction(status, &transacao);
        }
        throw CriadorBancos::Erro((sql.section(' ', 0, 2) + ": " + motivo).toStdString());
    }
    isc_commit_transaction(status, &transacao);
    if (Falhou(status)) {
        throw CriadorBancos::Erro(TextoStatus(status).toStdString());
    }
}

// Turns off forced writes: an attachment with that request changes the database for good.
void DesligarEscritaSincrona(const TParametrosBanco& banco) {
    ISC_STATUS_ARRAY status;
    TAnexo anexo;
    const QByteArray caminho = banco.Caminho.toLocal8Bit();
    const QByteArray dpb = BlocoConexao(banco, true);
    isc_attach_database(status, 0, caminho.constData(), &anexo.handle, short(dpb.size()), dpb.constData());
    if (Falhou(status)) {
        throw CriadorBancos::Erro(TextoStatus(status).toStdString());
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

Resultado CriarSeAusente(const TParametrosBanco& banco, const QStringList& ddl, Escrita escrita) {
    if (Existe(banco)) {
        return Resultado::JaExistia;
    }
    const QByteArray sql = "CREATE DATABASE " + Literal(banco.Caminho) + " USER " + Literal(banco.Usuario) +
                           " PASSWORD " + Literal(banco.Senha) +
                           " PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1";
    ISC_STATUS_ARRAY status;
    TAnexo anexo;
    isc_tr_handle transacao = 0;
    isc_dsql_execute_immediate(status, &anexo.handle, &transacao, 0, sql.constData(), kDialeto, nullptr);
    if (Falhou(status)) {
        throw Erro(("Não foi possível criar o banco de dados " + banco.Caminho + ": " + TextoStatus(status))
                       .toStdString());
    }
    try {
        for (const QString& comando : ddl) {
            Executar(&anexo.handle, comando);
        }
    } catch (const Erro& e) {
        anexo.Descartar();
        throw Erro(
            ("Não foi possível criar as tabelas de " + banco.Caminho + ": " + QString::fromUtf8(e.what()))
                .toStdString());
    }
    if (escrita == Escrita::Assincrona) {
        ISC_STATUS_ARRAY fim;
        isc_detach_database(fim, &anexo.handle);
        anexo.handle = 0;
        DesligarEscritaSincrona(banco);
    }
    return Resultado::Criado;
}

}  // namespace CriadorBancos

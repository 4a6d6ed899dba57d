/*
 * Runs one Firebird transaction across several attachments through the C API, beneath QtSql. The
 * constructor takes each connection's native attachment handle from the QIBASE driver and starts
 * the transaction over all of them with isc_start_multiple, keeping handles and transaction in
 * Estado. Executar and ConsultarLinha rewrite ":NOME" markers to "?", bind values through
 * TParametrosC, which may create blobs inside the same transaction, and run on the chosen
 * database's handle. Commit or the destructor ends the transaction; afterwards the transaction
 * handle is zero and Handle refuses further statements.
 */
#include "TransacaoMultipla.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace {

// The handles are kept as the unsigned int the QIBASE driver hands out and passed to the API as
// isc_db_handle*, so both types must have the same size.
static_assert(sizeof(isc_db_handle) == sizeof(unsigned int));

// One database of the transaction as the client library's isc_start_multiple reads it.
struct TBlocoBanco {
    // Field order and types must match the per-database block isc_start_multiple reads: the
    // attachment handle, then the length and bytes of its transaction parameters.
    isc_db_handle* banco;
    int tamanhoTpb;
    const char* tpb;
};

// The same parameters for every database: read-write, read committed with record versions (a
// reader takes the last committed version instead of waiting), and wait on lock conflicts instead
// of failing at once.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                     isc_tpb_wait};

// Same role as StatusFirebird::Texto, but each message is decoded as UTF-8, trimmed, and joined
// with a single space.
QString TextoStatus(const ISC_STATUS* status) {
    QStringList partes;
    char buffer[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        partes << QString::fromUtf8(buffer).trimmed();
    }
    return partes.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : partes.join(u' ');
}

// API failures in this file are raised through here as TConexaoBanco::Erro carrying the status
// text.
[[noreturn]] void Falhar(const ISC_STATUS* status) {
    throw TConexaoBanco::Erro(TextoStatus(status).toStdString());
}

// The input parameters of one statement: an XSQLDA and the bytes its variables point to.
class TParametrosC {
  public:
    // "banco" and "transacao" take the blobs of texts too long for a text parameter.
    TParametrosC(const QStringList& nomes, const TParametrosSql& valores, isc_db_handle* banco,
                 isc_tr_handle* transacao)
        : m_banco(banco), m_transacao(transacao) {
        const int n = static_cast<int>(nomes.size());
        // Room for at least one variable even when n is 0; sqld stays 0 then, and Sqlda() returns
        // null so the call gets no input descriptor.
        m_area.resize(XSQLDA_LENGTH(std::max(n, 1)));
        m_sqlda = reinterpret_cast<XSQLDA*>(m_area.data());
        m_sqlda->version = SQLDA_VERSION1;
        m_sqlda->sqln = static_cast<short>(std::max(n, 1));
        m_sqlda->sqld = static_cast<short>(n);
        // Both vectors get their final size before any variable points into them and are not
        // resized afterwards, so the sqldata and sqlind pointers stay valid while this object
        // lives.
        m_dados.resize(static_cast<size_t>(n));
        m_nulos.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            // A name used twice in the statement is looked up, and bound, twice.
            Definir(i, Valor(nomes.at(i), valores));
        }
    }
    XSQLDA* Sqlda() { return m_sqlda->sqld > 0 ? m_sqlda : nullptr; }

  private:
    // Case-insensitive match where the first pair wins; a name with no pair throws before the
    // statement is sent.
    static QVariant Valor(const QString& nome, const TParametrosSql& valores) {
        for (const auto& [n, v] : valores) {
            if (n.compare(nome, Qt::CaseInsensitive) == 0) {
                return v;
            }
        }
        throw TConexaoBanco::Erro(("parâmetro sem valor: " + nome).toStdString());
    }

    void Definir(int i, const QVariant& valor) {
        XSQLVAR& v = m_sqlda->sqlvar[i];
        // Zeroing leaves sqlscale and sqlsubtype at 0, so integers are passed unscaled.
        std::memset(&v, 0, sizeof v);
        QByteArray& dados = m_dados[static_cast<size_t>(i)];
        v.sqlind = &m_nulos[static_cast<size_t>(i)];
        if (valor.isNull()) {
            // Indicator -1 with no data attached; the +1 on each sqltype marks the variable
            // nullable, which is what makes the engine read sqlind.
            m_nulos[static_cast<size_t>(i)] = -1;
            v.sqltype = SQL_TEXT + 1;
            return;
        }
        switch (valor.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Bool: {
                // Each whole-number and bool value goes as an 8-byte SQL_INT64 (true as 1), which
                // the engine converts to the column's type.
                const ISC_INT64 n = valor.toLongLong();
                dados = QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
                v.sqltype = SQL_INT64 + 1;
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = valor.toDouble();
                dados = QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
                v.sqltype = SQL_DOUBLE + 1;
                break;
            }
            case QMetaType::QDateTime:
                // Dates and date-times go as text that the engine converts, in year-month-day
                // order, with milliseconds for date-times.
                dados = valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
                v.sqltype = SQL_TEXT + 1;
                break;
            case QMetaType::QDate:
                dados = valor.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
                v.sqltype = SQL_TEXT + 1;
                break;
            default:
                // The connection's character set is UTF8; the engine converts to the column's.
                dados = valor.toString().toUtf8();
                v.sqltype = SQL_TEXT + 1;
                break;
        }
        // A text parameter carries at most 32767 bytes because sqllen is a short; a longer value
        // is written to a new blob, and the parameter becomes that blob's 8-byte id.
        if (dados.size() > kMaximoTexto) {
            dados = CriarBlob(dados);  // only a blob column takes a text this long
            v.sqltype = SQL_BLOB + 1;
        }
        // After the blob swap the length is at most 32767, so the short cast keeps it exact.
        v.sqllen = static_cast<ISC_SHORT>(dados.size());
        v.sqldata = dados.data();
    }

    // The blob holding "texto"; its id's bytes.
    QByteArray CriarBlob(const QByteArray& texto) {
        ISC_QUAD id{};
        isc_blob_handle blob = 0;
        ISC_STATUS_ARRAY status;
        // The blob is created on this statement's database and transaction, so it commits or rolls
        // back with them.
        if (isc_create_blob2(status, m_banco, m_transacao, &blob, &id, 0, nullptr)) {
            Falhar(status);
        }
        // Written in segments of at most kMaximoTexto bytes, e.g. 40000 bytes become 32767 and
        // then 7233.
        for (qsizetype inicio = 0; inicio < texto.size(); inicio += kMaximoTexto) {
            const qsizetype n = std::min<qsizetype>(kMaximoTexto, texto.size() - inicio);
            if (isc_put_segment(status, &blob, static_cast<unsigned short>(n), texto.constData() + inicio)) {
                ISC_STATUS_ARRAY descartado;
                // The half-written blob is cancelled first; its own status is discarded, so the
                // write error is the one reported.
                isc_cancel_blob(descartado, &blob);
                Falhar(status);
            }
        }
        if (isc_close_blob(status, &blob)) {
            Falhar(status);
        }
        return QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
    }

    // Largest byte length of a text parameter, also used as the blob segment size.
    static constexpr qsizetype kMaximoTexto = 32767;
    isc_db_handle* m_banco;
    isc_tr_handle* m_transacao;

    std::vector<char> m_area;
    XSQLDA* m_sqlda = nullptr;
    std::vector<QByteArray> m_dados;
    std::vector<short> m_nulos;
};

// A prepared statement that frees itself.
class TComando {
  public:
    // Allocates a statement handle on the given attachment; the destructor drops it with DSQL_drop
    // on every exit, ignoring errors.
    TComando(isc_db_handle* banco) {
        ISC_STATUS_ARRAY status;
        if (isc_dsql_allocate_statement(status, banco, &m_handle)) {
            Falhar(status);
        }
    }
    ~TComando() {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    }
    TComando(const TComando&) = delete;
    TComando& operator=(const TComando&) = delete;
    isc_stmt_handle* Handle() { return &m_handle; }

  private:
    isc_stmt_handle m_handle = 0;
};

}  // namespace

// Parallel lists: handles[i] is the native attachment of bancos[i]. transacao is zero whenever no
// transaction is open, which both the destructor and Handle test.
struct TTransacaoMultipla::Estado {
    QList<TConexaoBanco*> bancos;
    std::vector<unsigned int> handles;
    isc_tr_handle transacao = 0;
};

TTransacaoMultipla::TTransacaoMultipla(QList<TConexaoBanco*> bancos) : m_estado(std::make_unique<Estado>()) {
    Estado* estado = m_estado.get();
    estado->bancos = std::move(bancos);
    for (int tentativa = 1;; ++tentativa) {
        estado->handles.clear();
        estado->handles.reserve(static_cast<size_t>(estado->bancos.size()));
        for (TConexaoBanco* banco : estado->bancos) {
            // Banco() gives this thread's connection, opened when it is not; the QIBASE driver
            // exposes the attachment handle as a UInt variant, and anything else is refused as not
            // Firebird.
            const QVariant handle = banco->Banco().driver()->handle();
            if (!handle.isValid() || handle.typeId() != QMetaType::UInt) {
                throw TConexaoBanco::Erro(
                    ("a conexão com " + banco->Caminho() + " não é do Firebird").toStdString());
            }
            estado->handles.push_back(handle.toUInt());
        }
        std::vector<TBlocoBanco> blocos;
        // handles is complete before blocos takes pointers into it, and it is not changed again on
        // a successful attempt; Handle later hands out references into the same vector.
        for (unsigned int& h : estado->handles) {
            blocos.push_back({&h, static_cast<int>(sizeof kTpb), kTpb});
        }
        ISC_STATUS_ARRAY status;
        // isc_start_multiple returns nonzero on failure; on success the constructor ends with
        // transacao set.
        if (!isc_start_multiple(status, &estado->transacao, static_cast<short>(blocos.size()),
                                blocos.data())) {
            return;
        }
        // A connection left on a server that was restarted since fails at its first request (SQLCODE
        // -902): nothing of this transaction was sent, so it starts once more on new connections.
        if (tentativa == 2 || isc_sqlcode(status) != -902) {
            Falhar(status);
        }
        // Closing every connection makes the next attempt's Banco() open new ones; on the second
        // attempt any failure is thrown.
        for (TConexaoBanco* banco : estado->bancos) {
            banco->Banco().close();
        }
    }
}

// Rolls back a transaction that was never committed or ended; errors are ignored.
TTransacaoMultipla::~TTransacaoMultipla() {
    if (m_estado->transacao) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &m_estado->transacao);
    }
}

// Matched by address, so only the very objects passed to the constructor are found; once transacao
// is zero, every database is refused.
unsigned int& TTransacaoMultipla::Handle(TConexaoBanco& banco) {
    const qsizetype i = m_estado->bancos.indexOf(&banco);
    if (i < 0 || !m_estado->transacao) {
        throw TConexaoBanco::Erro(("banco fora da transação: " + banco.Caminho()).toStdString());
    }
    return m_estado->handles[static_cast<size_t>(i)];
}

// Example: "WHERE A = :conta AND B = 'x:y'" gives "WHERE A = ? AND B = 'x:y'" and nomes ["conta"];
// a name used twice is appended twice.
QString TTransacaoMultipla::MarcarParametros(const QString& sql, QStringList* nomes) {
    QString saida;
    saida.reserve(sql.size());
    bool aspas = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a text toggles twice, so the scan stays inside the text.
        if (c == u'\'') {
            aspas = !aspas;
        }
        // A colon not followed by a letter or underscore, e.g. one before a digit or at the end,
        // is copied as it is.
        const bool inicioNome = i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_');
        if (aspas || c != u':' || !inicioNome) {
            saida += c;
            continue;
        }
        qsizetype fim = i + 1;
        while (fim < sql.size() && (sql.at(fim).isLetterOrNumber() || sql.at(fim) == u'_')) {
            ++fim;
        }
        nomes->append(sql.mid(i + 1, fim - i - 1));
        saida += u'?';
        // The loop's increment resumes right after the name's last character.
        i = fim - 1;
    }
    return saida;
}

void TTransacaoMultipla::Executar(TConexaoBanco& banco, const QString& sql,
                                  const TParametrosSql& parametros) {
    isc_db_handle* handle = &Handle(banco);
    QStringList nomes;
    const QByteArray texto = MarcarParametros(sql, &nomes).toUtf8();
    // Values are bound, and long texts turned into blobs, before the statement is sent.
    TParametrosC entrada(nomes, parametros, handle, &m_estado->transacao);
    ISC_STATUS_ARRAY status;
    if (isc_dsql_execute_immediate(status, handle, &m_estado->transacao,
                                   static_cast<unsigned short>(texto.size()), texto.constData(),
                                   SQL_DIALECT_V6, entrada.Sqlda())) {
        Falhar(status);
    }
}

QStringList TTransacaoMultipla::ConsultarLinha(TConexaoBanco& banco, const QString& sql,
                                               const TParametrosSql& parametros) {
    isc_db_handle* handle = &Handle(banco);
    QStringList nomes;
    const QByteArray texto = MarcarParametros(sql, &nomes).toUtf8();
    TParametrosC entrada(nomes, parametros, handle, &m_estado->transacao);
    TComando comando(handle);
    ISC_STATUS_ARRAY status;
    // Only 16 columns fit the output descriptor; prepare still reports the real count in sqld,
    // which is checked below.
    constexpr int kMaximoColunas = 16;
    std::vector<char> area(XSQLDA_LENGTH(kMaximoColunas));
    XSQLDA* saida = reinterpret_cast<XSQLDA*>(area.data());
    saida->version = SQLDA_VERSION1;
    saida->sqln = kMaximoColunas;
    if (isc_dsql_prepare(status, &m_estado->transacao, comando.Handle(),
                         static_cast<unsigned short>(texto.size()), texto.constData(), SQL_DIALECT_V6,
                         saida)) {
        Falhar(status);
    }
    if (saida->sqld > kMaximoColunas) {
        throw TConexaoBanco::Erro("consulta com colunas demais");
    }
    // Every column arrives as text: the engine converts numbers, dates and short texts.
    constexpr short kTamanho = 4096;
    // Each buffer holds a 2-byte length followed by up to 4096 bytes, the SQL_VARYING layout.
    std::vector<std::vector<char>> dados(static_cast<size_t>(saida->sqld), std::vector<char>(kTamanho + 2));
    std::vector<short> nulos(static_cast<size_t>(saida->sqld), 0);
    for (int i = 0; i < saida->sqld; ++i) {
        XSQLVAR& v = saida->sqlvar[i];
        // Rebinding every output as nullable varying text makes the engine convert each column to
        // text.
        v.sqltype = SQL_VARYING + 1;
        v.sqlsubtype = 0;
        v.sqlscale = 0;
        v.sqllen = kTamanho;
        v.sqldata = dados[static_cast<size_t>(i)].data();
        v.sqlind = &nulos[static_cast<size_t>(i)];
    }
    if (isc_dsql_execute(status, &m_estado->transacao, comando.Handle(), SQL_DIALECT_V6, entrada.Sqlda())) {
        Falhar(status);
    }
    // Only the first row is fetched; isc_dsql_fetch returns 100 when there is no row, and any
    // further rows stay unread when TComando frees the statement.
    const ISC_STATUS busca = isc_dsql_fetch(status, comando.Handle(), SQL_DIALECT_V6, saida);
    if (busca == 100) {
        throw TConexaoBanco::Erro("a consulta não devolveu linha");
    }
    if (busca != 0) {
        Falhar(status);
    }
    QStringList linha;
    for (int i = 0; i < saida->sqld; ++i) {
        const std::vector<char>& d = dados[static_cast<size_t>(i)];
        short tamanho = 0;
        // The length prefix is copied out rather than read through a cast, since a char buffer
        // need not be aligned for a short.
        std::memcpy(&tamanho, d.data(), sizeof tamanho);
        // A null column becomes a null QString.
        linha << (nulos[static_cast<size_t>(i)] < 0 ? QString() : QString::fromUtf8(d.data() + 2, tamanho));
    }
    return linha;
}

// On failure the message is taken first, then the rollback uses a separate status array so that
// message survives; transacao is zeroed either way, so the destructor rolls back nothing and
// Handle refuses further statements.
void TTransacaoMultipla::Commit() {
    ISC_STATUS_ARRAY status;
    if (isc_commit_transaction(status, &m_estado->transacao)) {
        const QString motivo = TextoStatus(status);
        ISC_STATUS_ARRAY descartado;
        isc_rollback_transaction(descartado, &m_estado->transacao);
        m_estado->transacao = 0;
        throw TConexaoBanco::Erro(motivo.toStdString());
    }
    m_estado->transacao = 0;
}

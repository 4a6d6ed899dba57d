/*
 * Appends hash-chained rows to TRILHAAUDITORIA. Registrar and RegistrarCom take the mutex, open
 * one transaction over the trail's connection plus "outros", run the change, then let Anexar
 * append and commit. Anexar reads the last number and hash, then numbers, stamps, truncates,
 * hashes and inserts each row in turn, chaining each to the one before. SelarLeiturasAnteriores,
 * only on an empty trail, digests every reading and appends a single seal row through the same
 * Anexar.
 */
#include "TrilhaAuditoria.h"

#include <QSqlError>
#include <QSqlQuery>

#include "CadeiaHash.h"
#include "ConexaoBanco.h"
#include "LeiturasPorMomento.h"
#include "TransacaoMultipla.h"

namespace {

// One row from RDB$DATABASE holding the highest ID and that row's HASH; on an empty trail both are
// null.
const QString kUltimo = QStringLiteral(
    "SELECT (SELECT MAX(ID) FROM TRILHAAUDITORIA), "
    "(SELECT HASH FROM TRILHAAUDITORIA WHERE ID = (SELECT MAX(ID) FROM TRILHAAUDITORIA)) FROM RDB$DATABASE");

const QString kInsercao = QStringLiteral(
    "INSERT INTO TRILHAAUDITORIA (ID, MOMENTO, USUARIO, HOST, ORIGEM, TIPO, OBJETO, VALORANTERIOR, "
    "VALORNOVO, HASHANTERIOR, HASH) VALUES (:ID, :MOMENTO, :USUARIO, :HOST, :ORIGEM, :TIPO, :OBJETO, "
    ":VALORANTERIOR, :VALORNOVO, :HASHANTERIOR, :HASH)");

// Keeps hour, minute and second and drops the milliseconds: 10:15:30.742 becomes 10:15:30.
QDateTime SegundosInteiros(const QDateTime& momento) {
    QDateTime m = momento;
    m.setTime(QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return m;
}

}  // namespace

TTrilhaAuditoria::TTrilhaAuditoria(TConexaoBanco& leituras, std::function<QDateTime()> relogio)
    : m_banco(leituras), m_relogio(std::move(relogio)) {}

QDateTime TTrilhaAuditoria::Agora() const {
    return SegundosInteiros(m_relogio());
}

QList<TRegistroTrilha> TTrilhaAuditoria::Anexar(TTransacaoMultipla& t, QList<TRegistroTrilha> registros) {
    const QStringList ultimo = t.ConsultarLinha(m_banco, kUltimo);
    // An empty trail reads as 0, so the first row gets number 1.
    qint64 id = ultimo.value(0).toLongLong();
    // Trimmed, as the verifier trims the stored hashes it compares.
    QString hashAnterior = ultimo.value(1).trimmed();
    if (hashAnterior.isEmpty()) {
        hashAnterior = QLatin1String(CadeiaHash::kHashInicial);
    }
    // Read once, so every row of this call that has no moment gets the same one.
    const QDateTime agora = Agora();
    for (TRegistroTrilha& r : registros) {
        r.id = ++id;
        r.momento = r.momento.isValid() ? r.momento : agora;
        // What the columns hold is what the hash covers.
        r.usuario.truncate(100);
        // Truncation comes before the hash, so the hash covers exactly what the columns keep.
        r.host.truncate(255);
        r.origem.truncate(100);
        r.tipo.truncate(20);
        r.objeto.truncate(255);
        r.hashAnterior = hashAnterior;
        // Computed after the number, moment and truncation are set, because Conteudo covers all of
        // them.
        r.hash = CadeiaHash::Calcular(r);
        t.Executar(m_banco, kInsercao,
                   {{"ID", r.id},
                    {"MOMENTO", r.momento},
                    {"USUARIO", r.usuario},
                    {"HOST", r.host},
                    {"ORIGEM", r.origem},
                    {"TIPO", r.tipo},
                    {"OBJETO", r.objeto},
                    {"VALORANTERIOR", r.anterior},
                    {"VALORNOVO", r.novo},
                    {"HASHANTERIOR", r.hashAnterior},
                    {"HASH", r.hash}});
        // The next row of this same call chains to this one.
        hashAnterior = r.hash;
    }
    // Returned with number, moment and both hashes filled in, as inserted.
    return registros;
}

QList<TRegistroTrilha> TTrilhaAuditoria::Registrar(QList<TRegistroTrilha> registros,
                                                   const TAlteracao& alteracao,
                                                   const QList<TConexaoBanco*>& outros) {
    // Registrar is RegistrarCom with a change that returns the given rows; a missing "alteracao"
    // only appends.
    return RegistrarCom(
        [&](TTransacaoMultipla& t) {
            if (alteracao) {
                alteracao(t);
            }
            return registros;
        },
        outros);
}

QList<TRegistroTrilha> TTrilhaAuditoria::RegistrarCom(const TAlteracaoComRegistros& alteracao,
                                                      const QList<TConexaoBanco*>& outros) {
    // Held from reading the last row to the commit. Without it, two appends could read the same
    // last row and both claim its successor's number and previous hash.
    std::scoped_lock vez(m_mutex);
    // The trail's connection comes first, then the other databases of the change.
    TTransacaoMultipla t(QList<TConexaoBanco*>{&m_banco} + outros);
    // The change runs first and inside the same transaction. An exception from it or from Anexar
    // leaves before Commit.
    QList<TRegistroTrilha> registros = Anexar(t, alteracao(t));
    t.Commit();
    return registros;
}

qint64 TTrilhaAuditoria::SelarLeiturasAnteriores(const TAutoria& autoria) {
    std::scoped_lock vez(m_mutex);
    // Any row at all means the trail has already begun; nothing is read or written.
    if (m_banco.Consultar(QStringLiteral("SELECT FIRST 1 ID FROM TRILHAAUDITORIA")).size() > 0) {
        return -1;
    }
    // Starts at now and only grows to the latest reading's moment, so readings stamped after now
    // are still inside the seal.
    QDateTime limite = Agora();
    CadeiaHash::TDigestoLeituras digesto;
    // With no bounds every reading is fed, moment by moment in increasing order.
    LeiturasPorMomento::Percorrer(m_banco, {}, {}, [&](const QList<CadeiaHash::TLeitura>& leituras) {
        digesto.AdicionarMomento(leituras);
        limite = std::max(limite, leituras.first().momento);
        return true;
    });
    // The number 0 is replaced by Anexar. The new value holds the count and the digest as
    // TextoLote writes them.
    TRegistroTrilha selo{0,
                         limite,
                         autoria.usuario,
                         autoria.host,
                         autoria.origem,
                         QLatin1String(TipoTrilha::kLeituras),
                         QLatin1String(TipoTrilha::kAnteriores),
                         QString(),
                         CadeiaHash::TextoLote(digesto.Quantidade(), digesto.Hex())};
    // Only the trail's database takes part.
    TTransacaoMultipla t({&m_banco});
    Anexar(t, {selo});
    t.Commit();
    // The number of readings sealed; 0 when the readings table is empty.
    return digesto.Quantidade();
}

/*
 * Reads the trail back and checks it with TVerificadorTrilha. Verificar feeds every trail row in
 * ID order, then asks the verifier for the reading bounds, feeds the readings moment by moment and
 * returns Concluir. Listar returns the rows of a date range. The helpers turn column values into
 * text and run prepared queries that throw on failure.
 */
#include "VerificacaoTrilha.h"

#include <stdexcept>

#include <QSqlError>
#include <QSqlQuery>

#include "ConexaoBanco.h"
#include "LeiturasPorMomento.h"
#include "VerificadorTrilha.h"

namespace {

const QString kColunas = QStringLiteral(
    "SELECT ID, MOMENTO, USUARIO, HOST, ORIGEM, TIPO, OBJETO, VALORANTERIOR, VALORNOVO, HASHANTERIOR, HASH "
    "FROM TRILHAAUDITORIA");

// A text column as stored: blobs arrive as the connection's UTF-8 bytes; null is the empty text.
QString Texto(const QVariant& valor) {
    // Blob bytes are decoded as UTF-8 so the recomputed hash sees the same text that was written.
    if (valor.isNull()) {
        return {};
    }
    return valor.typeId() == QMetaType::QByteArray ? QString::fromUtf8(valor.toByteArray())
                                                   : valor.toString();
}

// The column indexes follow kColunas; both hashes are trimmed before they are compared.
TRegistroTrilha Registro(const QSqlQuery& c) {
    return {c.value(0).toLongLong(),     c.value(1).toDateTime(),     Texto(c.value(2)),
            Texto(c.value(3)),           Texto(c.value(4)),           Texto(c.value(5)),
            Texto(c.value(6)),           Texto(c.value(7)),           Texto(c.value(8)),
            Texto(c.value(9)).trimmed(), Texto(c.value(10)).trimmed()};
}

// Parameter names come without the colon, which is added when binding.
void Executar(QSqlQuery& c, const QString& sql, const TParametrosSql& parametros = {}) {
    c.setForwardOnly(true);
    bool ok = c.prepare(sql);
    for (const auto& [nome, valor] : parametros) {
        // A name "DE" binds ":DE".
        c.bindValue(':' + nome, valor);
    }
    if (!ok || !c.exec()) {
        throw TConexaoBanco::Erro(c.lastError().text().toStdString());
    }
}

}  // namespace

TVerificacaoTrilha::TVerificacaoTrilha(TConexaoBanco& leituras) : m_banco(leituras) {}

TEstadoTrilha TVerificacaoTrilha::Verificar(const std::optional<QDate>& de, const std::optional<QDate>& ate,
                                            const std::function<bool()>& continuar) {
    TVerificadorTrilha::TPeriodo periodo;
    if (de) {
        // Whole days: "de" from 00:00:00.000 and "ate" to 23:59:59.999, both included.
        periodo.de = QDateTime(*de, QTime(0, 0));
    }
    if (ate) {
        periodo.ate = QDateTime(*ate, QTime(23, 59, 59, 999));
    }
    TVerificadorTrilha verificador(periodo);
    {
        // The trail query is destroyed at the closing brace, before the readings are read on the
        // same connection.
        QSqlQuery c(m_banco.Banco());
        Executar(c, kColunas + QStringLiteral(" ORDER BY ID"));
        // "continuar" is asked every 1000 rows, after rows 1000, 2000 and so on.
        for (qint64 n = 1; c.next(); ++n) {
            verificador.Registro(Registro(c));
            if (n % 1000 == 0 && continuar && !continuar()) {
                throw std::runtime_error("verificação interrompida");
            }
        }
    }
    // The bounds are asked for only after every row was fed, because the seal found among the rows
    // can widen them.
    const bool completa =
        LeiturasPorMomento::Percorrer(m_banco, verificador.InicioLeituras(), verificador.FimLeituras(),
                                      [&](const QList<CadeiaHash::TLeitura>& leituras) {
                                          verificador.Momento(leituras);
                                          // Without "continuar" the walk always goes on.
                                          return !continuar || continuar();
                                      });
    // A stopped check throws and returns no partial state.
    if (!completa) {
        throw std::runtime_error("verificação interrompida");
    }
    return verificador.Concluir();
}

QList<TRegistroTrilha> TVerificacaoTrilha::Listar(const QDate& de, const QDate& ate, bool comLotes) {
    // BETWEEN includes both ends, with the same day bounds as Verificar.
    QString sql = kColunas + QStringLiteral(" WHERE MOMENTO BETWEEN :DE AND :ATE");
    if (!comLotes) {
        // Batch rows are left out unless "comLotes"; the seal row (object ANTERIORES) is still
        // listed.
        sql += QStringLiteral(" AND NOT (TIPO = 'LEITURAS' AND OBJETO = 'LOTE')");
    }
    QSqlQuery c(m_banco.Banco());
    Executar(c, sql + QStringLiteral(" ORDER BY ID"),
             {{"DE", QDateTime(de, QTime(0, 0))}, {"ATE", QDateTime(ate, QTime(23, 59, 59, 999))}});
    QList<TRegistroTrilha> registros;
    while (c.next()) {
        registros.append(Registro(c));
    }
    return registros;
}

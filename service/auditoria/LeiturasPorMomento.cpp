/*
 * Streams TEMPERATURA_UMIDADE grouped by recording moment. It builds one SELECT with optional
 * inclusive bounds, walks it forward only, and gathers rows while they share the first row's
 * moment. Each finished group goes to "cada", and a false from "cada" stops the walk.
 */
#include "LeiturasPorMomento.h"

#include <QSqlError>
#include <QSqlQuery>

#include "ConexaoBanco.h"

namespace LeiturasPorMomento {

bool Percorrer(TConexaoBanco& banco, const std::optional<QDateTime>& de, const std::optional<QDateTime>& ate,
               const std::function<bool(const QList<CadeiaHash::TLeitura>&)>& cada) {
    QString sql =
        QStringLiteral("SELECT DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE FROM TEMPERATURA_UMIDADE");
    // The bounds are joined with AND; with neither bound there is no WHERE at all.
    QStringList condicoes;
    if (de) {
        condicoes << QStringLiteral("DTGRAVACAO >= :DE");
    }
    if (ate) {
        condicoes << QStringLiteral("DTGRAVACAO <= :ATE");
    }
    if (!condicoes.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    }
    // Ordering by moment puts the rows of one moment next to each other, which is what lets a
    // change of moment close a group.
    sql += QStringLiteral(" ORDER BY DTGRAVACAO, TERMOMETRO");
    QSqlQuery consulta(banco.Banco());
    // Forward only, so the driver need not keep rows already passed.
    consulta.setForwardOnly(true);
    bool ok = consulta.prepare(sql);
    if (ok && de) {
        consulta.bindValue(QStringLiteral(":DE"), *de);
    }
    if (ok && ate) {
        consulta.bindValue(QStringLiteral(":ATE"), *ate);
    }
    if (!ok || !consulta.exec()) {
        throw TConexaoBanco::Erro(consulta.lastError().text().toStdString());
    }
    QList<CadeiaHash::TLeitura> momento;
    while (consulta.next()) {
        CadeiaHash::TLeitura l{consulta.value(0).toDateTime(), consulta.value(1).toString(),
                               consulta.value(2).toDouble(), consulta.value(3).toDouble()};
        // For example, rows at 10:00 (two sensors) and then 10:01: the 10:01 row hands the two
        // 10:00 rows to "cada" before starting its own group.
        if (!momento.isEmpty() && momento.first().momento != l.momento) {
            if (!cada(momento)) {
                return false;
            }
            momento.clear();
        }
        momento.append(std::move(l));
    }
    // next() also returns false on a read error, so an error is thrown here rather than taking a
    // broken read as the end.
    if (consulta.lastError().isValid()) {
        throw TConexaoBanco::Erro(consulta.lastError().text().toStdString());
    }
    // The last group is handed over after the loop; an empty result returns true without calling
    // "cada".
    return momento.isEmpty() || cada(momento);
}

}  // namespace LeiturasPorMomento

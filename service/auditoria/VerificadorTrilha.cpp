/*
 * Checks the trail and the readings in one pass, without I/O. Registro checks each row's number,
 * link and hash and records batch rows by moment, plus the single seal. Momento matches each
 * recording moment against its batch or adds it to the seal's digest, and reports readings that
 * belong to neither. Concluir reports batches never seen and a seal that does not match, then
 * builds the result. Problems are kept in two lists, chain first, with at most kMaximoProblemas of
 * each.
 */
#include "VerificadorTrilha.h"

#include <algorithm>

namespace {

QString Data(const QDateTime& momento) {
    // Moments in messages, e.g. "05/03/2024 10:15:30".
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace

TVerificadorTrilha::TVerificadorTrilha(TPeriodo periodo) : m_periodo(std::move(periodo)) {}

bool TVerificadorTrilha::NoPeriodo(const QDateTime& momento) const {
    // A missing bound leaves that side open.
    return (!m_periodo.de || momento >= *m_periodo.de) && (!m_periodo.ate || momento <= *m_periodo.ate);
}

bool TVerificadorTrilha::VerificaSelo() const {
    // The seal is checked only when there is one and the period has no start or starts at or
    // before its moment.
    return m_selo && (!m_periodo.de || *m_periodo.de <= m_selo->momento);
}

void TVerificadorTrilha::Problema(QList<TProblemaTrilha>& lista, qint64 elo, const QDateTime& momento,
                                  const QString& motivo) {
    // Any problem marks the trail as not intact, even once the list is full.
    m_estado.integra = false;
    if (lista.size() < kMaximoProblemas) {
        lista.append({elo, momento, motivo});
    }
}

void TVerificadorTrilha::Registro(const TRegistroTrilha& r) {
    ++m_estado.registros;
    // Numbers must run 1, 2, 3 and so on. After row 7, a row 9 reports "falta o registro 8", and a
    // row 10 reports "faltam os registros 8 a 9".
    const qint64 esperado = m_ultimoId + 1;
    if (r.id > esperado) {
        Problema(m_problemasCadeia, r.id, r.momento,
                 r.id == esperado + 1
                     ? QStringLiteral("falta o registro %1 antes deste").arg(esperado)
                     : QStringLiteral("faltam os registros %1 a %2 antes deste").arg(esperado).arg(r.id - 1));
    } else if (r.id < esperado) {
        Problema(m_problemasCadeia, r.id, r.momento, QStringLiteral("número de registro repetido"));
    } else if (r.hashAnterior != m_ultimoHash) {
        Problema(m_problemasCadeia, r.id, r.momento,
                 QStringLiteral("o registro não se liga ao anterior (hash anterior diferente)"));
    }
    // Every row's own hash is checked, whatever its number.
    if (CadeiaHash::Calcular(r) != r.hash) {
        Problema(m_problemasCadeia, r.id, r.momento,
                 QStringLiteral("o conteúdo do registro foi alterado (o hash não confere)"));
    }
    // The max keeps a repeated lower number from moving the expected one back; the link always
    // follows the last row read.
    m_ultimoId = std::max(m_ultimoId, r.id);
    m_ultimoHash = r.hash;
    // Rows of kind LEITURAS are either the seal or a recording batch.
    if (r.tipo == QLatin1String(TipoTrilha::kLeituras)) {
        Lote(r);
    }
}

void TVerificadorTrilha::Lote(const TRegistroTrilha& r) {
    const std::optional<CadeiaHash::TLote> lote = CadeiaHash::LerLote(r.novo);
    // A new value LerLote cannot read is reported, and the row then counts as neither batch nor
    // seal.
    if (!lote) {
        Problema(m_problemasCadeia, r.id, r.momento,
                 QStringLiteral("o valor do lote de leituras é ilegível"));
        return;
    }
    const TElo elo{r.id, r.momento, lote->quantidade, lote->digesto, false, NoPeriodo(r.momento)};
    // Only the first seal is kept; a second one is a problem.
    if (r.objeto == QLatin1String(TipoTrilha::kAnteriores)) {
        if (m_selo) {
            Problema(m_problemasCadeia, r.id, r.momento,
                     QStringLiteral("segundo selo de leituras anteriores"));
        } else {
            m_selo = elo;
        }
        return;
    }
    // Batches are keyed by their moment as Momento writes it, down to the millisecond.
    const QString chave = CadeiaHash::Momento(r.momento);
    const auto existente = m_elos.find(chave);
    if (existente == m_elos.end()) {
        m_elos.insert(chave, elo);
    } else {
        // Two batches with the same moment are merged. Their counts add up and the digest is
        // dropped, so only the count is compared, and the merged batch is in the period when
        // either is.
        existente->quantidade += elo.quantidade;
        existente->digesto.clear();
        existente->noPeriodo = existente->noPeriodo || elo.noPeriodo;
    }
}

std::optional<QDateTime> TVerificadorTrilha::InicioLeituras() const {
    // When the seal is checked, the readings start with no lower bound, so every reading up to the
    // seal reaches its digest.
    return VerificaSelo() ? std::nullopt : m_periodo.de;
}

std::optional<QDateTime> TVerificadorTrilha::FimLeituras() const {
    if (!m_periodo.ate) {
        return std::nullopt;
    }
    // The end stretches to the seal's moment: a period ending at 12:00 with the seal at 14:00
    // reads up to 14:00.
    return VerificaSelo() ? std::max(*m_periodo.ate, m_selo->momento) : m_periodo.ate;
}

void TVerificadorTrilha::Momento(const QList<CadeiaHash::TLeitura>& leituras) {
    if (leituras.isEmpty()) {
        return;
    }
    const QDateTime momento = leituras.first().momento;
    const auto elo = m_elos.find(CadeiaHash::Momento(momento));
    if (elo != m_elos.end()) {
        // A batch outside the period keeps its readings out of both the check and the seal's
        // digest.
        if (!elo->noPeriodo) {
            return;
        }
        elo->visto = true;
        ++m_estado.lotes;
        m_estado.leituras += leituras.size();
        CadeiaHash::TDigestoLeituras digesto;
        digesto.AdicionarMomento(leituras);
        // The count is compared first; the hash only when the counts agree and the batch kept its
        // digest.
        if (digesto.Quantidade() != elo->quantidade) {
            Problema(
                m_problemasLeituras, elo->id, momento,
                QStringLiteral("as leituras de %1 não conferem com o lote registrado: %2 registradas, %3 "
                               "encontradas")
                    .arg(Data(momento))
                    .arg(elo->quantidade)
                    .arg(digesto.Quantidade()));
        } else if (!elo->digesto.isEmpty() && digesto.Hex() != elo->digesto) {
            Problema(
                m_problemasLeituras, elo->id, momento,
                QStringLiteral("as leituras de %1 foram alteradas depois de gravadas (o hash do lote não "
                               "confere)")
                    .arg(Data(momento)));
        }
        return;
    }
    // A moment with no batch, at or before the seal, belongs to the sealed readings.
    if (VerificaSelo() && momento <= m_selo->momento) {
        m_digestoSelo.AdicionarMomento(leituras);
        return;
    }
    // A moment with no batch, inside the period and after the seal (or with no seal), was not
    // recorded by the service. Earlier ones are ignored when the seal is not checked.
    if (NoPeriodo(momento) && (!m_selo || momento > m_selo->momento)) {
        m_estado.leituras += leituras.size();
        Problema(m_problemasLeituras, 0, momento,
                 QStringLiteral("%1 leitura(s) de %2 sem lote na trilha: gravadas por fora do serviço")
                     .arg(leituras.size())
                     .arg(Data(momento)));
    }
}

TEstadoTrilha TVerificadorTrilha::Concluir() {
    if (m_estado.registros == 0) {
        // An empty trail is a chain problem.
        Problema(m_problemasCadeia, 0, {}, QStringLiteral("a trilha de auditoria está vazia"));
    }
    for (const TElo& elo : std::as_const(m_elos)) {
        // A batch in the period whose moment never came up among the readings, with a count above
        // zero, had its readings deleted.
        if (elo.noPeriodo && !elo.visto && elo.quantidade > 0) {
            Problema(m_problemasLeituras, elo.id, elo.momento,
                     QStringLiteral("as %1 leituras de %2 foram apagadas")
                         .arg(elo.quantidade)
                         .arg(Data(elo.momento)));
        }
    }
    if (VerificaSelo()) {
        m_estado.leituras += m_digestoSelo.Quantidade();
        // The readings gathered up to the seal must match both its count and its digest.
        if (m_digestoSelo.Quantidade() != m_selo->quantidade || m_digestoSelo.Hex() != m_selo->digesto) {
            Problema(m_problemasLeituras, m_selo->id, m_selo->momento,
                     QStringLiteral("as leituras anteriores ao início da trilha (até %1) foram alteradas: %2 "
                                    "seladas, %3 encontradas")
                         .arg(Data(m_selo->momento))
                         .arg(m_selo->quantidade)
                         .arg(m_digestoSelo.Quantidade()));
        }
    }
    // A stable sort keeps problems of the same moment in the order they were found.
    std::stable_sort(
        m_problemasLeituras.begin(), m_problemasLeituras.end(),
        [](const TProblemaTrilha& a, const TProblemaTrilha& b) { return a.momento < b.momento; });
    // Chain problems come first, and the combined list is cut to kMaximoProblemas.
    m_estado.problemas = (m_problemasCadeia + m_problemasLeituras).mid(0, kMaximoProblemas);
    m_estado.ultimoElo = m_ultimoId;
    // With no rows the final hash is empty rather than kHashInicial.
    m_estado.hashFinal = m_estado.registros > 0 ? m_ultimoHash : QString();
    return m_estado;
}

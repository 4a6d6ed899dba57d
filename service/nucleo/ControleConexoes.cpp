/*
 * Decides admission for each arriving connection against TLimitesConexoes. It evicts the oldest
 * incomplete connection within the scope of the first limit reached. Every count is a linear scan
 * of the id-ordered map.
 */
#include "ControleConexoes.h"

#include <algorithm>

int TControleConexoes::Incompletas() const {
    return int(std::count_if(m_conexoes.begin(), m_conexoes.end(),
                             [](const auto& c) { return !c.second.concluida; }));
}

int TControleConexoes::DoEndereco(const QString& endereco) const {
    return int(std::count_if(m_conexoes.begin(), m_conexoes.end(),
                             [&](const auto& c) { return c.second.endereco == endereco; }));
}

int TControleConexoes::IncompletasDoEndereco(const QString& endereco) const {
    return int(std::count_if(m_conexoes.begin(), m_conexoes.end(), [&](const auto& c) {
        return !c.second.concluida && c.second.endereco == endereco;
    }));
}

// Ids grow with each arrival, so map order is arrival order and the first match is the oldest.
std::optional<TControleConexoes::Id> TControleConexoes::MaisAntigaIncompleta(const QString* endereco) const {
    for (const auto& [id, c] : m_conexoes) {
        if (!c.concluida && (!endereco || c.endereco == *endereco)) {
            return id;
        }
    }
    return std::nullopt;
}

TControleConexoes::TDecisao TControleConexoes::Chegar(const QString& endereco) {
    const TLimitesConexoes& l = m_limites;
    std::optional<Id> vitima;
    // The per-address total is checked first. When every connection of that address is complete,
    // the newcomer is refused.
    if (l.porEndereco > 0 && DoEndereco(endereco) >= l.porEndereco) {
        vitima = MaisAntigaIncompleta(&endereco);
        if (!vitima) {
            return {};
        }
    } else if (l.incompletasPorEndereco > 0 && IncompletasDoEndereco(endereco) >= l.incompletasPorEndereco) {
        // The address has at least one incomplete connection here, so a victim is always found.
        vitima = MaisAntigaIncompleta(&endereco);
    } else if (Incompletas() >= l.incompletas) {
        vitima = MaisAntigaIncompleta(nullptr);
    } else if (Total() >= l.total) {
        vitima = MaisAntigaIncompleta(nullptr);
        if (!vitima) {
            return {};
        }
    }
    // The victim is forgotten before the newcomer is added, so the count stays at the limit.
    if (vitima) {
        m_conexoes.erase(*vitima);
    }
    // Ids start at 1 and are never reused, so a stale id from an evicted connection cannot match a
    // newer one.
    const Id id = m_proximo++;
    m_conexoes.emplace(id, TConexao{endereco, false});
    return {true, id, vitima};
}

// Unknown ids are ignored, so concluding an already evicted connection does nothing.
void TControleConexoes::Concluir(Id id) {
    const auto it = m_conexoes.find(id);
    if (it != m_conexoes.end()) {
        it->second.concluida = true;
    }
}

void TControleConexoes::Sair(Id id) {
    m_conexoes.erase(id);
}

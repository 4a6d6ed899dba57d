/*
 * Keeps the open alarms in a hash by alarm key and moves them through their life each cycle.
 * Observar first advances two confirmation counters, one for sensor alarms and one for module
 * alarms. It then matches each condition against the open alarms to close, refresh or open them,
 * and finally closes every open alarm the cycle did not mention. The queries and ParaReconhecer
 * read the same hash, and Substituir only rewrites alarms that are already open.
 */
#include "EstadoAlarmes.h"

#include <algorithm>
#include <stdexcept>

#include <QSet>

namespace {

using Estado = TCondicaoAlarme::Estado;

// True when any condition of the chosen group (module or sensors) is active; this feeds that
// group's counter once per cycle.
bool AlgumaAtiva(const QList<TCondicaoAlarme>& condicoes, bool modulo) {
    return std::any_of(condicoes.cbegin(), condicoes.cend(), [&](const TCondicaoAlarme& c) {
        return c.estado == Estado::Ativa && CondicoesAlarme::DoModulo(c.chave) == modulo;
    });
}

}  // namespace

void TEstadoAlarmes::Carregar(const QList<TAlarme>& alarmes) {
    m_abertos.clear();
    for (const TAlarme& a : alarmes) {
        m_abertos.insert(a.chave, a);
    }
}

void TEstadoAlarmes::Reiniciar() {
    m_confirmaSensores.Zerar();
    m_confirmaModulo.Zerar();
}

TEstadoAlarmes::TMudancas TEstadoAlarmes::Observar(const QList<TCondicaoAlarme>& condicoes,
                                                   const QDateTime& agora) {
    // Both counters advance before any alarm is examined, so a confirming cycle applies to every
    // new active alarm of its group. A key that first turns active on that third cycle therefore
    // opens at once.
    const bool confirmaSensores = m_confirmaSensores.Contar(AlgumaAtiva(condicoes, false));
    const bool confirmaModulo = m_confirmaModulo.Contar(AlgumaAtiva(condicoes, true));
    TMudancas mudancas;
    QSet<QString> citadas;
    for (const TCondicaoAlarme& c : condicoes) {
        citadas.insert(c.chave);
        const auto aberto = m_abertos.find(c.chave);
        if (aberto != m_abertos.end()) {
            // An open alarm closes only on Normal. Indefinida leaves it untouched, and Ativa
            // refreshes its name and sentence while keeping its opening time, levels and
            // acknowledgement.
            if (c.estado == Estado::Normal) {
                mudancas.fechados << *aberto;
                m_abertos.erase(aberto);
            } else if (c.estado == Estado::Ativa) {
                aberto->nome = c.nome;
                aberto->frase = c.frase;
            }
            continue;
        }
        const bool confirma = CondicoesAlarme::DoModulo(c.chave) ? confirmaModulo : confirmaSensores;
        // An active alarm in an unconfirmed cycle is not remembered; it opens only on a later
        // confirming cycle of its group.
        if (c.estado == Estado::Ativa && confirma) {
            TAlarme novo;
            novo.chave = c.chave;
            novo.termometro = c.termometro;
            novo.nome = c.nome;
            novo.frase = c.frase;
            novo.abertoEm = agora;
            m_abertos.insert(novo.chave, novo);
            mudancas.abertos << novo;
        }
    }
    // Closing the unmentioned keys needs the full set of keys cited, so it runs after the loop
    // over the conditions.
    for (auto it = m_abertos.begin(); it != m_abertos.end();) {
        if (citadas.contains(it.key())) {
            ++it;
        } else {
            mudancas.fechados << *it;
            it = m_abertos.erase(it);
        }
    }
    return mudancas;
}

bool TEstadoAlarmes::Reconhecido(const QString& chave) const {
    const auto a = m_abertos.constFind(chave);
    return a != m_abertos.cend() && a->reconhecido;
}

QList<TAlarme> TEstadoAlarmes::Abertos() const {
    QList<TAlarme> lista = m_abertos.values();
    // Alarms opened in the same cycle share one moment and are then ordered by key as text, so
    // "T10" comes before "T2".
    std::sort(lista.begin(), lista.end(), [](const TAlarme& a, const TAlarme& b) {
        return a.abertoEm != b.abertoEm ? a.abertoEm < b.abertoEm : a.chave < b.chave;
    });
    return lista;
}

const TAlarme* TEstadoAlarmes::Procurar(const QString& chave) const {
    const auto a = m_abertos.constFind(chave);
    return a == m_abertos.cend() ? nullptr : &*a;
}

void TEstadoAlarmes::Substituir(const TAlarme& alarme) {
    const auto a = m_abertos.find(alarme.chave);
    if (a != m_abertos.end()) {
        *a = alarme;
    }
}

QList<TAlarme> TEstadoAlarmes::ParaReconhecer(const QString& alvo) const {
    // Trimmed and upper-cased, so " t3 " finds "T3".
    const QString chave = alvo.trimmed().toUpper();
    if (chave == QLatin1String(ChaveAlarme::kTodos)) {
        QList<TAlarme> pendentes;
        for (const TAlarme& a : Abertos()) {
            if (!a.reconhecido) {
                pendentes << a;
            }
        }
        // With the all-alarms target, acknowledged alarms are skipped silently, and the error
        // comes only when nothing is left.
        if (pendentes.isEmpty()) {
            throw std::invalid_argument("Nenhum alarme aberto sem reconhecimento.");
        }
        return pendentes;
    }
    const TAlarme* a = Procurar(chave);
    if (!a) {
        throw std::invalid_argument(
            ("O alarme " + chave + QStringLiteral(" não está aberto.")).toStdString());
    }
    // A single key that is already acknowledged is refused, and the message names who acknowledged
    // it and when.
    if (a->reconhecido) {
        throw std::invalid_argument(QStringLiteral("O alarme %1 já foi reconhecido por %2 em %3.")
                                        .arg(chave, a->reconhecidoPor,
                                             a->reconhecidoEm.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                                        .toStdString());
    }
    return {*a};
}

// Example with minutos 10: an alarm opened 25 minutes ago gives 1 + 25/10 = 3, and one opened 9
// minutes ago gives 1. At 40 minutes the result would be 5, capped at kNivelMaximo. A clock set
// back gives negative seconds, which count as 0 minutes.
int TEstadoAlarmes::NivelDevido(const QDateTime& abertoEm, const QDateTime& agora, int minutos) {
    if (minutos <= 0 || !abertoEm.isValid()) {
        return 1;
    }
    const qint64 passados = std::max<qint64>(0, abertoEm.secsTo(agora)) / 60;
    return static_cast<int>(std::min<qint64>(kNivelMaximo, 1 + passados / minutos));
}

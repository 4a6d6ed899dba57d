/*
 * Wraps TEstadoAlarmes in one mutex and writes every change through to IPersistenciaAlarmes while
 * the lock is held. Observar stores the openings and closings the state reports, and MarcarEnviado
 * updates single alarms. Reconhecer validates, stores and only then applies the acknowledgement in
 * memory, queueing it in m_avisos. TomarAvisosPendentes hands that queue over and clears each
 * alarm's pending flag.
 */
#include "RegistroAlarmes.h"

#include <stdexcept>

#include "RegrasReconhecimento.h"

TRegistroAlarmes::TRegistroAlarmes(IPersistenciaAlarmes& persistencia) : m_persistencia(persistencia) {}

void TRegistroAlarmes::Carregar() {
    // The store is read outside the lock; only the in-memory load is guarded.
    const QList<TAlarme> alarmes = m_persistencia.CarregarAlarmes();
    std::scoped_lock trava(m_mutex);
    m_estado.Carregar(alarmes);
    m_avisos.clear();
    for (const TAlarme& a : alarmes) {
        // Acknowledgements recorded but not yet announced before the restart are queued again.
        if (a.avisoPendente) {
            m_avisos << a;
        }
    }
}

void TRegistroAlarmes::Reiniciar() {
    std::scoped_lock trava(m_mutex);
    m_estado.Reiniciar();
}

void TRegistroAlarmes::Observar(const QList<TCondicaoAlarme>& condicoes, const QDateTime& agora) {
    std::scoped_lock trava(m_mutex);
    const TEstadoAlarmes::TMudancas mudancas = m_estado.Observar(condicoes, agora);
    for (const TAlarme& a : mudancas.abertos) {
        m_persistencia.AbrirAlarme(a);
    }
    for (const TAlarme& a : mudancas.fechados) {
        m_persistencia.FecharAlarme(a);
    }
}

bool TRegistroAlarmes::Reconhecido(const QString& chave) const {
    std::scoped_lock trava(m_mutex);
    return m_estado.Reconhecido(chave);
}

QList<TAlarme> TRegistroAlarmes::Abertos() const {
    std::scoped_lock trava(m_mutex);
    return m_estado.Abertos();
}

void TRegistroAlarmes::MarcarEnviado(const QString& chave, CanalAlarme canal, int nivel) {
    std::scoped_lock trava(m_mutex);
    const TAlarme* atual = m_estado.Procurar(chave);
    if (!atual) {
        return;
    }
    TAlarme a = *atual;
    int& enviado = canal == CanalAlarme::Email ? a.nivelEmail : a.nivelSms;
    // A level not above the one recorded changes nothing and writes nothing, so repeated sends at
    // the same level cost no store update.
    if (nivel <= enviado) {
        return;
    }
    enviado = nivel;
    m_estado.Substituir(a);
    m_persistencia.AtualizarAlarme(a);
}

QList<TAlarme> TRegistroAlarmes::Reconhecer(const QString& alvo, const QString& comentario,
                                            const TAutoria& autoria, const QDateTime& agora) {
    // Comment and identity are checked before the lock and before any alarm lookup, so a bad
    // request never touches the state.
    if (const QString erro = RegrasReconhecimento::ChecarComentario(comentario); !erro.isEmpty()) {
        throw std::invalid_argument(erro.toStdString());
    }
    if (const QString erro = RegrasReconhecimento::ChecarIdentidade(autoria.usuario, autoria.host);
        !erro.isEmpty()) {
        throw std::invalid_argument(erro.toStdString());
    }
    std::scoped_lock trava(m_mutex);
    // ParaReconhecer returns copies, so marking them below alters nothing in memory until
    // Substituir.
    QList<TAlarme> alarmes = m_estado.ParaReconhecer(alvo);
    for (TAlarme& a : alarmes) {
        a.reconhecido = true;
        a.reconhecidoEm = agora;
        a.reconhecidoPor = autoria.usuario;
        a.hostReconhecimento = autoria.host;
        a.comentario = comentario;
        a.avisoPendente = true;
    }
    m_persistencia.ReconhecerAlarmes(alarmes, autoria);  // nothing changes when this raises
    for (const TAlarme& a : alarmes) {
        m_estado.Substituir(a);
        m_avisos << a;
    }
    return alarmes;
}

QList<TAlarme> TRegistroAlarmes::TomarAvisosPendentes() {
    std::scoped_lock trava(m_mutex);
    QList<TAlarme> avisos;
    // swap empties the queue in one step, so each notice is handed over only once.
    avisos.swap(m_avisos);
    for (TAlarme& a : avisos) {
        // The levels reached since the acknowledgement count: the notice goes to whoever was warned.
        if (const TAlarme* atual = m_estado.Procurar(a.chave)) {
            a.nivelEmail = atual->nivelEmail;
            a.nivelSms = atual->nivelSms;
            TAlarme semAviso = *atual;
            semAviso.avisoPendente = false;
            m_estado.Substituir(semAviso);
            m_persistencia.AtualizarAlarme(semAviso);
        }
    }
    return avisos;
}

/*
 * Implements the request channel. Enviar queues a shared Pedido and waits on m_respostas; the
 * thread in Executar takes requests in order, runs each under the exception handler and stores the
 * answer under the mutex. The stop observer empties the queue and wakes the waiters. The Pedido is
 * shared because either the caller or the worker may be the last to hold it.
 */
#include "CanalRequisicoes.h"

#include <algorithm>

#include "ManipuladorExcecao.h"
#include "SinalParada.h"
#include "UntConst.h"

TCanalRequisicoes::TCanalRequisicoes(TSinalParada* parada) : m_parada(parada) {
    if (m_parada) {
        m_observador = m_parada->Observar([this] { AoParar(); });
    }
    m_thread = std::thread([this] { Executar(); });
}

TCanalRequisicoes::~TCanalRequisicoes() {
    if (m_parada) {
        m_parada->Esquecer(m_observador);
    }
    {
        std::scoped_lock trava(m_mutex);
        m_fim = true;
        // Queued requests are dropped, not run. Both condition variables are woken so the worker
        // returns and any waiting Enviar returns kStatusFalha before the join.
        m_fila.clear();
    }
    m_condicao.notify_all();
    m_respostas.notify_all();
    m_thread.join();
}

bool TCanalRequisicoes::Parando() const {
    return m_parada && m_parada->Pedida();
}

// Called inside TSinalParada::Pedir.
void TCanalRequisicoes::AoParar() {
    {
        std::scoped_lock trava(m_mutex);
        // Runs under the token's lock and takes only the channel's own mutex. Nothing queued
        // before the stop runs later, and waiters woken through m_respostas see Parando.
        m_fila.clear();
    }
    m_respostas.notify_all();
}

bool TCanalRequisicoes::RodaSemQuemEspera(int codigo) {
    return codigo == UntConst::kRequisicaoAtualizarHorario;
}

int TCanalRequisicoes::RespostaFinal(int codigo, const std::optional<int>& resposta) {
    if (codigo == UntConst::kRequisicaoAtualizarHorario) {
        return UntConst::kStatusOk;
    }
    return resposta.value_or(UntConst::kStatusFalha);
}

std::size_t TCanalRequisicoes::NaFila() const {
    std::scoped_lock trava(m_mutex);
    return m_fila.size();
}

int TCanalRequisicoes::Enviar(int codigo, std::function<int()> trabalho, std::chrono::milliseconds prazo) {
    auto pedido = std::make_shared<Pedido>();
    pedido->codigo = codigo;
    pedido->trabalho = std::move(trabalho);
    std::unique_lock trava(m_mutex);
    if (m_fim || Parando()) {
        return UntConst::kStatusFalha;
    }
    m_fila.push_back(pedido);
    m_condicao.notify_one();
    const bool respondido = m_respostas.wait_for(
        trava, prazo, [&] { return pedido->resposta.has_value() || m_fim || Parando(); });
    if (m_fim || Parando()) {
        return UntConst::kStatusFalha;
    }
    // A timed-out request that is still queued is removed so it never runs. A clock update stays
    // queued and runs, and RespostaFinal gives it kStatusOk anyway. If the request was already
    // running, remove finds nothing and its later answer is never read.
    if (!respondido && !RodaSemQuemEspera(codigo)) {
        m_fila.erase(std::remove(m_fila.begin(), m_fila.end(), pedido), m_fila.end());
    }
    return RespostaFinal(codigo, pedido->resposta);
}

void TCanalRequisicoes::Executar() {
    for (;;) {
        std::shared_ptr<Pedido> pedido;
        {
            std::unique_lock trava(m_mutex);
            m_condicao.wait(trava, [this] { return m_fim || !m_fila.empty(); });
            if (m_fim) {
                return;
            }
            // The shared_ptr keeps the Pedido alive even after its caller has timed out and
            // returned.
            pedido = std::move(m_fila.front());
            m_fila.pop_front();
        }
        // The answer stays kStatusFalha when the work throws and Proteger logs the exception.
        int resposta = UntConst::kStatusFalha;
        ManipuladorExcecao::Proteger([&] { resposta = pedido->trabalho(); });
        {
            std::scoped_lock trava(m_mutex);
            pedido->resposta = resposta;
        }
        m_respostas.notify_all();
    }
}

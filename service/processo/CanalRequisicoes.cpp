#include "CanalRequisicoes.h"

#include "ManipuladorExcecao.h"
#include "UntConst.h"

TCanalRequisicoes::TCanalRequisicoes() : m_thread([this] { Executar(); }) {}

TCanalRequisicoes::~TCanalRequisicoes() {
    {
        std::scoped_lock trava(m_mutex);
        m_fim = true;
    }
    m_condicao.notify_all();
    m_thread.join();
}

int TCanalRequisicoes::Enviar(int codigo, std::function<int()> trabalho, std::chrono::milliseconds prazo) {
    std::future<int> futuro;
    {
        std::scoped_lock trava(m_mutex);
        if (m_fim) {
            return UntConst::kStatusFalha;
        }
        Pedido pedido{codigo, std::move(trabalho), {}};
        futuro = pedido.resposta.get_future();
        m_fila.push_back(std::move(pedido));
    }
    m_condicao.notify_one();
    if (futuro.wait_for(prazo) != std::future_status::ready) {
        return UntConst::kStatusFalha;
    }
    return futuro.get();
}

void TCanalRequisicoes::Executar() {
    for (;;) {
        Pedido pedido;
        {
            std::unique_lock trava(m_mutex);
            m_condicao.wait(trava, [this] { return m_fim || !m_fila.empty(); });
            if (m_fila.empty()) {
                return;
            }
            pedido = std::move(m_fila.front());
            m_fila.pop_front();
        }
        int resposta = UntConst::kStatusFalha;
        ManipuladorExcecao::Proteger([&] { resposta = pedido.trabalho(); });
        pedido.resposta.set_value(resposta);
    }
}

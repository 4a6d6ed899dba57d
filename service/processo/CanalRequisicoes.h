#pragma once

#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TSinalParada;

// The request channel of device tests (1028) and clock updates (1031): one dedicated thread runs the
// requests one at a time, in arrival order, so the main thread's event loop never waits for a device.
// A requester blocks until its answer arrives, its deadline passes or the service stops:
// - a clock update always answers 200 (whatever each sensor did, also past the deadline); it runs even
//   when its caller gave up, since setting the clocks late is still right;
// - any other request answers what its work returned, 401 when the work threw or the deadline passed;
//   a request whose caller gave up before its turn is dropped, never run later;
// - once the stop token is set every waiting caller gets 401 at once, queued requests are dropped and
//   no new one is taken; the running one sees the token through the device links and ends.
// Owned by the service object; the thread is joined on destruction (queued requests are dropped).
class TCanalRequisicoes {
  public:
    // "parada" (may be null) must outlive the channel.
    explicit TCanalRequisicoes(TSinalParada* parada = nullptr);
    ~TCanalRequisicoes();
    TCanalRequisicoes(const TCanalRequisicoes&) = delete;
    TCanalRequisicoes& operator=(const TCanalRequisicoes&) = delete;

    // Runs "trabalho" on the request thread and returns the answer the rules above give.
    int Enviar(int codigo, std::function<int()> trabalho, std::chrono::milliseconds prazo);
    // Requests waiting for their turn (the running one not counted).
    std::size_t NaFila() const;

  private:
    struct Pedido {
        int codigo = 0;
        std::function<int()> trabalho;
        std::optional<int> resposta;  // guarded by m_mutex
    };
    static bool RodaSemQuemEspera(int codigo);
    static int RespostaFinal(int codigo, const std::optional<int>& resposta);
    bool Parando() const;
    void Executar();
    void AoParar();

    TSinalParada* m_parada;
    int m_observador = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_condicao;          // new requests, the end
    std::condition_variable m_respostas;         // answers, the stop
    std::deque<std::shared_ptr<Pedido>> m_fila;  // guarded by m_mutex
    bool m_fim = false;                          // guarded by m_mutex
    std::thread m_thread;
};

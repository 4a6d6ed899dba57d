#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// The request channel of device tests (1028) and clock updates (1031): one dedicated thread runs the
// requests one at a time, in arrival order, so the main thread's event loop never waits for a device.
// A requester blocks until its answer arrives or its deadline passes (then it gets 401; the request still
// runs in its turn, since the devices must not be left half-handled). Owned by the service object; the
// thread is joined on destruction after the queued requests have run.
class TCanalRequisicoes {
  public:
    TCanalRequisicoes();
    ~TCanalRequisicoes();
    TCanalRequisicoes(const TCanalRequisicoes&) = delete;
    TCanalRequisicoes& operator=(const TCanalRequisicoes&) = delete;

    // Runs "trabalho" on the request thread and returns its answer; 401 when it throws or the deadline
    // passes first. "codigo" names the request in the error line.
    int Enviar(int codigo, std::function<int()> trabalho, std::chrono::milliseconds prazo);

  private:
    struct Pedido {
        int codigo = 0;
        std::function<int()> trabalho;
        std::promise<int> resposta;
    };
    void Executar();

    std::mutex m_mutex;
    std::condition_variable m_condicao;
    std::deque<Pedido> m_fila;  // guarded by m_mutex
    bool m_fim = false;         // guarded by m_mutex
    std::thread m_thread;
};

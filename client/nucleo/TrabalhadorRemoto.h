#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>

#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"
#include "UntClientMethods.h"

// The connection to the service as the worker thread holds it. Used only on that thread.
class TConexaoTrabalhador {
  public:
    // Called on the worker thread whenever the connection opens (true) or closes (false).
    using AoMudar = std::function<void(bool aberta)>;

    TConexaoTrabalhador(AoMudar aoMudar, const std::atomic_bool& interromper)
        : m_aoMudar(std::move(aoMudar)), m_interromper(interromper) {}
    ~TConexaoTrabalhador() { m_conexao.reset(); }

    bool Aberta() const { return m_conexao && m_conexao->Conectado(); }
    // Throws TErroRemoto when the service cannot be reached or refuses (the connection is then closed).
    // A connection that replaces an open one is a reconnect: no change is raised until it fails.
    void Abrir(const TParametrosConexao& parametros);
    // Raises the change "open" once a newly opened connection is known to be usable.
    void Anunciar();
    // Raises the change "closed" when "open" was raised.
    void Fechar();

    // One use of the proxy; a failure closes the connection and is passed on. Not open: TErroRemoto.
    template <typename F>
    auto Chamar(F&& f) {
        if (!Aberta()) {
            Fechar();
            throw TErroRemoto(QStringLiteral("não conectado ao serviço"));
        }
        try {
            TServerMethodsClient proxy(*m_conexao);
            return f(proxy);
        } catch (...) {
            Fechar();
            throw;
        }
    }

  private:
    AoMudar m_aoMudar;
    const std::atomic_bool& m_interromper;
    std::unique_ptr<TConexaoRemotaCliente> m_conexao;
    bool m_avisadaAberta = false;
};

// The thread on which every remote call of the client runs, one job at a time in the order they were
// asked, with the one connection to the service. Executar() hands a job over and returns at once; the
// job's result (or its failure) arrives in the returned future, which the window continues with
// (.then(janela, ...)). Owned by the session; destroying it cuts a call in progress short, drops the
// jobs not yet begun (their futures are cancelled), closes the connection on its own thread, and waits
// for the thread to end.
//
//   TTrabalhadorRemoto trabalhador([](bool aberta) { ... });
//   trabalhador.Executar([](TConexaoTrabalhador& c) { return c.Chamar([](auto& p) { return p.GetSaldoSms();
//   }); })
//       .then(janela, [](QString saldo) { ... });
class TTrabalhadorRemoto {
  public:
    explicit TTrabalhadorRemoto(TConexaoTrabalhador::AoMudar aoMudar);
    ~TTrabalhadorRemoto();
    TTrabalhadorRemoto(const TTrabalhadorRemoto&) = delete;
    TTrabalhadorRemoto& operator=(const TTrabalhadorRemoto&) = delete;

    template <typename F>
    auto Executar(F f) {
        using R = std::invoke_result_t<F, TConexaoTrabalhador&>;
        auto promessa = std::make_shared<QPromise<R>>();
        QFuture<R> futuro = promessa->future();
        promessa->start();
        Postar([this, promessa, f = std::move(f)]() mutable {
            if (m_encerrar.load()) {
                promessa->future().cancel();
                promessa->finish();
                return;
            }
            try {
                if constexpr (std::is_void_v<R>) {
                    f(*m_conexao);
                } else {
                    promessa->addResult(f(*m_conexao));
                }
            } catch (...) {
                promessa->setException(std::current_exception());
            }
            promessa->finish();
        });
        return futuro;
    }

  private:
    void Postar(std::function<void()> tarefa);

    std::atomic_bool m_encerrar{false};
    QThread m_thread;
    QObject* m_contexto;                             // lives on m_thread
    std::unique_ptr<TConexaoTrabalhador> m_conexao;  // used on m_thread only
};

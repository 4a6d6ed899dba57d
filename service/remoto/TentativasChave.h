#pragma once

#include <chrono>
#include <map>
#include <mutex>

#include <QString>

// The pause an address must keep after a wrong access key: its next proof is not even checked (the
// connection is refused as not authenticated) until the pause has passed. The first wrong key costs
// "primeira", each further one twice the last, up to "maxima"; ten quiet minutes or a right key clear
// the address. So a peer tries a few keys a minute instead of dozens a second, while an operator who
// mistyped the key waits a second. Time is handed in. Thread-safe: the connection threads share one.
//
//   TTentativasChave tentativas;
//   if (tentativas.Espera(ip, agora) > 0ms) { refuse }
//   else if (proof is wrong) { tentativas.Errou(ip, agora); refuse } else { tentativas.Acertou(ip); }
class TTentativasChave {
  public:
    using Relogio = std::chrono::steady_clock;

    explicit TTentativasChave(std::chrono::milliseconds primeira = std::chrono::seconds(1),
                              std::chrono::milliseconds maxima = std::chrono::seconds(60));
    TTentativasChave(const TTentativasChave&) = delete;
    TTentativasChave& operator=(const TTentativasChave&) = delete;

    // How long the address must still wait before its next proof is checked; 0 when it may try now.
    std::chrono::milliseconds Espera(const QString& endereco, Relogio::time_point agora) const;
    void Errou(const QString& endereco, Relogio::time_point agora);
    void Acertou(const QString& endereco);

    static constexpr std::chrono::minutes kEsquecer{10};

  private:
    struct TEstado {
        int erros = 0;
        Relogio::time_point liberada;
    };

    const std::chrono::milliseconds m_primeira;
    const std::chrono::milliseconds m_maxima;
    mutable std::mutex m_mutex;
    std::map<QString, TEstado> m_enderecos;  // guarded by m_mutex
};

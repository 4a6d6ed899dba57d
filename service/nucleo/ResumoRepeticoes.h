#pragma once

#include <chrono>
#include <map>

#include <QList>
#include <QString>

// Which occurrences of a repeated log line are written: the first of a key (a kind of line and a peer,
// say) is written at once; those that follow within the window are only counted, and when the window
// ends with some counted, one summary with their number is due and a new window starts at once (so a
// steady flood gives one line per key per window). A window that ends with nothing counted forgets the
// key. Time is handed in. Not thread-safe.
//
//   TResumoRepeticoes resumo(std::chrono::minutes(1));
//   if (resumo.Registrar("falha 10.0.0.5", agora, "falhas de 10.0.0.5")) { write the line }
//   for (const auto& v : resumo.Vencidas(agora)) { write v.resumo with v.contadas }
class TResumoRepeticoes {
  public:
    using Relogio = std::chrono::steady_clock;
    struct TVencida {
        QString chave;
        QString resumo;  // as given with the key's latest occurrence
        long long contadas = 0;
    };

    explicit TResumoRepeticoes(std::chrono::milliseconds janela) : m_janela(janela) {}

    // True when this occurrence is to be written now. "resumo" is kept for the key's summary.
    bool Registrar(const QString& chave, Relogio::time_point agora, const QString& resumo = {});
    // The keys whose window has ended with occurrences counted, with how many; "todas" gives every
    // key with occurrences counted, ended or not (at a stop).
    QList<TVencida> Vencidas(Relogio::time_point agora, bool todas = false);
    int Chaves() const { return int(m_chaves.size()); }

  private:
    struct TJanela {
        Relogio::time_point inicio;
        long long contadas = 0;
        QString resumo;
    };

    std::chrono::milliseconds m_janela;
    std::map<QString, TJanela> m_chaves;
};

#pragma once

#include <optional>

#include <QDateTime>

// When a failed alert mail is tried again. A conversation that ends with a 5xx reply is final for its
// recipient; a refused connection, a time-out, a TLS failure or a 4xx reply leave the mail waiting, tried
// again after 30 s, 1, 2 and 5 minutes and then every 10 minutes, until EMAILRETENTATIVAHORAS hours have
// passed since its first attempt (0: never tried again). Pure functions; "now" is handed in.
//
//   if (PlanoRetentativa::Classificar(codigo) == PlanoRetentativa::Resultado::Temporaria) {
//       const auto proxima = PlanoRetentativa::Proxima(primeira, agora, falhas, horas);
//       ...  // nullopt: given up
//   }
namespace PlanoRetentativa {

enum class Resultado { Aceito, Temporaria, Definitiva };

// The error code a conversation ended with (0 accepted, an SMTP reply code or an ErroSmtp number): 5xx,
// ErroSmtp::Endereco and ErroSmtp::Porta are final, everything else is worth another attempt.
Resultado Classificar(int codigo);

// The pause after the n-th failed attempt (n from 1): 30, 60, 120, 300, then 600 seconds.
int PausaSegundos(int falhas);

// The moment of the next attempt after "falhas" failed ones, the first at "primeira"; nullopt when the
// mail is given up (that moment would pass "horas" hours after the first attempt, or "horas" <= 0).
std::optional<QDateTime> Proxima(const QDateTime& primeira, const QDateTime& agora, int falhas, int horas);

}  // namespace PlanoRetentativa

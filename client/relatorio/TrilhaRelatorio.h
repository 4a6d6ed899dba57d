#pragma once

#include <optional>

#include <QDate>
#include <QLocale>
#include <QString>

#include "TabelaRemota.h"

class TServerMethodsClient;

// The audit trail in the reports: its rows as the trail layout lists them, the limit changes of one
// sensor in a period (the reading report shows them, so a limit is never shown as if it had always
// held), and the chain's state as text. The texts are pure; Buscar does the remote calls and raises
// TErroRemoto on transport failures. UI thread or a command-line tool's main thread.
namespace TrilhaRelatorio {

// The rows of GetTrilhaAuditoria and the state of GetVerificarTrilha for a period; nullopt for a
// service without the audit trail (an older one) or a method that failed.
struct TTrilha {
    TTabelaRemota registros;
    TTabelaRemota verificacao;
};
std::optional<TTrilha> Buscar(TServerMethodsClient& proxy, const QDate& de, const QDate& ate);

// The trail's rows as report rows: DTGRAVACAO (the moment) and NomesRelatorio::CamposTrilha.
TTabelaRemota Linhas(const TTabelaRemota& registros);

// "Alterações de limites no período:" and one line per change of the sensor's limits ("<data> - <hora>
// (<usuário>, <host>): temperatura de 2,00 a 8,00 °C para 2,00 a 10,00 °C"), or "Limites sem alteração
// no período." when there is none.
QString AlteracoesLimites(const TTabelaRemota& registros, int sensor, const QString& padraoData,
                          const QString& padraoHora, const QLocale& local);

// "Cadeia íntegra: ..." or "Cadeia QUEBRADA no registro <n> (<momento>): <motivo>" and the further
// problems, one per line.
QString TextoEstado(const TTabelaRemota& verificacao, const QString& padraoData, const QString& padraoHora);
// The state's first row says the chain is whole.
bool Integra(const TTabelaRemota& verificacao);

}  // namespace TrilhaRelatorio

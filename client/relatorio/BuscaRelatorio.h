#pragma once

#include <optional>

#include <QString>

#include "PedidoRelatorio.h"
#include "TabelaRemota.h"

class TServerMethodsClient;

// The report's remote side: the call of GetRelatorio_Temp_Umid with the request's arguments, the
// service's hour pattern, and where a report's layout file is found. Transport failures raise
// TErroRemoto (from the proxy). UI thread or a command-line tool's main thread.
namespace BuscaRelatorio {

// The rows, or nullopt when the service's method failed.
std::optional<TTabelaRemota> Buscar(TServerMethodsClient& proxy, const PedidoRelatorio::TParametros& p);

// What a report takes from the service's configuration: HORAMINUTOPADRAO ("24 H" when absent) and the
// recording interval TEMPO in seconds (0 when absent or not a whole number of minutes).
struct TConfiguracaoRelatorio {
    QString horaMinutoPadrao = QStringLiteral("24 H");
    qint64 intervaloGravacaoS = 0;
};
TConfiguracaoRelatorio LerConfiguracao(TServerMethodsClient& proxy);

// "<pastaPrograma><arquivo>" when it exists (a layout the user edited), else the copy shipped beside the
// executable, else the installed one (<prefix>/share/arvalis beside <prefix>/bin), else
// "<pastaPrograma><arquivo>" (so a missing-file message names the program folder).
QString CaminhoLayout(const QString& pastaPrograma, const QString& pastaExecutavel, const QString& arquivo);

}  // namespace BuscaRelatorio

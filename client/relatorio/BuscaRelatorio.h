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

// HORAMINUTOPADRAO of the service's configuration ("24 H" when absent).
QString HoraMinutoPadrao(TServerMethodsClient& proxy);

// "<pastaPrograma><arquivo>" when it exists (a layout the user edited), else the copy shipped beside the
// executable, else the installed one (<prefix>/share/arvalis beside <prefix>/bin), else
// "<pastaPrograma><arquivo>" (so a missing-file message names the program folder).
QString CaminhoLayout(const QString& pastaPrograma, const QString& pastaExecutavel, const QString& arquivo);

}  // namespace BuscaRelatorio

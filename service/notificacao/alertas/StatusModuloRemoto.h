#pragma once

#include <QString>

#include "EntradaModuloRemoto.h"
#include "ParametrosServico.h"

// The texts that describe the remote module's inputs to the client (GetStatusModuloRemotoS1/S2) and on
// the status page (GetFormatModuloRemotoWebS1/S2). Pure functions.
namespace StatusModuloRemoto {

// " - Repouso" while the module answered, else empty.
QString TextoRepouso(const TEntradaModulo& entrada);
// " - Não Localizado" while it did not answer, else empty.
QString TextoStatus(const TEntradaModulo& entrada);

// name + " - Acionando" + status text for an input that is not at rest, name + rest text + status text
// otherwise.
QString GetFormatModuloRemotoWeb(const QString& nome, const TEntradaModulo& entrada);
// "-1" with the module switched off; otherwise colour + "||" + the page text of the input.
QString GetStatusModuloRemoto(bool ligado, const QString& nome, const TEntradaModulo& entrada);

QString GetStatusModuloRemotoS1(const TParametrosServico& parametros, const TEntradasModuloRemoto& modulo);
QString GetStatusModuloRemotoS2(const TParametrosServico& parametros, const TEntradasModuloRemoto& modulo);
QString GetFormatModuloRemotoWebS1(const TParametrosServico& parametros, const TEntradasModuloRemoto& modulo);
QString GetFormatModuloRemotoWebS2(const TParametrosServico& parametros, const TEntradasModuloRemoto& modulo);

}  // namespace StatusModuloRemoto

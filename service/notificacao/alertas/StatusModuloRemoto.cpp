/*
 * Builds the texts that describe remote-module inputs S1 and S2 from the stored colour, state and
 * answered flag. The Web texts give the input name with its state, and the status texts prefix the
 * colour with "||", or give "-1" when the module is switched off.
 */
#include "StatusModuloRemoto.h"

namespace StatusModuloRemoto {

QString TextoRepouso(const TEntradaModulo& entrada) {
    return entrada.Localizado ? QStringLiteral(" - Repouso") : QString();
}

QString TextoStatus(const TEntradaModulo& entrada) {
    return entrada.Localizado ? QString() : QStringLiteral(" - Não Localizado");
}

QString GetFormatModuloRemotoWeb(const QString& nome, const TEntradaModulo& entrada) {
    // Only the exact text "0" counts as at rest, so an empty or any other state reads as acting;
    // e.g. "Porta" with state "1" that did not answer gives "Porta - Acionando - Não Localizado".
    if (entrada.Estado != QLatin1String("0")) {
        return nome + QStringLiteral(" - Acionando") + TextoStatus(entrada);
    }
    // At rest, the two suffixes exclude each other: an answering input gives "Porta - Repouso", a
    // silent one "Porta - Não Localizado".
    return nome + TextoRepouso(entrada) + TextoStatus(entrada);
}

QString GetStatusModuloRemoto(bool ligado, const QString& nome, const TEntradaModulo& entrada) {
    if (!ligado) {
        return QStringLiteral("-1");
    }
    // e.g. colour "Red" and an answering input at rest give "Red||Porta - Repouso".
    return entrada.Cor + "||" + GetFormatModuloRemotoWeb(nome, entrada);
}

QString GetStatusModuloRemotoS1(const TParametrosServico& parametros, const TEntradasModuloRemoto& modulo) {
    // S1 pairs the name of input 01 with modulo.S1, and S2 pairs input 02 with S2; both use the
    // same on/off switch.
    return GetStatusModuloRemoto(parametros.tboAcionarModuloRemoto, parametros.tstModuloRemotoEntrada01,
                                 modulo.S1);
}

QString GetStatusModuloRemotoS2(const TParametrosServico& parametros, const TEntradasModuloRemoto& modulo) {
    return GetStatusModuloRemoto(parametros.tboAcionarModuloRemoto, parametros.tstModuloRemotoEntrada02,
                                 modulo.S2);
}

QString GetFormatModuloRemotoWebS1(const TParametrosServico& parametros,
                                   const TEntradasModuloRemoto& modulo) {
    return GetFormatModuloRemotoWeb(parametros.tstModuloRemotoEntrada01, modulo.S1);
}

QString GetFormatModuloRemotoWebS2(const TParametrosServico& parametros,
                                   const TEntradasModuloRemoto& modulo) {
    return GetFormatModuloRemotoWeb(parametros.tstModuloRemotoEntrada02, modulo.S2);
}

}  // namespace StatusModuloRemoto

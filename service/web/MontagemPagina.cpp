/*
 * Builds the status page's TEstadoPagina from one settings snapshot, the subsystems' reports and
 * two callbacks. Besides copying fields, Montar reads three display keys through lerChave and,
 * only with SMS alerts on, asks consultarSaldo for the balance.
 */
#include "MontagemPagina.h"

namespace MontagemPagina {

bool Ativa(const TParametrosServico& parametros) {
    return parametros.tboWebServer;
}

TEstadoPagina Montar(const TParametrosServico& parametros, const TFontesPagina& fontes,
                     const TLerChave& lerChave, const TConsultarSaldo& consultarSaldo) {
    TEstadoPagina estado;
    estado.TeTemperatura = fontes.leituras;
    estado.ultimaLeituraValida = fontes.ultimaLeituraValida;
    estado.tboAcionarDiscador = parametros.tboAcionarDiscador;
    estado.tboAcionarModuloRemoto = parametros.tboAcionarModuloRemoto;
    estado.tboNotificarSms = parametros.tboNotificarSms;
    estado.tboAlertarUmidade = parametros.tboAlertarUmidadeRel;
    // Keys are read on every assembly and passed on raw; trimming the separator and falling back
    // to the locale happen later in GeradorPaginaWeb::SeparadorDecimal.
    estado.tstSeparadorDecimal = lerChave(QStringLiteral("DECIMALSEPARATOR"));
    estado.tstFormatoData = lerChave(QStringLiteral("SHORTDATEFORMAT"));
    estado.tstHoraMinuto = lerChave(QStringLiteral("HORAMINUTOPADRAO"));
    estado.tstStatusDiscador = fontes.statusDiscador;
    estado.tstModuloRemotoS1 = fontes.moduloS1;
    estado.tstModuloRemotoS2 = fontes.moduloS2;
    estado.tstCorModuloS1 = fontes.corModuloS1;
    estado.tstCorModuloS2 = fontes.corModuloS2;
    // With SMS alerts off the balance callback is never called and tstSaldoSms stays empty.
    if (parametros.tboNotificarSms) {
        estado.tstSaldoSms = consultarSaldo();
    }
    return estado;
}

}  // namespace MontagemPagina

#include "AlertasSms.h"

#include "ArmazemChaves.h"
#include "ComposicaoAlerta.h"
#include "Entrega.h"
#include "ListaTermometros.h"
#include "RegistroEventos.h"
#include "TextoAlerta.h"

namespace {

constexpr int kTipoSms = 6;
constexpr int kTipoSmsModuloRemoto = 9;

}  // namespace

TAlertasSms::TAlertasSms(TListaTermometros& teListaTermometros, IArmazemChaves& chaves,
                         IRegistroEventos& eventos, IEnviadorSms& enviador)
    : m_lista(teListaTermometros), m_chaves(chaves), m_eventos(eventos), m_enviador(enviador) {}

void TAlertasSms::Reiniciar() {
    tinConfirmaEnvioSms.Zerar();
    tinConfirmaEnvioModRemotoSms.Zerar();
    tdtUltTempExcModRemotoSms = QDateTime();
}

void TAlertasSms::MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    if (!ciclo.parametros.tboNotificarSms) {
        return;
    }
    ComporAlertaSms(linhas, ciclo);
    if (tinConfirmaEnvioSms.Contar(!ttyMensagemSms.isEmpty()) &&
        !ciclo.parametros.tstURLSMS.trimmed().isEmpty()) {
        EnviarAlertaSms(ciclo);
    }
}

void TAlertasSms::ComporAlertaSms(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    ComposicaoAlerta::TListas listas{ttyMensagemSms, ttySensorMensagemSms, ttyMensagemEventoSms};
    // SMS event sentences always write the temperature out in words.
    const ComposicaoAlerta::TOpcoes opcoes{
        TextoAlerta::SeparadorDecimal(m_chaves), QString::fromUtf8(ComposicaoAlerta::kInicioEventoSms),
        QString::fromUtf8(ComposicaoAlerta::kFinalTemperaturaSms), ciclo.parametros.tboAlertarUmidadeRel};
    ComposicaoAlerta::ComporSensores(linhas, opcoes, listas);
}

void TAlertasSms::Enviar(const TContaSms& conta, const QString& texto, const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    m_enviador.EnviarSms(par.tstURLSMS, par.tstUsuarioSMS, par.tstSenhaSMS,
                         QString::number(conta.nrDDD) + conta.Telefone1, texto);
}

void TAlertasSms::EnviarAlertaSms(const TCicloAlerta& ciclo) {
    // Every position refreshes its own slot; the message goes out when the last one was due.
    bool devido = false;
    for (int i = 0; i < ttyMensagemSms.size(); ++i) {
        devido = m_lista.ReservarSms(i, ciclo.agora, ciclo.parametros.tinRenviarSMS);
    }
    if (!devido) {
        return;
    }
    const QString texto =
        TextoAlerta::TextoSms(TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora),
                              QLatin1String(TextoAlerta::kAlertaSmsSensores), ciclo.parametros.ttyMsgSmsPad);
    for (const TContaSms& conta : ciclo.teSmsLista) {
        Enviar(conta, texto, ciclo);
        for (int i = 0; i < ttyMensagemSms.size(); ++i) {
            m_eventos.GravarLogEventoDB(kTipoSms, ttySensorMensagemSms.value(i),
                                        ttyMensagemEventoSms.value(i), conta.Telefone1);
        }
    }
}

void TAlertasSms::MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    if (!par.tboNotificarSms || !par.tboAcionarModuloRemoto) {
        return;
    }
    ComposicaoAlerta::TListas listas{ttyMensagemModRemotoSms, ttySensorMensagemModRemotoSms,
                                     ttyMensagemEventoModRemotoSms};
    ComposicaoAlerta::ComporModuloRemoto(ciclo.modulo, par.tstModuloRemotoEntrada01,
                                         par.tstModuloRemotoEntrada02, listas);
    if (tinConfirmaEnvioModRemotoSms.Contar(!ttyMensagemModRemotoSms.isEmpty()) &&
        !par.tstURLSMS.trimmed().isEmpty()) {
        EnviarSmsModuloRemoto(ciclo);
    }
}

void TAlertasSms::EnviarSmsModuloRemoto(const TCicloAlerta& ciclo) {
    if (!TListaTermometros::Reservar(tdtUltTempExcModRemotoSms, ciclo.agora,
                                     ciclo.parametros.tinRenviarSMS)) {
        return;
    }
    const QString texto =
        TextoAlerta::TextoSms(TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora),
                              QLatin1String(TextoAlerta::kAlertaSmsModulo), ciclo.parametros.ttyMsgSmsPad);
    for (const TContaSms& conta : ciclo.teSmsLista) {
        Enviar(conta, texto, ciclo);
        for (const QString& mensagem : ttyMensagemModRemotoSms) {
            m_eventos.GravarLogEventoDB(kTipoSmsModuloRemoto, QStringLiteral("1"), mensagem, conta.Telefone1);
        }
    }
}

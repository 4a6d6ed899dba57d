#include "AlertasEmail.h"

#include "ArmazemChaves.h"
#include "ComposicaoAlerta.h"
#include "Entrega.h"
#include "ListaTermometros.h"
#include "RegistroEventos.h"
#include "TextoAlerta.h"

namespace {

constexpr int kTipoEmailTemperatura = 1;
constexpr int kTipoEmailUmidade = 2;
constexpr int kTipoEmailModuloRemoto = 8;

}  // namespace

TAlertasEmail::TAlertasEmail(TListaTermometros& teListaTermometros, IArmazemChaves& chaves,
                             IRegistroEventos& eventos, IFilaEmail& fila)
    : m_lista(teListaTermometros), m_chaves(chaves), m_eventos(eventos), m_fila(fila) {}

void TAlertasEmail::Reiniciar() {
    tinConfirmaEnvioEmail.Zerar();
    tinConfirmaEnvioEmailModRem.Zerar();
    tdtUltTempExcModRemotoEmail = QDateTime();
}

bool TAlertasEmail::PodeEnviar(bool jobEmCurso, const TCicloAlerta& ciclo) const {
    return !jobEmCurso && !ciclo.parametros.tstPORTASMTP.trimmed().isEmpty();
}

void TAlertasEmail::MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    if (!ciclo.parametros.tboNotificarEmail) {
        return;
    }
    ComporAlertaEmail(linhas, ciclo);
    if (tinConfirmaEnvioEmail.Contar(!ttyMensagem.isEmpty()) && PodeEnviar(m_fila.FStartedJob(), ciclo)) {
        EnfileirarEmailAlerta(ciclo);
        m_fila.IniciarEnvioEmail();
    }
}

void TAlertasEmail::ComporAlertaEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    ComposicaoAlerta::TListas listas{ttyMensagem, ttySensorMensagem, ttyMensagemEvento};
    const ComposicaoAlerta::TOpcoes opcoes{
        TextoAlerta::SeparadorDecimal(m_chaves), QString::fromUtf8(ComposicaoAlerta::kInicioEventoEmail),
        ComposicaoAlerta::FinalTemperatura(ciclo.parametros.tboGrauTempExtenso),
        ciclo.parametros.tboAlertarUmidadeRel};
    ComposicaoAlerta::ComporSensores(linhas, opcoes, listas);
}

void TAlertasEmail::Enfileirar(const TContaEmail& conta, const QString& mensagem, const QString& prefixo,
                               const TCicloAlerta& ciclo) {
    TMailData mail;
    mail.HdrFrom = ciclo.parametros.tstEMAILDEPAD;
    mail.RcptName = conta.dsPara.trimmed();
    mail.HdrTo = conta.dsPara.trimmed();
    mail.HdrSubject = mensagem.trimmed();
    mail.MailMessage = TextoAlerta::CorpoEmail(ciclo.parametros.tboMensagemPadrao, prefixo, mensagem,
                                               ciclo.parametros.ttyMsgEmailPad);
    m_fila.Enfileirar(mail);
}

void TAlertasEmail::EnfileirarEmailAlerta(const TCicloAlerta& ciclo) {
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    for (int p = 0; p < ttyMensagem.size(); ++p) {
        if (!m_lista.ReservarEmail(p, ciclo.agora, ciclo.parametros.tinRenviarEmail)) {
            continue;
        }
        const QString& mensagem = ttyMensagem.at(p);
        const int tipo =
            mensagem.contains(QLatin1String("umidade")) ? kTipoEmailUmidade : kTipoEmailTemperatura;
        for (const TContaEmail& conta : ciclo.teEmailsLista) {
            Enfileirar(conta, mensagem, prefixo, ciclo);
            m_eventos.GravarLogEventoDB(tipo, ttySensorMensagem.value(p), ttyMensagemEvento.value(p),
                                        conta.dsPara);
        }
    }
}

void TAlertasEmail::MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    if (!par.tboNotificarEmail || !par.tboAcionarModuloRemoto) {
        return;
    }
    ComposicaoAlerta::TListas listas{ttyMensagemModRemotoEmail, ttySensorMensagemModRemotoEmail,
                                     ttyMensagemEventoModRemotoEmail};
    ComposicaoAlerta::ComporModuloRemoto(ciclo.modulo, par.tstModuloRemotoEntrada01,
                                         par.tstModuloRemotoEntrada02, listas);
    if (tinConfirmaEnvioEmailModRem.Contar(!ttyMensagemModRemotoEmail.isEmpty()) &&
        PodeEnviar(m_fila.FStartedJobMRem(), ciclo)) {
        EnfileirarEmailModuloRemoto(ciclo);
        m_fila.IniciarEnvioEmail();
    }
}

void TAlertasEmail::EnfileirarEmailModuloRemoto(const TCicloAlerta& ciclo) {
    if (!TListaTermometros::Reservar(tdtUltTempExcModRemotoEmail, ciclo.agora,
                                     ciclo.parametros.tinRenviarEmail)) {
        return;
    }
    const QString prefixo = TextoAlerta::PrefixoDataHora(m_chaves, ciclo.agora);
    for (const QString& mensagem : ttyMensagemModRemotoEmail) {
        for (const TContaEmail& conta : ciclo.teEmailsLista) {
            Enfileirar(conta, mensagem, prefixo, ciclo);
            m_eventos.GravarLogEventoDB(kTipoEmailModuloRemoto, QStringLiteral("1"), mensagem.trimmed(),
                                        conta.dsPara);
        }
    }
}

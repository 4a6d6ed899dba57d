#include "EnvioSms.h"

#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include "ArmazemChaves.h"
#include "ClienteHttpSincrono.h"
#include "FormatoDataHora.h"
#include "ManipuladorExcecao.h"
#include "PostagemFormulario.h"
#include "ProvedoresSms.h"
#include "RespostaSms.h"
#include "SinalParada.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"
#include "ZenviaSMS.h"

TEnvioSms::TEnvioSms(TConfigIni& log, IArmazemChaves& chaves, QString pastaPrograma, QObject* parent)
    : QObject(parent),
      m_log(log),
      m_chaves(chaves),
      m_pasta(std::move(pastaPrograma)),
      STLSaldoSms(new QTimer(this)),
      m_threadSaldo(std::make_unique<QThreadPool>()) {
    m_threadSaldo->setMaxThreadCount(1);
    STLSaldoSms->setInterval(kIntervaloSaldo);
    connect(STLSaldoSms, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { STLSaldoSmsTimer(); }); });
    CarregarProvedoresSms();
}

// A query still running is waited for (the stop token has cut it short when the service is stopping).
TEnvioSms::~TEnvioSms() {
    m_threadSaldo->waitForDone();
}

// --- settings -------------------------------------------------------------------------------

void TEnvioSms::AplicarParametros(const TParametrosServico& p) {
    CarregarProvedoresSms();
    {
        std::scoped_lock trava(m_mutex);
        m_ajustes.tboNotificarSms = p.tboNotificarSms;
        m_ajustes.tstSmsCodProvedor = p.tstSmsCodProvedor;
        m_ajustes.tstURLSMS = p.tstURLSMS;
        m_ajustes.tstUsuarioSMS = p.tstUsuarioSMS;
        m_ajustes.tstSenhaSMS = p.tstSenhaSMS;
        m_saldo = QStringLiteral("-1");
    }
    ProgramarSaldo(p.tboNotificarSms);
}

void TEnvioSms::ProgramarSaldo(bool ligado) {
    // The timer belongs to the main thread: a load on another thread switches it there.
    QMetaObject::invokeMethod(this, [this, ligado] {
        STLSaldoSms->setInterval(kIntervaloSaldo);
        if (ligado) {
            STLSaldoSms->start();
        } else {
            STLSaldoSms->stop();
        }
    });
}

void TEnvioSms::CarregarProvedoresSms() {
    QList<TProvedorSms> tabela = ProvedoresSms::CarregarProvedoresSms(m_pasta);
    std::scoped_lock trava(m_mutex);
    m_provedores = std::move(tabela);
}

QList<TProvedorSms> TEnvioSms::TeSmsProvedorLista() const {
    std::scoped_lock trava(m_mutex);
    return m_provedores;
}

TEnvioSms::TAjustesSms TEnvioSms::Ajustes() const {
    std::scoped_lock trava(m_mutex);
    return m_ajustes;
}

void TEnvioSms::DefinirTempoLimiteRequisicao(std::chrono::milliseconds limite) {
    std::scoped_lock trava(m_mutex);
    m_tempoLimite = limite;
}

TClienteHttpSincrono TEnvioSms::Http() const {
    std::chrono::milliseconds limite;
    {
        std::scoped_lock trava(m_mutex);
        limite = m_tempoLimite;
    }
    return TClienteHttpSincrono(m_pasta, limite, m_parada);
}

bool TEnvioSms::SaldoProgramado() const {
    return STLSaldoSms->isActive();
}

int TEnvioSms::IntervaloSaldo() const {
    return STLSaldoSms->interval();
}

// --- sending --------------------------------------------------------------------------------

void TEnvioSms::RegistrarResultado(const QString& numero, const QString& texto) {
    m_log.GravarLog("Sms para Numero: " + numero + "-" + texto.trimmed());
}

void TEnvioSms::EnviarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                          const QString& pstNumero, const QString& pstMensagem) {
    if (pstUsuario.isEmpty() || pstSenha.isEmpty() || pstNumero.isEmpty()) {
        m_log.GravarLog(QStringLiteral(
            "Erro no enviado sms: Usuário, senha ou número do telefone não configurado para envio de SMS!"));
        ++m_contadores.falhas;
        return;
    }
    m_log.GravarLog("Sms Enviado para: " + pstNumero + " Mensagem: " + pstMensagem);
    const QString codigo = Ajustes().tstSmsCodProvedor;
    try {
        if (codigo == QLatin1String("1")) {
            EnviarDirectCall(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
        } else if (codigo == QLatin1String("2")) {
            EnviarTww(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
        } else if (codigo == QLatin1String("3")) {
            EnviarZenvia(pstUsuario, pstSenha, pstNumero, pstMensagem);
        }
    } catch (...) {
        ++m_contadores.falhas;
        throw;
    }
}

void TEnvioSms::EnviarDirectCall(const QString& url, const QString& usuario, const QString& senha,
                                 const QString& numero, const QString& mensagem) {
    const TClienteHttpSincrono http = Http();
    const TPostagemFormulario formulario(http);
    const QString token = formulario.ObterTokenAcesso(url, usuario, senha);
    if (token.isEmpty()) {
        ++m_contadores.falhas;
        return;
    }
    const QString resposta = formulario.PostarFormulario(url, QStringLiteral("sms/send"),
                                                         {{"access_token", token},
                                                          {"texto", mensagem},
                                                          {"tipo", "texto"},
                                                          {"origem", numero},
                                                          {"destino", numero},
                                                          {"format", "xml"}});
    ++m_contadores.enviados;
    const QString v = UntControleVersao::ExtrairTag(resposta, QStringLiteral("msg"));
    if (!v.trimmed().isEmpty()) {
        RegistrarResultado(numero, v);
    }
}

void TEnvioSms::EnviarTww(const QString& url, const QString& usuario, const QString& senha,
                          const QString& numero, const QString& mensagem) {
    const TClienteHttpSincrono http = Http();
    const QString resposta = TPostagemFormulario(http).PostarFormulario(url, QStringLiteral("EnviaSMS"),
                                                                        {{"NumUsu", usuario},
                                                                         {"Senha", senha},
                                                                         {"SeuNum", numero},
                                                                         {"Celular", numero},
                                                                         {"Mensagem", mensagem}});
    ++m_contadores.enviados;
    const QString v =
        UntControleVersao::ExtrairTag(RespostaSms::LimparRespostaTww(resposta), QStringLiteral("string"));
    if (!v.trimmed().isEmpty()) {
        RegistrarResultado(numero, v);
    }
}

void TEnvioSms::EnviarZenvia(const QString& usuario, const QString& senha, const QString& numero,
                             const QString& mensagem) {
    try {
        const QString chave = QString::fromLatin1((usuario + ':' + senha).toUtf8().toBase64());
        const auto provedor = ProvedoresSms::Procurar(TeSmsProvedorLista(), 3);
        const TClienteHttpSincrono http = Http();
        TZenviaSMS zenvia(
            chave, provedor ? provedor->dsUrlProvedor : QLatin1String(ProvedoresSms::kUrlZenvia), http);
        TSendSmsRequest& r = zenvia.Requisicao();
        r.ffromSms = "55" + numero;
        r.ftoSms = "55" + numero;
        r.fschedule = QDateTime::currentDateTime();
        r.fmsg = mensagem.trimmed();
        r.fcallBackOptions = QStringLiteral("NONE");
        r.fid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        r.fagregateId = QStringLiteral("0");
        if (!zenvia.SendSMS()) {
            ++m_contadores.falhas;
        } else {
            ++m_contadores.enviados;
            const TSendSmsResponse& a = zenvia.Resposta();
            RegistrarResultado(
                numero, "StatusCode: " + a.fStatusCode + " StatusDescription:" + a.fStatusDescription +
                            " DetailCode: " + a.fDetailCode + " DetailDescription:" + a.fDetailDescription);
        }
    } catch (const std::exception& e) {
        ++m_contadores.falhas;
        RegistrarResultado(numero, ManipuladorExcecao::MensagemDe(e));
    }
}

QString TEnvioSms::PrefixoDataHoraSegundos(const QDateTime& agora) const {
    const QString data = m_chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("SHORTDATEFORMAT"));
    const QString hora =
        m_chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("HORAMINUTOPADRAO")) == QLatin1String("12 H")
            ? QStringLiteral("hh:nn am/pm")
            : QStringLiteral("hh:nn");
    return FormatoDataHora::Formatar(data, agora) + " - " + FormatoDataHora::Formatar(hora, agora) +
           FormatoDataHora::Formatar(QStringLiteral(":ss"), agora) + " - ";
}

void TEnvioSms::EnviarSmsTeste(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                               const QString& pstNumero, const QString& pstMensagem) {
    const int codigo = ProvedoresSms::CodigoProvedor(Ajustes().tstSmsCodProvedor);
    if (!ProvedoresSms::Procurar(TeSmsProvedorLista(), codigo)) {
        return;
    }
    EnviarSms(pstUrl, pstUsuario, pstSenha, pstNumero, PrefixoDataHoraSegundos() + pstMensagem);
}

// --- balance --------------------------------------------------------------------------------

QString TEnvioSms::ConsultarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha) {
    const QString codigo = Ajustes().tstSmsCodProvedor;
    const TClienteHttpSincrono http = Http();
    const TPostagemFormulario formulario(http);
    QString v;
    if (codigo == QLatin1String("1")) {
        const QString token = formulario.ObterTokenAcesso(pstUrl, pstUsuario, pstSenha);
        if (!token.isEmpty()) {
            const QString r = formulario.PostarFormulario(pstUrl, QStringLiteral("extrato/saldo"),
                                                          {{"access_token", token}, {"format", "xml"}});
            v = UntControleVersao::ExtrairTag(r, QStringLiteral("saldo")).trimmed();
        }
    } else if (codigo == QLatin1String("2")) {
        const QString r = formulario.PostarFormulario(pstUrl, QStringLiteral("VerCredito"),
                                                      {{"NumUsu", pstUsuario}, {"Senha", pstSenha}});
        v = UntControleVersao::ExtrairTag(RespostaSms::LimparRespostaTww(r), QStringLiteral("int")).trimmed();
    }
    return v.isEmpty() ? QStringLiteral("-1") : RespostaSms::ConverterSaldo(v);
}

QString TEnvioSms::AtualizarSaldoSms() {
    const TAjustesSms a = Ajustes();
    const auto provedor =
        ProvedoresSms::Procurar(TeSmsProvedorLista(), ProvedoresSms::CodigoProvedor(a.tstSmsCodProvedor));
    const QString url = provedor ? provedor->dsUrlConsultaSaldo : QString();
    if (url.isEmpty()) {
        return QStringLiteral("-1");
    }
    return ConsultarSms(url, a.tstUsuarioSMS, a.tstSenhaSMS);
}

void TEnvioSms::STLSaldoSmsTimer() {
    if (m_consultandoSaldo.exchange(true)) {
        return;  // the previous query is still running (a reload armed the timer again meanwhile)
    }
    STLSaldoSms->stop();
    m_threadSaldo->start([this] { ConsultarSaldoNaThread(); });
}

void TEnvioSms::ConsultarSaldoNaThread() {
    ManipuladorExcecao::Proteger([this] {
        const QString saldo = AtualizarSaldoSms();
        std::scoped_lock trava(m_mutex);
        m_saldo = saldo;
    });
    // Armed again on its own thread, also after a failed query, unless a load switched SMS off.
    QMetaObject::invokeMethod(this, [this] {
        m_consultandoSaldo = false;
        if (Ajustes().tboNotificarSms && !(m_parada && m_parada->Pedida())) {
            STLSaldoSms->start();
        }
    });
}

QString TEnvioSms::GetSaldoSms() const {
    std::scoped_lock trava(m_mutex);
    return m_ajustes.tboNotificarSms ? m_saldo : QStringLiteral("-1");
}

QString TEnvioSms::ConsultarSmsServicoWeb() const {
    return RespostaSms::SaldoParaExibir(GetSaldoSms());
}

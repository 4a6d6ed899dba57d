#include "FRMServicoMonitor.h"

#include <QDir>
#include <QTimer>

#include "ConexaoBanco.h"
#include "ConfiguracaoLocal.h"
#include "ConfiguracaoServico.h"
#include "EstadoProcesso.h"
#include "FDMServiceThread.h"
#include "GravadorLeituras.h"
#include "ManipuladorExcecao.h"
#include "Manutencao.h"
#include "PastaPrograma.h"
#include "RegistroEventosBD.h"
#include "UntConfigIni.h"
#include "UntConst.h"
#include "UntControleVersao.h"

TFRMServMonitor::TFRMServMonitor(QObject* parent) : QObject(parent) {}

TFRMServMonitor::~TFRMServMonitor() {
    if (fThreadExp) {
        fThreadExp->PedirTermino();
        fThreadExp->wait();
    }
    ManipuladorExcecao::Instalar(nullptr);
}

TParametrosServico TFRMServMonitor::Parametros() const {
    std::scoped_lock trava(m_mutexParametros);
    return m_parametros;
}

void TFRMServMonitor::ServiceCreate(bool debugMode) {
    m_debugMode = debugMode;
    // 1. names
    m_nomeCurto = "Arvalis v" + UntControleVersao::RetornaVersao();
    m_nomeCompleto = "Arvalis v" + UntControleVersao::RetornaVersaoCompleta();
    // 3. housekeeping timer, still disabled
    tinTempoLimpezaMemoria = 1800000;
    STLLimparMemoria = new QTimer(this);
    STLLimparMemoria->setInterval(tinTempoLimpezaMemoria);
    connect(STLLimparMemoria, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { STLLimparMemoriaTimer(); }); });
    // 4, 5
    tdtInicioAppl = QDateTime::currentDateTime();
    ttyConfigIni = std::make_unique<TConfigIni>();
    ttyConfigIni->SetEcoStderr(debugMode);
    // 7. program folder and log kind
    m_pastaPrograma = PastaPrograma::Caminho();
    ttyConfigIni->SetarCaminhoArquivo(m_pastaPrograma);
    ttyConfigIni->SetTipoArquivoLog(1);
    // 9. first log lines (an unwritable log fails here, before the handler exists)
    ttyConfigIni->GravarLog("Iniciando " + m_nomeCompleto);
    ttyConfigIni->GravarLog(QStringLiteral("Setando caminho padrão aplicação para: ") + m_pastaPrograma);
    ttyConfigIni->GravarLog(QStringLiteral("Setando nome do arquivo de erro para com: ") + m_pastaPrograma +
                            QLatin1String(UntConst::kArquivoLogSerial));
    ttyConfigIni->GravarLog(QStringLiteral("Setando nome do arquivo de erro para Socks: ") + m_pastaPrograma +
                            QLatin1String(UntConst::kArquivoLogSocks));
    CriarArmazenamento();
    // 11. from here on every error is logged by the process-wide handler
    ManipuladorExcecao::Instalar(ttyConfigIni.get());
    try {
        ExecutarPassosCriacao();
    } catch (const std::exception& e) {
        ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
    }
}

void TFRMServMonitor::ExecutarPassosCriacao() {
    // 13. working folder
    CriarPastaTrabalho();
    // 15. the whole configuration load
    ttyConfigIni->GravarLog(QStringLiteral("Lendo configuração..."));
    CarregarConfiguracao();
    // 16. the dialer command list
    ttyConfigIni->GravarLog(QStringLiteral("Lendo configuração Discadores..."));
    ttyAcionarDiscador = QStringList{QStringLiteral("P")};
    // 17, 18, 19
    m_gravador->DefinirUltimaGravacao(QDateTime::currentDateTime());
    tinTipoComunicacao = 2;
    ttyConfigIni->GravarLog(tinTipoComunicacao == 1 ? QStringLiteral("Modo Serial Ativado")
                                                    : QStringLiteral("Modo TCPIP Ativado"));
    ttyConfigIni->GravarLog("Iniciado " + m_nomeCompleto);
    // 20, 21
    EstadoProcesso::LeituraAtiva = true;
    STLLimparMemoria->start();
}

// The databases named by the local settings, and the configuration on them (nothing is opened yet).
void TFRMServMonitor::CriarArmazenamento() {
    const TConfiguracaoLocal local(m_pastaPrograma);
    const QString usuario = QStringLiteral("SYSDBA");
    m_bancoConfiguracao = std::make_unique<TConexaoBanco>(
        "config", TParametrosBanco{local.BancoConfiguracao(), usuario, local.SenhaBanco()});
    m_bancoLeituras = std::make_unique<TConexaoBanco>(
        "leituras", TParametrosBanco{local.BancoLeituras(), usuario, local.SenhaBanco()});
    m_configuracao = std::make_unique<TConfiguracaoServico>(*ttyConfigIni, *m_bancoConfiguracao,
                                                            *m_bancoLeituras, m_pastaPrograma);
    m_gravador = std::make_unique<TGravadorLeituras>(*m_bancoLeituras, *ttyConfigIni);
    m_registroEventos = std::make_unique<TRegistroEventosBD>(*m_bancoLeituras, *ttyConfigIni);
}

IRegistroEventos& TFRMServMonitor::RegistroEventos() {
    return *m_registroEventos;
}

void TFRMServMonitor::GravarEventoLogPopUp(const QString& sensores, const QString& eventos) {
    m_registroEventos->GravarEventoLogPopUp(sensores, eventos);
}

void TFRMServMonitor::CriarPastaTrabalho() {
    const QString pasta = PastaPrograma::SemSeparador() + '/' + QLatin1String(UntConst::kPastaWeb);
    QDir dir;
    if (!dir.exists(pasta) && !dir.mkdir(pasta)) {
        throw std::runtime_error(("Não foi possível criar o diretório " + pasta).toStdString());
    }
    ttyConfigIni->GravarLog("Criando diretorio de Trabalho wwwroot em " + pasta);
}

void TFRMServMonitor::ServiceStart() {
    try {
        if (!fThreadExp) {
            fThreadExp = std::make_unique<TNTServiceThread>(*this);
            fThreadExp->start();
        }
    } catch (const std::exception& e) {
        ttyConfigIni->GravarLog("[Erro durante execução no start]: " + ManipuladorExcecao::MensagemDe(e));
    }
}

void TFRMServMonitor::ServiceStop() {
    try {
        if (fThreadExp) {
            fThreadExp->PedirTermino();
            fThreadExp->wait();
            fThreadExp.reset();
        }
        if (m_bancoLeituras) {
            m_bancoLeituras->Fechar();
            m_bancoConfiguracao->Fechar();
        }
    } catch (const std::exception& e) {
        ttyConfigIni->GravarLog("[STOP - Erro ao tentar parar o serviço]: " +
                                ManipuladorExcecao::MensagemDe(e));
    }
}

void TFRMServMonitor::ServiceShutdown() {
    try {
        ServiceStop();
    } catch (const std::exception& e) {
        ttyConfigIni->GravarLog("[SHUTDOWN - Erro ao tentar desligar o serviço]: " +
                                ManipuladorExcecao::MensagemDe(e));
    }
}

void TFRMServMonitor::ServiceContinue() {}

void TFRMServMonitor::ServiceDestroy() {
    m_terminado = true;
    if (STLLimparMemoria) {
        STLLimparMemoria->stop();
    }
    if (ttyConfigIni) {
        ttyConfigIni->GravarLog("Finalizando " + m_nomeCompleto);
    }
}

void TFRMServMonitor::STLLimparMemoriaTimer() {
    STLLimparMemoria->stop();
    struct Religar {
        QTimer* t;
        ~Religar() { t->start(); }
    } religar{STLLimparMemoria};
    ttyConfigIni->GravarLog(Manutencao::LinhaMemoria(Manutencao::MemoriaResidente()));
    ttyConfigIni->GravarLog(Manutencao::LinhaTempoRodando(tdtInicioAppl, QDateTime::currentDateTime()));
}

// --- configuration ---------------------------------------------------------------------------

void TFRMServMonitor::CarregarConfiguracao() {
    // What was read is published also when a step fails, as the working fields always were.
    struct Publicar {
        TFRMServMonitor& servico;
        ~Publicar() {
            std::scoped_lock trava(servico.m_mutexParametros);
            servico.m_parametros = servico.m_configuracao->Parametros();
            servico.m_registroEventos->DefinirAtivo(servico.m_parametros.tboLogEvento);
        }
    } publicar{*this};
    m_configuracao->CarregarConfiguracao(*this);
}

void TFRMServMonitor::RecarregarProvedoresSms() {}      // SMS delivery (notificacao/sms)
void TFRMServMonitor::AjustarTimerSaldoSms(bool) {}     // SMS balance (notificacao/sms)
void TFRMServMonitor::AjustarTimerDiscador(bool) {}     // dialer alarms (notificacao/alertas)
void TFRMServMonitor::ReiniciarContadoresSmtp() {}      // e-mail delivery (notificacao/email)
void TFRMServMonitor::ZerarAlertasModuloRemoto() {}     // alert rules (notificacao/alertas)
void TFRMServMonitor::ReconstruirListaTermometros() {}  // alert rules (notificacao/alertas)
void TFRMServMonitor::ReconstruirTabelaLeituras(const QList<TRegistroSensor>&, int) {}  // readings (leituras)
void TFRMServMonitor::ZerarContadoresAlerta() {}                        // alert rules (notificacao/alertas)
void TFRMServMonitor::AplicarServidorWeb(const TParametrosServico&) {}  // web server (web)

void TFRMServMonitor::RefreshConfiguracao() {
    ttyConfigIni->GravarLog(QStringLiteral("Refresh configuração..."));
    CarregarConfiguracao();
}

// --- monitoring cycle ------------------------------------------------------------------------

int TFRMServMonitor::QuantidadeSensores() {
    return Parametros().tinQtdeSensor;
}

void TFRMServMonitor::ZerarSensorAtual() {
    tinSensorAtual = 0;
}

void TFRMServMonitor::RotinaLerSensores() {}
void TFRMServMonitor::RotinaLerModuloRemoto() {}
void TFRMServMonitor::MonitorarGravarTempUmidBanco() {
    if (Terminado()) {
        return;
    }
    m_gravador->MonitorarGravarTempUmidBanco(CopiaTabelaLeituras(), Parametros(),
                                             QDateTime::currentDateTime());
}

QList<TLinhaLeitura> TFRMServMonitor::CopiaTabelaLeituras() {
    return {};  // filled by the readings table (leituras)
}
void TFRMServMonitor::MonitorarEmail() {}
void TFRMServMonitor::MonitorarEmailModuloRemoto() {}
void TFRMServMonitor::MonitorarSMS() {}
void TFRMServMonitor::MonitorarSMSModuloRemoto() {}
void TFRMServMonitor::MonitorarAcionar() {}
void TFRMServMonitor::MonitorGerarHtml() {}
void TFRMServMonitor::FecharConexaoLeituras() {
    m_bancoLeituras->Fechar();
}

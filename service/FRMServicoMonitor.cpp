#include "FRMServicoMonitor.h"

#include <QDir>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

#include "AcionamentoDiscador.h"
#include "CanalRequisicoes.h"
#include "CicloAlerta.h"
#include "ConexaoBanco.h"
#include "DiscadorTimer.h"
#include "EntregaEmail.h"
#include "EnvioSms.h"
#include "EstadoDiscador.h"
#include "EstadoPagina.h"
#include "FDMLeituraSocks.h"
#include "FDMPaginaWeb.h"
#include "FilaEnvioBD.h"
#include "MetricasServico.h"
#include "RegrasAlerta.h"
#include "StatusModuloRemoto.h"
#include "TabelaLeituras.h"
#include "ConfiguracaoLocal.h"
#include "ConfiguracaoServico.h"
#include "EstadoProcesso.h"
#include "FDMServiceThread.h"
#include "GravadorLeituras.h"
#include "LimitesMetodos.h"
#include "ManipuladorExcecao.h"
#include "Manutencao.h"
#include "PastaPrograma.h"
#include "RegistroEventosBD.h"
#include "UntConfigIni.h"
#include "UntConst.h"
#include "UntControleVersao.h"

TFRMServMonitor::TFRMServMonitor(QObject* parent) : QObject(parent) {}

TFRMServMonitor::~TFRMServMonitor() {
    m_parada.Pedir();
    if (fThreadExp) {
        fThreadExp->PedirTermino();
        fThreadExp->wait();
    }
    m_discadorLigado = false;
    if (m_poolDiscador) {
        m_poolDiscador->waitForDone();
    }
    m_canal.reset();
    ManipuladorExcecao::Instalar(nullptr);
}

TParametrosServico TFRMServMonitor::Parametros() const {
    std::scoped_lock trava(m_mutexParametros);
    return m_parametros;
}

void TFRMServMonitor::ServiceCreate(bool debugMode) {
    m_debugMode = debugMode;
    // The names shown in the log and on the status page.
    m_nomeCurto = "Arvalis v" + UntControleVersao::RetornaVersao();
    m_nomeCompleto = "Arvalis v" + UntControleVersao::RetornaVersaoCompleta();
    // The housekeeping timer, started only once creation has finished.
    STLLimparMemoria = new QTimer(this);
    STLLimparMemoria->setInterval(kIntervaloLimpezaMemoria);
    connect(STLLimparMemoria, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { STLLimparMemoriaTimer(); }); });
    // The start moment the status page shows.
    tdtInicioAppl = QDateTime::currentDateTime();
    // Program folder and log kind (a process log writer given by the caller is set up already).
    m_pastaPrograma = PastaPrograma::Caminho();
    if (!ttyConfigIni) {
        m_logProprio = std::make_unique<TConfigIni>();
        ttyConfigIni = m_logProprio.get();
        ttyConfigIni->SetEcoStderr(debugMode);
        ttyConfigIni->SetarCaminhoArquivo(m_pastaPrograma);
        ttyConfigIni->SetTipoArquivoLog(1);
    }
    // First log lines (an unwritable log fails here, before the handler exists).
    ttyConfigIni->GravarLog("Iniciando " + m_nomeCompleto);
    ttyConfigIni->GravarLog(QStringLiteral("Setando caminho padrão aplicação para: ") + m_pastaPrograma);
    ttyConfigIni->GravarLog(QStringLiteral("Setando nome do arquivo de erro para com: ") + m_pastaPrograma +
                            QLatin1String(UntConst::kArquivoLogSerial));
    ttyConfigIni->GravarLog(QStringLiteral("Setando nome do arquivo de erro para Socks: ") + m_pastaPrograma +
                            QLatin1String(UntConst::kArquivoLogSocks));
    CriarArmazenamento();
    CriarSubsistemas();
    // From here on every error is logged by the process-wide handler.
    ManipuladorExcecao::Instalar(ttyConfigIni);
    try {
        ExecutarPassosCriacao();
    } catch (const std::exception& e) {
        ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
    }
}

void TFRMServMonitor::ExecutarPassosCriacao() {
    // The web page's working folder.
    CriarPastaTrabalho();
    // The whole configuration load.
    ttyConfigIni->GravarLog(QStringLiteral("Lendo configuração..."));
    CarregarConfiguracao();
    // Alert mails and SMS a previous run left waiting (the load has upgraded the readings database).
    m_email->CarregarPendentes();
    m_sms->CarregarPendentes();
    // The dialer's command list.
    ttyConfigIni->GravarLog(QStringLiteral("Lendo configuração Discadores..."));
    ttyAcionarDiscador = QStringList{QStringLiteral("P")};
    m_estadoDiscador->SetAcionarDiscador(ttyAcionarDiscador);
    // Recording counts from now; the device links are TCP/IP only (no serial mode here).
    m_gravador->DefinirUltimaGravacao(QDateTime::currentDateTime());
    ttyConfigIni->GravarLog(QStringLiteral("Modo TCPIP Ativado"));
    ttyConfigIni->GravarLog("Iniciado " + m_nomeCompleto);
    // Created: reading may start and the housekeeping timer runs.
    m_criado = true;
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

// The notification machinery, the readings table, the web page module and the device links, with the
// timers that belong to them.
void TFRMServMonitor::CriarSubsistemas() {
    m_tabela = std::make_unique<TTabelaLeituras>(*ttyConfigIni);
    m_filaEnvio = std::make_unique<TFilaEnvioBD>(*m_bancoLeituras, *ttyConfigIni);
    m_email = std::make_unique<TEntregaEmail>(*ttyConfigIni, m_pastaPrograma, nullptr, m_filaEnvio.get());
    m_sms = std::make_unique<TEnvioSms>(*ttyConfigIni, *m_configuracao, m_pastaPrograma);
    m_sms->DefinirParada(&m_parada);
    m_sms->DefinirFila(m_filaEnvio.get());
    m_alertas = std::make_unique<TRegrasAlerta>(*m_configuracao, *m_registroEventos, *m_email, *m_sms);
    m_estadoDiscador = std::make_unique<TEstadoDiscador>();
    m_acionamento =
        std::make_unique<TAcionamentoDiscador>(*m_estadoDiscador, *m_configuracao, *m_registroEventos);
    m_web = std::make_unique<TFDMPagWeb>(*ttyConfigIni);
    m_socks = std::make_unique<TFDMLerSocks>();
    m_socks->DefinirParada(&m_parada);
    m_socks->SetarNomeArqErroCom(m_pastaPrograma + QLatin1String(UntConst::kArquivoLogSocks));
    m_socks->DebugSocks(true);
    m_tickDiscador = std::make_unique<TDiscadorTimer>(
        *m_estadoDiscador, [this](QChar letra, QString ip) { return m_socks->AcionarDiscador(letra, ip); },
        [this](QChar letra, QString ip) { return m_socks->VerificarDiscador(letra, ip); });
    m_canal = std::make_unique<TCanalRequisicoes>(&m_parada);
    m_poolDiscador = std::make_unique<QThreadPool>();
    m_poolDiscador->setMaxThreadCount(1);
    STLDiscador = new QTimer(this);
    STLDiscador->setInterval(3000);
    STLDiscador->setSingleShot(true);
    connect(STLDiscador, &QTimer::timeout, this, [this] { STLDiscadorTimer(); });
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
            m_parada.Rearmar();  // a start after a stop
            fThreadExp = std::make_unique<TNTServiceThread>(*this);
            fThreadExp->start();
        }
    } catch (const std::exception& e) {
        ttyConfigIni->GravarLog("[Erro durante execução no start]: " + ManipuladorExcecao::MensagemDe(e));
    }
}

// The stop token goes first: the worker ends before its next sensor or step, device waits, SMS
// requests and the clock update are cut short, and callers of requests 1028/1031 get their 401.
void TFRMServMonitor::ServiceStop() {
    m_parada.Pedir();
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
    m_parada.Pedir();
    m_discadorLigado = false;
    if (STLDiscador) {
        STLDiscador->stop();
    }
    if (m_web && Parametros().tboWebServer) {
        m_web->StopWebServer();
    }
    if (STLLimparMemoria) {
        STLLimparMemoria->stop();
    }
    if (ttyConfigIni) {
        ttyConfigIni->GravarLog("Finalizando " + m_nomeCompleto);
    }
}

void TFRMServMonitor::STLLimparMemoriaTimer() {
    STLLimparMemoria->stop();
    const auto religar = qScopeGuard([this] { STLLimparMemoria->start(); });
    ttyConfigIni->GravarLog(Manutencao::LinhaMemoria(Manutencao::MemoriaResidente()));
    ttyConfigIni->GravarLog(Manutencao::LinhaTempoRodando(tdtInicioAppl, QDateTime::currentDateTime()));
}

// --- configuration ---------------------------------------------------------------------------

void TFRMServMonitor::CarregarConfiguracao() {
    // What was read is published also when a step fails, as the working fields always were.
    const auto publicar = qScopeGuard([this] {
        std::scoped_lock trava(m_mutexParametros);
        m_parametros = m_configuracao->Parametros();
        m_registroEventos->DefinirAtivo(m_parametros.tboLogEvento);
    });
    m_configuracao->CarregarConfiguracao(*this);
}

void TFRMServMonitor::RecarregarProvedoresSms() {
    m_sms->CarregarProvedoresSms();
}

void TFRMServMonitor::AplicarSms(const TParametrosServico& parametros) {
    m_sms->AplicarParametros(parametros);
}

void TFRMServMonitor::AjustarTimerDiscador(bool ligado) {
    m_discadorLigado = ligado;
    QMetaObject::invokeMethod(this, [this] {
        if (m_discadorLigado) {
            STLDiscador->start();
        } else {
            STLDiscador->stop();
        }
    });
}

void TFRMServMonitor::AplicarEmail(const TParametrosServico& parametros) {
    m_email->AplicarParametros(parametros);
}

void TFRMServMonitor::ReiniciarContadoresSmtp() {
    m_email->ReiniciarContadores();
}

void TFRMServMonitor::ZerarAlertasModuloRemoto() {
    m_alertas->Reiniciar();
}

void TFRMServMonitor::ReconstruirListaTermometros() {
    m_alertas->Reiniciar();
}

void TFRMServMonitor::ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) {
    m_tabela->Reconstruir(teSensor, tinQtdeSensor);
}

void TFRMServMonitor::ZerarContadoresAlerta() {
    m_alertas->Reiniciar();
    m_estadoDiscador->Reiniciar();
}

void TFRMServMonitor::AplicarServidorWeb(const TParametrosServico& parametros) {
    if (parametros.tboWebServer) {
        m_web->StartWebServer(parametros);
    } else {
        m_web->StopWebServer();
    }
}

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

void TFRMServMonitor::RotinaLerSensores() {
    if (Terminado()) {
        return;
    }
    const int quantidade = Parametros().tinQtdeSensor;
    int n = tinSensorAtual + 1;
    if (n > quantidade) {
        n = 1;
    }
    tinSensorAtual = n;
    TRegistroSensor sensor;  // a missing row reads as port 0 and status "N"
    sensor.Status = QStringLiteral("N");
    for (const TRegistroSensor& r : m_configuracao->teSensor()) {
        if (r.Sensor == n) {
            sensor = r;
        }
    }
    try {
        m_socks->LerSensor(n, TFDMLerSocks::LimparIp(sensor.IP), sensor.Porta, sensor.Status, [this, n] {
            m_tabela->AtualizarLeitura(n, m_socks->RetornaSinalTemp(), m_socks->RetornaVlrTemperatura(),
                                       m_socks->RetornaVlrUmidade(), m_socks->SemLeitorTemperatura(),
                                       m_socks->SemLeitorUmidade());
        });
    } catch (...) {
        // a sensor read never ends the cycle
    }
}

void TFRMServMonitor::RotinaLerModuloRemoto() {
    if (Terminado()) {
        return;
    }
    const TParametrosServico p = Parametros();
    bool numero = false;
    const int porta = p.tstPortaModuloRemoto.toInt(&numero);
    try {
        m_socks->LerModuloRemotoPasso(p.tstIpModuloRemoto, numero ? porta : 0);
    } catch (...) {
        // as for sensors, a failed module read only leaves it "not found"
    }
}

void TFRMServMonitor::MonitorarGravarTempUmidBanco() {
    if (Terminado()) {
        return;
    }
    m_gravador->MonitorarGravarTempUmidBanco(m_tabela->Copiar(), Parametros(), QDateTime::currentDateTime());
}

TEntradasModuloRemoto TFRMServMonitor::EntradasModuloRemoto() const {
    const TEstadoModuloRemoto estado = m_socks->EstadoModuloRemoto();
    TEntradasModuloRemoto entradas;
    entradas.S1 = {estado.RetornaModuloRemotoS1(), estado.RetornaModuloRemotoCorS1(),
                   !estado.RetornaModuloRemotoRepousoS1().isEmpty()};
    entradas.S2 = {estado.RetornaModuloRemotoS2(), estado.RetornaModuloRemotoCorS2(),
                   !estado.RetornaModuloRemotoRepousoS2().isEmpty()};
    return entradas;
}

TCicloAlerta TFRMServMonitor::CicloAlerta() const {
    return TCicloAlerta{Parametros(), m_configuracao->teEmailsLista(), m_configuracao->teSmsLista(),
                        EntradasModuloRemoto(), QDateTime::currentDateTime()};
}

void TFRMServMonitor::MonitorarEmail() {
    if (!Terminado()) {
        m_alertas->MonitorarEmail(m_tabela->Copiar(), CicloAlerta());
    }
}

void TFRMServMonitor::MonitorarEmailModuloRemoto() {
    if (!Terminado()) {
        m_alertas->MonitorarEmailModuloRemoto(CicloAlerta());
    }
}

void TFRMServMonitor::MonitorarSMS() {
    if (!Terminado()) {
        m_alertas->MonitorarSMS(m_tabela->Copiar(), CicloAlerta());
    }
}

void TFRMServMonitor::MonitorarSMSModuloRemoto() {
    if (!Terminado()) {
        m_alertas->MonitorarSMSModuloRemoto(CicloAlerta());
    }
}

void TFRMServMonitor::MonitorarAcionar() {
    if (!Terminado()) {
        m_acionamento->MonitorarAcionar(*m_tabela, CicloAlerta());
    }
}

void TFRMServMonitor::MonitorGerarHtml() {
    const TParametrosServico p = Parametros();
    if (Terminado() || !p.tboWebServer) {
        return;
    }
    m_web->Metricas().Publicar(MetricasServico::Reunir(m_tabela->Copiar(), *m_email, *m_sms));
    const TEntradasModuloRemoto modulo = EntradasModuloRemoto();
    TEstadoPagina estado;
    estado.TeTemperatura = m_tabela->Copiar();
    estado.ultimaLeituraValida = m_alertas->SemLeitura().UltimasLeiturasValidas();
    estado.tboAcionarDiscador = p.tboAcionarDiscador;
    estado.tboAcionarModuloRemoto = p.tboAcionarModuloRemoto;
    estado.tboNotificarSms = p.tboNotificarSms;
    estado.tboAlertarUmidade = p.tboAlertarUmidadeRel;
    estado.tstSeparadorDecimal =
        m_configuracao->LerArquivoConfiguracaoStringBD(QStringLiteral("DECIMALSEPARATOR"));
    estado.tstFormatoData = m_configuracao->LerArquivoConfiguracaoStringBD(QStringLiteral("SHORTDATEFORMAT"));
    estado.tstHoraMinuto = m_configuracao->LerArquivoConfiguracaoStringBD(QStringLiteral("HORAMINUTOPADRAO"));
    estado.tstStatusDiscador = m_estadoDiscador->StatusDiscador();
    estado.tstModuloRemotoS1 = StatusModuloRemoto::GetFormatModuloRemotoWebS1(p, modulo);
    estado.tstModuloRemotoS2 = StatusModuloRemoto::GetFormatModuloRemotoWebS2(p, modulo);
    estado.tstCorModuloS1 = modulo.S1.Cor;
    estado.tstCorModuloS2 = modulo.S2.Cor;
    if (p.tboNotificarSms) {
        estado.tstSaldoSms = m_sms->ConsultarSmsServicoWeb();
    }
    m_web->GerarLayoutHtmlUmidade(estado, p.tstPastaWeb);
}

void TFRMServMonitor::FecharConexaoLeituras() {
    m_bancoLeituras->Fechar();
}

// --- dialer timer and requests -------------------------------------------------------------------

// Every 3000 ms on the main thread (one-shot, re-armed after the tick): the exchange itself runs on the
// dialer's pool thread so the main loop never waits for the device.
void TFRMServMonitor::STLDiscadorTimer() {
    if (!m_criado || !m_discadorLigado) {
        return;
    }
    m_poolDiscador->start([this] {
        const TParametrosServico p = Parametros();
        ManipuladorExcecao::Proteger(
            [&] { m_tickDiscador->STLDiscadorTimer(p.tstIpDiscador, p.tstPortaIpDiscador); });
        QMetaObject::invokeMethod(this, [this] {
            if (m_discadorLigado) {
                STLDiscador->start();
            }
        });
    });
}

void TFRMServMonitor::PararTimerDiscador() {
    m_discadorLigado = false;
    QMetaObject::invokeMethod(this, [this] { STLDiscador->stop(); });
}

QString TFRMServMonitor::GetStatusModuloRemotoS1() const {
    return StatusModuloRemoto::GetStatusModuloRemotoS1(Parametros(), EntradasModuloRemoto());
}

QString TFRMServMonitor::GetStatusModuloRemotoS2() const {
    return StatusModuloRemoto::GetStatusModuloRemotoS2(Parametros(), EntradasModuloRemoto());
}

int TFRMServMonitor::ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta) {
    return m_canal->Enviar(
        UntConst::kRequisicaoProcurarDispositivo,
        [=, this] { return ExecutarTesteDispositivo(tipo, ip, porta); },
        LimitesMetodos::kProcurarDispositivo);
}

int TFRMServMonitor::SetAtualizarHorario() {
    return m_canal->Enviar(
        UntConst::kRequisicaoAtualizarHorario,
        [this] {
            m_socks->AtualizarHorarioSensores(m_configuracao->teSensor(), QTime::currentTime());
            return UntConst::kStatusOk;
        },
        LimitesMetodos::kAtualizarHorario);
}

// The device test on the request thread. The dialer timer stays stopped until the next configuration
// load; the device connections are closed before and after (also after an error).
int TFRMServMonitor::ExecutarTesteDispositivo(const QString& tipo, const QString& ip, const QString& porta) {
    const QChar letra = tipo.isEmpty() ? QChar() : tipo[0];
    const auto portaNumerica = [&porta] {
        bool numero = false;
        const int valor = porta.trimmed().toInt(&numero);
        if (!numero) {
            throw std::runtime_error(("'" + porta + "' is not a valid integer value").toStdString());
        }
        return valor;
    };
    struct Fechar {
        TFDMLerSocks& socks;
        ~Fechar() { socks.FecharConexao(); }
    };
    bool sucesso = false;
    if (letra == 'a') {
        tinSensorAtual = 1;
        PararTimerDiscador();
        m_socks->FecharConexao();
        Fechar fechar{*m_socks};
        const int p = portaNumerica();
        sucesso = m_socks->LerSensor(1, TFDMLerSocks::LimparIp(ip), p, QStringLiteral("S"), [this] {
            m_tabela->AtualizarLeitura(1, m_socks->RetornaSinalTemp(), m_socks->RetornaVlrTemperatura(),
                                       m_socks->RetornaVlrUmidade(), m_socks->SemLeitorTemperatura(),
                                       m_socks->SemLeitorUmidade());
        });
    } else if (letra == 'P') {
        tinSensorAtual = 31;
        PararTimerDiscador();
        portaNumerica();
        struct Desconectar {
            TFDMLerSocks& socks;
            ~Desconectar() { socks.DesconectarDiscador(); }
        } desconectar{*m_socks};
        sucesso = m_socks->VerificarDiscador(QChar('P'), TFDMLerSocks::LimparIp(ip));
    } else if (letra == 'R') {
        PararTimerDiscador();
        m_socks->FecharConexao();
        Fechar fechar{*m_socks};
        sucesso = m_socks->LerModuloRemotoPasso(TFDMLerSocks::LimparIp(ip), UntConst::kPortaModuloRemoto);
    }
    return sucesso ? UntConst::kStatusOk : UntConst::kStatusFalha;
}

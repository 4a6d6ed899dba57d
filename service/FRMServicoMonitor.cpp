#include "FRMServicoMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include "AcionamentoDiscador.h"
#include "AgendaDiscador.h"
#include "CacheBanco.h"
#include "CanalRequisicoes.h"
#include "CicloAlerta.h"
#include "ConexaoBanco.h"
#include "DiscadorTimer.h"
#include "EntregaEmail.h"
#include "EnvioSms.h"
#include "EstadoDiscador.h"
#include "FDMLeituraSocks.h"
#include "FDMPaginaWeb.h"
#include "FilaEnvioBD.h"
#include "MetricasServico.h"
#include "MontagemPagina.h"
#include "RegrasAlerta.h"
#include "StatusModuloRemoto.h"
#include "TabelaLeituras.h"
#include "TesteDispositivo.h"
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
#include "RegrasConfiguracao.h"
#include "UntConfigIni.h"
#include "UntConst.h"
#include "UntControleVersao.h"

TFRMServMonitor::TFRMServMonitor(QObject* parent) : QObject(parent) {}

TFRMServMonitor::~TFRMServMonitor() {
    m_parada.Pedir();
    fThreadExp.reset();
    m_canal.reset();
    m_agendaDiscador.reset();
    ManipuladorExcecao::Instalar(nullptr);
}

TParametrosServico TFRMServMonitor::Parametros() const {
    std::scoped_lock trava(m_mutexParametros);
    return m_parametros;
}

void TFRMServMonitor::ServiceCreate(bool debugMode) {
    // The name the log shows.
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
        ttyConfigIni->SetRotacao(TConfiguracaoLocal(m_pastaPrograma).RotacaoLog());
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
    // The main thread needed the databases for the load only. In the engine each connection holds a page
    // cache and a copy of the metadata of its own (SuperClassic): its connections close here and open
    // again at its next use; the worker and the remote threads keep theirs.
    m_bancoConfiguracao->Fechar();
    m_bancoLeituras->Fechar();
}

// Both local databases get the service's small page cache before anything connects to them (a missing
// file is left to the configuration load, which reports it). Never stops the creation.
void TFRMServMonitor::AjustarCacheBancos() {
    for (const TConexaoBanco* banco : {m_bancoConfiguracao.get(), m_bancoLeituras.get()}) {
        const TParametrosBanco& p = banco->Parametros();
        if (p.Caminho.startsWith('/') && !QFileInfo::exists(p.Caminho)) {
            continue;
        }
        try {
            if (CacheBanco::Ajustar(p)) {
                ttyConfigIni->GravarLog(QStringLiteral("Cache do banco de dados %1 ajustado para %2 páginas")
                                            .arg(p.Caminho)
                                            .arg(CacheBanco::kPaginasServico));
            }
        } catch (const CacheBanco::Erro& e) {
            ttyConfigIni->GravarLog(QStringLiteral("Não foi possível ajustar o cache do banco de dados: ") +
                                    QString::fromUtf8(e.what()));
        }
    }
}

void TFRMServMonitor::ExecutarPassosCriacao() {
    // The web page's working folder.
    CriarPastaTrabalho();
    AjustarCacheBancos();
    // The whole configuration load.
    ttyConfigIni->GravarLog(QStringLiteral("Lendo configuração..."));
    CarregarConfiguracao();
    // Alert mails and SMS a previous run left waiting (the load has upgraded the readings database).
    m_email->CarregarPendentes();
    m_sms->CarregarPendentes();
    // The dialer's command list.
    ttyConfigIni->GravarLog(QStringLiteral("Lendo configuração Discadores..."));
    m_estadoDiscador->SetAcionarDiscador(QStringList{QStringLiteral("P")});
    // Recording counts from the last recording in the database; the device links are TCP/IP only (no
    // serial mode here).
    RetomarGravacao();
    ttyConfigIni->GravarLog(QStringLiteral("Modo TCPIP Ativado"));
    ttyConfigIni->GravarLog("Iniciado " + m_nomeCompleto);
    // Created: reading may start, the dialer timer exchanges and the housekeeping timer runs.
    m_agendaDiscador->Liberar();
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

// The notification machinery, the readings table and the web page module, then the device links with
// what drives them.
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
    TLimitesWeb limitesWeb;
    limitesWeb.conexoesPorEndereco = TConfiguracaoLocal(m_pastaPrograma).ConexoesWebPorEndereco();
    m_web->DefinirLimites(limitesWeb);
    CriarDispositivos();
}

// The device links, the dialer tick on its timer, the device test and the request channel it runs on.
void TFRMServMonitor::CriarDispositivos() {
    m_socks = std::make_unique<TFDMLerSocks>();
    m_socks->DefinirParada(&m_parada);
    m_socks->SetarNomeArqErroCom(m_pastaPrograma + QLatin1String(UntConst::kArquivoLogSocks));
    m_socks->SetarRotacaoLogSocks(TConfiguracaoLocal(m_pastaPrograma).RotacaoLog());
    m_socks->DebugSocks(true);
    m_tickDiscador = std::make_unique<TDiscadorTimer>(
        *m_estadoDiscador, [this](QChar letra, QString ip) { return m_socks->AcionarDiscador(letra, ip); },
        [this](QChar letra, QString ip) { return m_socks->VerificarDiscador(letra, ip); });
    m_agendaDiscador = std::make_unique<TAgendaDiscador>([this] {
        const TParametrosServico p = Parametros();
        m_tickDiscador->STLDiscadorTimer(p.tstIpDiscador, p.tstPortaIpDiscador);
    });
    m_testeDispositivo = std::make_unique<TTesteDispositivo>(
        *m_socks,
        TTesteDispositivo::TAcoes{[this](int sensor) { m_rodizio.Posicionar(sensor); },
                                  [this] { m_agendaDiscador->Ligar(false); },
                                  [this](int sensor, const QString& ip, int porta, const QString& status) {
                                      return LerSensorNaTabela(sensor, ip, porta, status);
                                  }});
    m_canal = std::make_unique<TCanalRequisicoes>(&m_parada);
}

// A service that restarts more often than the recording interval must still record: the interval counts
// from the last row in the database, and without a row in the last interval the first cycle records.
void TFRMServMonitor::RetomarGravacao() {
    const QDateTime agora = QDateTime::currentDateTime();
    const int minutos = Parametros().tinQtAmostragem;
    QStringList termometros;
    for (const TLinhaLeitura& linha : m_tabela->Copiar()) {
        termometros << linha.Termometro;
    }
    QDateTime ultima;
    try {
        ultima = m_gravador->UltimaGravacaoNoBanco(termometros, agora, minutos);
    } catch (const std::exception& e) {
        // Due at once: the first cycle tries (and logs what fails then).
        m_gravador->DefinirUltimaGravacao(QDateTime());
        ttyConfigIni->GravarLog("Não foi possível ler a última gravação de leituras: " +
                                ManipuladorExcecao::MensagemDe(e));
        return;
    }
    m_gravador->DefinirUltimaGravacao(ultima);
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    ttyConfigIni->GravarLog(
        ultima.isValid()
            ? "Última gravação de leituras em " + ultima.toString(formato) + ", próxima a partir de " +
                  ultima.addSecs(60LL * minutos).toString(formato)
            : QStringLiteral(
                  "Nenhuma gravação de leituras nos últimos %1 minuto(s): a próxima sai no primeiro "
                  "ciclo")
                  .arg(minutos));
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
        fThreadExp.reset();  // asks the worker to end and joins it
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
    if (m_agendaDiscador) {
        m_agendaDiscador->Ligar(false);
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

void TFRMServMonitor::RelerProvedoresSms() {
    m_sms->CarregarProvedoresSms();
}

void TFRMServMonitor::AplicarAjustesSms(const TParametrosServico& parametros) {
    m_sms->AplicarParametros(parametros);
}

void TFRMServMonitor::LigarTimerDiscador(bool ligado) {
    m_agendaDiscador->Ligar(ligado);
}

void TFRMServMonitor::AplicarAjustesEmail(const TParametrosServico& parametros) {
    m_email->AplicarParametros(parametros);
}

void TFRMServMonitor::ZerarContadoresSmtp() {
    m_email->ReiniciarContadores();
}

void TFRMServMonitor::ReiniciarAlertas() {
    m_alertas->Reiniciar();
}

void TFRMServMonitor::ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) {
    m_tabela->Reconstruir(teSensor, tinQtdeSensor);
}

void TFRMServMonitor::ZerarContadoresDiscador() {
    m_estadoDiscador->Reiniciar();
}

void TFRMServMonitor::AplicarAjustesServidorWeb(const TParametrosServico& parametros) {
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
    m_rodizio.Zerar();
}

// A failed sensor or module read is logged and never ends the cycle: the device stays "not found".
void TFRMServMonitor::RotinaLerSensores() {
    if (Terminado()) {
        return;
    }
    const int n = m_rodizio.Proximo(Parametros().tinQtdeSensor);
    const TRegistroSensor sensor = TRodizioSensores::Procurar(m_configuracao->teSensor(), n);
    ManipuladorExcecao::Proteger(
        [&] { LerSensorNaTabela(n, TFDMLerSocks::LimparIp(sensor.IP), sensor.Porta, sensor.Status); });
}

bool TFRMServMonitor::LerSensorNaTabela(int sensor, const QString& ip, int porta, const QString& status) {
    return m_socks->LerSensor(sensor, ip, porta, status, [this, sensor] {
        m_tabela->AtualizarLeitura(sensor, m_socks->RetornaSinalTemp(), m_socks->RetornaVlrTemperatura(),
                                   m_socks->RetornaVlrUmidade(), m_socks->SemLeitorTemperatura(),
                                   m_socks->SemLeitorUmidade());
    });
}

void TFRMServMonitor::RotinaLerModuloRemoto() {
    if (Terminado()) {
        return;
    }
    const TParametrosServico p = Parametros();
    ManipuladorExcecao::Proteger([&] {
        m_socks->LerModuloRemotoPasso(p.tstIpModuloRemoto,
                                      RegrasConfiguracao::InteiroOu(p.tstPortaModuloRemoto, 0));
    });
}

void TFRMServMonitor::MonitorarGravarTempUmidBanco() {
    if (Terminado()) {
        return;
    }
    m_gravador->MonitorarGravarTempUmidBanco(m_tabela->Copiar(), Parametros(), QDateTime::currentDateTime());
}

TFalhasGravacao TFRMServMonitor::FalhasGravacao() const {
    return TFalhasGravacao{m_gravador->FalhasBanco(), m_gravador->FalhasArquivo(),
                           m_registroEventos->Falhas(), ttyConfigIni->FalhasGravacao(),
                           m_socks->FalhasLogSocks()};
}

TEntradasModuloRemoto TFRMServMonitor::EntradasModuloRemoto() const {
    return m_socks->EstadoModuloRemoto().Entradas();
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
    if (Terminado() || !MontagemPagina::Ativa(p)) {
        return;
    }
    m_web->Metricas().Publicar(MetricasServico::Reunir(m_tabela->Copiar(), p.tboAlertarUmidadeRel, *m_email,
                                                       *m_sms, FalhasGravacao()));
    const TEntradasModuloRemoto modulo = EntradasModuloRemoto();
    const TFontesPagina fontes{m_tabela->Copiar(),
                               m_alertas->SemLeitura().UltimasLeiturasValidas(),
                               m_estadoDiscador->StatusDiscador(),
                               StatusModuloRemoto::GetFormatModuloRemotoWebS1(p, modulo),
                               StatusModuloRemoto::GetFormatModuloRemotoWebS2(p, modulo),
                               modulo.S1.Cor,
                               modulo.S2.Cor};
    const TEstadoPagina estado = MontagemPagina::Montar(
        p, fontes,
        [this](const QString& chave) { return m_configuracao->LerArquivoConfiguracaoStringBD(chave); },
        [this] { return m_sms->ConsultarSmsServicoWeb(); });
    m_web->GerarLayoutHtmlUmidade(estado, p.tstPastaWeb);
}

void TFRMServMonitor::FecharConexaoLeituras() {
    m_bancoLeituras->Fechar();
}

// --- requests -----------------------------------------------------------------------------------

QString TFRMServMonitor::GetStatusModuloRemotoS1() const {
    return StatusModuloRemoto::GetStatusModuloRemotoS1(Parametros(), EntradasModuloRemoto());
}

QString TFRMServMonitor::GetStatusModuloRemotoS2() const {
    return StatusModuloRemoto::GetStatusModuloRemotoS2(Parametros(), EntradasModuloRemoto());
}

int TFRMServMonitor::ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta) {
    return m_canal->Enviar(
        UntConst::kRequisicaoProcurarDispositivo,
        [=, this] { return m_testeDispositivo->Executar(tipo, ip, porta); },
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

/*
 * Builds the operator's main window, connects the signals of the session, the grid refresh and the
 * reconnect helper to it, and turns each action into a guarded handler. Start-up runs Iniciar,
 * then the service start unless DEBUGSERVICO is "1", then a configuration reload with reading on,
 * and ends in ConcluirInicio. The flag tboDialog is set while the configuration or report dialog
 * runs or the program is leaving; it blocks a second dialog and the reconnect offer. The flag
 * tboFechar lets closeEvent accept a close instead of hiding. Handlers run through Proteger, so
 * exceptions reach the session's hook.
 */
#include "FRMPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "AtualizacaoGrade.h"
#include "Banner.h"
#include "BarraStatus.h"
#include "ControladorAlerta.h"
#include "FRMConfigurar.h"
#include "FRMMensAlerta.h"
#include "FRMPopups.h"
#include "GradeLeituras.h"
#include "GradeRemota.h"
#include "IntervaloAmbiente.h"
#include "MemoriaProcesso.h"
#include "OrigemRelatorio.h"
#include "PastaPainel.h"
#include "ReconexaoPainel.h"
#include "SessaoServico.h"
#include "TextosPadrao.h"
#include "UntConst.h"
#include "UntControleVersao.h"
#include "UntIdioma.h"

using TextosPadrao::Texto;
using UntIdioma::TipoMensagem;

// m_modelo is built from the session's locale, so m_sessao must stay declared before m_modelo in
// the class.
TFRMPrincipal::TFRMPrincipal(std::unique_ptr<IControleServico> controle, QWidget* pai)
    : QMainWindow(pai),
      m_sessao(std::make_unique<TSessaoServico>(PastaPainel::Caminho())),
      m_modelo(m_sessao->Local().local) {
    setObjectName(QStringLiteral("FRMPrincipal"));
    tstTituloAplic = QStringLiteral("Norvex - Arvalis v") + UntControleVersao::RetornaVersao();
    tdtInicioAppl = QDateTime::currentDateTime();
    // The three helpers get the session by reference and this window as their QObject parent.
    m_atualizacao = new TAtualizacaoGrade(*m_sessao, m_modelo, this);
    m_alerta = new TControladorAlerta(*m_sessao, this);
    m_reconexao = new TReconexaoPainel(*m_sessao, std::move(controle), this);
    m_alerta->DefinirTitulo(tstTituloAplic);
    MontarJanela();
    MontarAcoes();
    // The log call is guarded, so a log failure goes to the exception hook instead of aborting
    // construction.
    Proteger([&] { m_sessao->Log().GravarLog("Iniciando " + tstTituloAplic); });
    setWindowTitle(tstTituloAplic);

    // Each successful reconnect restarts the grid refresh.
    connect(m_reconexao, &TReconexaoPainel::Reconectada, m_atualizacao, &TAtualizacaoGrade::Iniciar);
    connect(m_sessao.get(), &TSessaoServico::Conectou, this, &TFRMPrincipal::AoConectar);
    connect(m_sessao.get(), &TSessaoServico::Desconectou, this, &TFRMPrincipal::AoDesconectar);
    // Reloads started from any window land here, guarded.
    connect(m_sessao.get(), &TSessaoServico::Recarregou, this,
            [this](const TRecarga& r) { Proteger([&] { AplicarRecarga(r); }); });
    connect(m_atualizacao, &TAtualizacaoGrade::Carregada, this, [this] {
        DefinirTitulo();
        m_status->AtualizarRotuloWeb();
    });
    connect(m_atualizacao, &TAtualizacaoGrade::LinhaAtual, m_grades, &TGradeLeituras::SelecionarLinha);
    connect(m_atualizacao, &TAtualizacaoGrade::Vazia, this, [this] {
        UntIdioma::ExibirMensagem(Texto("cstAbrirLerSensores"), tstTituloAplic, TipoMensagem::Informacao,
                                  {Texto("cstOk")}, QMessageBox::Ok);
    });
    connect(m_atualizacao, &TAtualizacaoGrade::Preenchida, this,
            [this](const QList<TLinhaGrade>& l, bool completa) {
                // Alerts are checked only after a complete pass over the rows, using the refresh's
                // silence state; GradePreenchida is emitted either way.
                if (completa) {
                    Proteger([&] { m_alerta->Verificar(l, m_atualizacao->Silencio()); });
                }
                emit GradePreenchida();
            });
    // Every refresh cycle polls RESTOREAPPL, so a restore request is noticed here only while the
    // refresh runs.
    connect(m_atualizacao, &TAtualizacaoGrade::Ciclo, this,
            [this] { Proteger([this] { VerificarRestaurar(); }); });
}

TFRMPrincipal::~TFRMPrincipal() {
    // The memory timer and the refresh stop first and the session's signals are cut, so no handler
    // runs on a half-destroyed window.
    STLLimparMemoria->stop();
    m_atualizacao->Parar();
    Proteger([this] { m_sessao->Log().GravarLog("Finalizando " + tstTituloAplic); });
    disconnect(m_sessao.get(), nullptr, this, nullptr);
    // The alert controller is deleted here while m_sessao still exists; the unique_ptr is released
    // only after this body.
    delete m_alerta;
    m_alerta = nullptr;
}

// ---- layout ---------------------------------------------------------------------------------------

QAction* TFRMPrincipal::NovaAcao(const char* nome, const QString& texto) {
    auto* a = new QAction(texto, this);
    a->setObjectName(QLatin1String(nome));
    return a;
}

QPushButton* TFRMPrincipal::NovoBotao(const char* nome, QAction* acao) {
    auto* b = new QPushButton(acao->text(), this);
    b->setObjectName(QLatin1String(nome));
    // Copies the action's state to the button: the text unless the button has legendaPropria, the
    // enabled state always, and the visibility unless it has semAcaoVisivel.
    const auto copiar = [b, acao] {
        if (!b->property("legendaPropria").toBool()) {
            b->setText(acao->text());
        }
        b->setEnabled(acao->isEnabled());
        if (!b->property("semAcaoVisivel").toBool()) {
            b->setVisible(acao->isVisible());
        }
    };
    // The button is the connection context, so these links go away with it; the first copy runs at
    // once so the button starts in step with its action.
    connect(acao, &QAction::changed, b, copiar);
    connect(b, &QPushButton::clicked, acao, &QAction::trigger);
    copiar();
    return b;
}

void TFRMPrincipal::MontarJanela() {
    resize(670, 467);
    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("pnlPrincipal"));
    setCentralWidget(centro);
    auto* coluna = new QVBoxLayout(centro);
    coluna->setContentsMargins(8, 8, 8, 4);
    coluna->addWidget(new TBanner(centro));

    actConfig = NovaAcao("actConfig", QString::fromUtf8("Configurações"));
    actRelatorio = NovaAcao("actRelatorio", QString::fromUtf8("Relatório"));
    actAcessoServico = NovaAcao("actAcessoServico", QString::fromUtf8("Reconectar ao Serviço"));
    actDesconectar = NovaAcao("actDesconectar", QStringLiteral("Desconectar"));
    actVisualizar = NovaAcao("actVisualizar", QStringLiteral("Abrir"));
    actParaServico = NovaAcao("actParaServico", QStringLiteral("Sair do arvalis"));
    actMinimizar = NovaAcao("actMinimizar", QStringLiteral("Minimizar"));
    actSair = NovaAcao("actSair", QStringLiteral("Sair do arvalis"));
    mniConfiguracoes = NovaAcao("mniConfiguracoes", QString::fromUtf8("Configurações"));
    mniConfiguracoes->setVisible(false);
    actAcessoServico->setVisible(false);
    actDesconectar->setVisible(false);

    auto* botoes = new QHBoxLayout;
    abnConfig = NovoBotao("abnConfig", actConfig);
    BitBtn2 = NovoBotao("BitBtn2", actRelatorio);
    // The property is set after the first copy, so later changes to the action's text leave the
    // caption "Relatórios" alone.
    BitBtn2->setProperty("legendaPropria", true);
    BitBtn2->setText(QString::fromUtf8("Relatórios"));
    abbFechar = NovoBotao("abbFechar", actMinimizar);
    abnSair = NovoBotao("abnSair", actSair);
    // semAcaoVisivel keeps copiar from ever showing these two buttons, whatever their actions'
    // visibility.
    for (QPushButton* oculto : {abbFechar, abnSair}) {  // hidden whatever their actions do
        oculto->setProperty("semAcaoVisivel", true);
        oculto->setVisible(false);
    }
    BitBtn1 = NovoBotao("BitBtn1", actAcessoServico);
    Button1 = NovoBotao("Button1", actDesconectar);
    for (QPushButton* b : {abnConfig, BitBtn2, abbFechar, abnSair, BitBtn1, Button1}) {
        b->setMinimumWidth(120);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    coluna->addLayout(botoes);

    m_grades = new TGradeLeituras(m_modelo, centro);
    // Stretch factor 1 gives the grid all spare height.
    coluna->addWidget(m_grades, 1);
    m_status = new TBarraStatus(*m_sessao, *statusBar(), centro);
    coluna->addWidget(m_status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(actVisualizar);
    PopupMenu1->addAction(mniConfiguracoes);
    PopupMenu1->addAction(actParaServico);
    // The notification-area menu opens on the window too (right button, menu key) and "Sair do arvalis"
    // has a key of its own (Ctrl+Q): without a tray, or from the keyboard, it stays within reach.
    actParaServico->setShortcut(
        QKeySequence(Qt::CTRL | Qt::Key_Q));  // not QKeySequence::Quit: empty in some themes
    // Because the action is added to the window itself, its shortcut works while the window is
    // active, even though the action appears only in the menu.
    actParaServico->setShortcutContext(Qt::WindowShortcut);
    addAction(actParaServico);
    centro->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(centro, &QWidget::customContextMenuRequested, this,
            [this, centro](const QPoint& p) { PopupMenu1->popup(centro->mapToGlobal(p)); });
    // Without a notification area SMTrayIcon1 stays null, and Minimizar checks for that.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        SMTrayIcon1 = new QSystemTrayIcon(TBanner::IconeBandeja(), this);
        SMTrayIcon1->setObjectName(QStringLiteral("SMTrayIcon1"));
        SMTrayIcon1->setContextMenu(PopupMenu1);
        connect(SMTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            // A single or double click opens the window; the context click shows PopupMenu1
            // through setContextMenu.
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
                actVisualizar->trigger();
            }
        });
        SMTrayIcon1->show();
    }
}

void TFRMPrincipal::MontarAcoes() {
    STLLimparMemoria = new QTimer(this);
    STLLimparMemoria->setObjectName(QStringLiteral("STLLimparMemoria"));
    // The interval comes from the environment variable, 1800000 ms (30 minutes) by default; the
    // timer starts only in ConcluirInicio.
    STLLimparMemoria->setInterval(IntervaloAmbiente("ARVALIS_PAINEL_MEMORIA_MS", 1800000));
    connect(STLLimparMemoria, &QTimer::timeout, this, [this] { Proteger([this] { MemoriaLog(); }); });
    const auto ligar = [this](QAction* a, void (TFRMPrincipal::*f)()) {
        // Wraps a member handler so that an exception it throws is passed to GanchoExcecao.
        connect(a, &QAction::triggered, this, [this, f] { Proteger([this, f] { (this->*f)(); }); });
    };
    ligar(actConfig, &TFRMPrincipal::Configurar);
    ligar(actRelatorio, &TFRMPrincipal::Relatorio);
    // Reconnect attempts go straight to TReconexaoPainel, without Proteger.
    connect(actAcessoServico, &QAction::triggered, m_reconexao, &TReconexaoPainel::Tentar);
    ligar(actDesconectar, &TFRMPrincipal::Desconectar);
    ligar(actVisualizar, &TFRMPrincipal::Visualizar);
    ligar(actParaServico, &TFRMPrincipal::ParaServico);
    ligar(actMinimizar, &TFRMPrincipal::Minimizar);
    ligar(actSair, &TFRMPrincipal::Sair);
    // Sets the initial enabled states from the connection.
    AtualizarAcoes();
}

void TFRMPrincipal::Proteger(const std::function<void()>& f) {
    // Exceptions are reported and swallowed, so the caller goes on after a failed step.
    try {
        f();
    } catch (const std::exception& e) {
        GanchoExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        GanchoExcecao(QStringLiteral("falha desconhecida"));
    }
}

void TFRMPrincipal::GanchoExcecao(const QString& mensagem) {
    m_sessao->GanchoExcecao(mensagem);
}

bool TFRMPrincipal::Conectado() const {
    return m_sessao->Conectado();
}
bool TFRMPrincipal::AbreConfig() const {
    return m_sessao->AbreConfig();
}
int TFRMPrincipal::Refrescos() const {
    return m_atualizacao->Refrescos();
}
TFRMMensAlerta* TFRMPrincipal::JanelaAlerta() const {
    return m_alerta->Janela();
}
const VerificacaoAlerta::TEstado& TFRMPrincipal::EstadoAlerta() const {
    return m_alerta->Estado();
}

// ---- start-up, reload, connection ------------------------------------------------------------------

void TFRMPrincipal::Iniciar() {
    // Reads the configuration with reading switched on and hands the outcome to ConcluirInicio.
    const auto carregar = [this] { LerConfiguracao(true, [this](bool ok) { ConcluirInicio(ok); }); };
    // Only the value "1" skips starting the service; carregar then runs at once.
    if (m_sessao->LerIni(QStringLiteral("DEBUGSERVICO")) != QLatin1String("1")) {
        ControleServico(true, false, carregar);
    } else {
        carregar();
    }
}

void TFRMPrincipal::ConcluirInicio(bool ok) {
    // A failed reload reports the host and port, stops the service or closes, and emits
    // Iniciada(false).
    if (!ok) {
        EncerrarPorFalha(
            QString::fromUtf8("Erro de Conexão com Serviço do Termometro no IP:  %1 da porta: Port=%2")
                .arg(m_sessao->Host())
                .arg(m_sessao->Porta()));
        emit Iniciada(false);
        return;
    }
    Proteger([this] {
        // The language file is looked for in the program folder first, then in the installed
        // location; it is applied only if it loaded.
        QString arquivo = m_sessao->PastaPrograma() + tstIdioma;
        if (!QFileInfo::exists(arquivo)) {
            arquivo = PastaPainel::ArquivoInstalado(tstIdioma);
        }
        if (UntIdioma::CarregarIdioma(arquivo)) {
            UntIdioma::AplicarIdioma({this});
        }
    });
    // The title, the web label, the refresh and the memory timer start only after a successful
    // reload.
    DefinirTitulo();
    m_status->AtualizarRotuloWeb();
    m_atualizacao->Iniciar();
    STLLimparMemoria->start();
    emit Iniciada(true);
}

// The start-up failed: the operator learns why, the service is stopped only when this client started it.
void TFRMPrincipal::EncerrarPorFalha(const QString& motivo) {
    // The message box blocks until it is acknowledged. A service this client started is then
    // stopped, and that stop closes the program; otherwise the program closes directly.
    GanchoExcecao(motivo);
    UntIdioma::ExibirMensagem(QString::fromUtf8("O Arvalis Painel não pôde iniciar.\r\n") + motivo,
                              tstTituloAplic, TipoMensagem::Erro, {Texto("cstOk")}, QMessageBox::Ok);
    if (m_reconexao->IniciouServico()) {
        ControleServico(false, true);
    } else {
        FecharDeVez();
    }
}

void TFRMPrincipal::LerConfiguracao(bool pboAtivarLeitura, std::function<void(bool)> depois) {
    // The continuation runs with this window as context. A result that throws counts as not loaded
    // and is logged, and an empty depois is skipped.
    m_sessao->Recarregar(pboAtivarLeitura).then(this, [this, depois](QFuture<TRecarga> f) {
        bool ok = false;
        try {
            ok = f.result().configuracao;
        } catch (const std::exception& e) {
            m_sessao->RegistrarFalha(e);
        }
        if (depois) {
            depois(ok);
        }
    });
}

// Every reload that loaded the cache (the window's, the configuration dialog's, the report window's).
void TFRMPrincipal::AplicarRecarga(const TRecarga& r) {
    // The Desconectar button shows only in connection debug mode.
    actDesconectar->setVisible(m_sessao->DebugConexao());
    // A reload without a grid clears the rows.
    m_atualizacao->DefinirLinhas(r.grade ? GradeRemota::Linhas(*r.grade) : QList<TLinhaGrade>());
    m_status->AplicarRecarga(r);
    // The headers are rebuilt on every reload, so a newly applied language reaches them.
    m_modelo.DefinirCabecalhos({Texto("cstSensor"), Texto("cstTemperatura"), Texto("cstUmidade"),
                                Texto("cstTempMin"), Texto("cstTempMax"), Texto("cstUmidMin"),
                                Texto("cstUmidMax")});
    // The model is rebuilt for the sensor count, then each row is filled with the current silence
    // state.
    m_modelo.Montar(m_sessao->QuantidadeSensores(), m_atualizacao->Linhas());
    for (const TLinhaGrade& l : m_atualizacao->Linhas()) {
        m_modelo.AtualizarLinha(l, m_atualizacao->Silencio());
    }
    AtualizarAcoes();
    m_alerta->LerAjustes();
    // Up to two modal boxes may follow: one for a missing sensor list and one for an absent or
    // empty grid.
    if (!r.listaSensores) {
        UntIdioma::ExibirMensagem(Texto("cstAbrirListaSensores"), tstTituloAplic, TipoMensagem::Informacao,
                                  {Texto("cstOk")}, QMessageBox::Ok);
    }
    if (!r.grade || r.grade->QuantidadeLinhas() == 0) {
        UntIdioma::ExibirMensagem(Texto("cstAbrirLerSensores"), tstTituloAplic, TipoMensagem::Informacao,
                                  {Texto("cstOk")}, QMessageBox::Ok);
    }
}

void TFRMPrincipal::AoConectar() {
    // A new connection hides the reconnect action and tells the reconnect helper and the alert
    // controller.
    m_status->AoConectar();
    actAcessoServico->setVisible(false);
    m_reconexao->Restabelecida();
    m_alerta->AoConectar();
    AtualizarAcoes();
}

// The disconnect notice. The values say the service is lost (greyed, with the time); the reconnect
// waits longer after each failed attempt (TReconexaoPainel).
void TFRMPrincipal::AoDesconectar() {
    m_atualizacao->Parar();
    m_status->Resetar();
    m_status->AoDesconectar();
    m_modelo.MarcarConexaoPerdida(m_sessao->DesconectadoDesde());
    m_alerta->AoDesconectar();
    AtualizarAcoes();
    // While a dialog is open or the program is leaving, no reconnect is offered. Configurar and
    // Relatorio call AoDesconectar again afterwards if the connection is still lost.
    if (tboDialog || tboFechar) {
        return;
    }
    actAcessoServico->setVisible(true);
    actAcessoServico->setEnabled(true);
    m_reconexao->Perdida(true);
}

void TFRMPrincipal::ControleServico(bool pboIniciar, bool pboFecharAplicacao, std::function<void()> depois) {
    // The model and the status are cleared before the service is started or stopped.
    m_modelo.Resetar();
    m_status->Resetar();
    m_reconexao->ControleServico(pboIniciar, [this, pboIniciar, pboFecharAplicacao, depois](auto r) {
        // Closes when the result asks to end or when a stop was requested with pboFecharAplicacao.
        // ParaServico's (false, true) always closes; Iniciar's (true, false) closes only on
        // r.encerrar.
        if (r.encerrar || (!pboIniciar && pboFecharAplicacao)) {
            FecharDeVez();
        } else if (depois) {
            depois();
        }
    });
}

void TFRMPrincipal::DefinirTitulo() {
    tstTituloAplic = Texto("cstTituloApp") + UntControleVersao::RetornaVersao();
    // The display name is cleared so the platform does not append it to the window title.
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(tstTituloAplic);
    m_alerta->DefinirTitulo(tstTituloAplic);
}

void TFRMPrincipal::VerificarRestaurar() {
    if (m_sessao->LerIni(QStringLiteral("RESTOREAPPL")) == QLatin1String("1")) {
        // The flag is reset to "0" after showing, so each request restores the window once.
        Visualizar();
        m_sessao->GravarIni(QStringLiteral("RESTOREAPPL"), QStringLiteral("0"));
    }
}

void TFRMPrincipal::PedidoDeOutraCopia() {
    Visualizar();
    // Shows the window unguarded first, then resets the flag under Proteger.
    Proteger([this] { m_sessao->GravarIni(QStringLiteral("RESTOREAPPL"), QStringLiteral("0")); });
}

void TFRMPrincipal::MemoriaLog() {
    const QLocale& local = m_sessao->Local().local;
    // Logs the resident memory, formatted in the session's locale, and the time since start in
    // seconds.
    m_sessao->Log().GravarLog(MemoriaProcesso::LinhaMemoria(MemoriaProcesso::Residente(), local));
    m_sessao->Log().GravarLog(
        MemoriaProcesso::LinhaTempo(tdtInicioAppl.secsTo(QDateTime::currentDateTime())));
}

// SetCtrlLeitura in the order of the other calls; its answer is not looked at, a failure is logged.
void TFRMPrincipal::ChamarSemResposta(const QString& ctrlLeitura) {
    // Skipped entirely while disconnected. The value "0" is sent when leaving and "1" after the
    // configuration dialog.
    if (!m_sessao->Conectado()) {
        return;
    }
    m_sessao->Chamar([ctrlLeitura](TServerMethodsClient& p) { return p.SetCtrlLeitura(ctrlLeitura); })
        .then(this, [this](QFuture<int> f) {
            try {
                f.result();
            } catch (const std::exception& e) {
                m_sessao->RegistrarFalha(e);
            }
        });
}

// ---- actions ---------------------------------------------------------------------------------------

void TFRMPrincipal::AtualizarAcoes() {
    const bool conectado = m_sessao->Conectado();
    // Configurações stays disabled while any dialog is open or the program is leaving.
    actConfig->setEnabled(conectado && !tboDialog);
    actRelatorio->setEnabled(conectado);
    // "Sair do arvalis" in the menu, and Ctrl+Q with it, follows Relatório, so both are disabled
    // while disconnected; actSair is not touched here.
    actParaServico->setEnabled(actRelatorio->isEnabled());
    actMinimizar->setEnabled(conectado);
}

void TFRMPrincipal::Visualizar() {
    // Clearing tboFechar makes a later close hide the window again.
    tboFechar = false;
    ++tinContador;
    // Removes only the minimized flag and keeps any maximized state.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TFRMPrincipal::Minimizar() {
    if (SMTrayIcon1 && SMTrayIcon1->isVisible()) {
        hide();  // only the notification-area icon remains
    } else {
        showMinimized();  // no tray: the window must stay reachable from the task bar
    }
}

void TFRMPrincipal::closeEvent(QCloseEvent* e) {
    // Only a close requested by Sair or FecharDeVez is accepted; any other close hides or
    // minimizes the window.
    if (tboFechar) {
        e->accept();
        return;
    }
    e->ignore();
    Minimizar();
}

void TFRMPrincipal::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_primeiraExibicao) {
        m_primeiraExibicao = false;
        if (const QScreen* tela = screen()) {
            // Runs once and shifts the window by the gap between the centre of the screen's free
            // area and the frame centre. A frame centred at (400,300) on a screen centred at
            // (960,520) moves by (560,220).
            move(tela->availableGeometry().center() - frameGeometry().center() + pos());
        }
    }
}

bool TFRMPrincipal::Confirmar(const QString& texto) {
    // The Sim button maps to QMessageBox::Ok, so only Sim confirms.
    return UntIdioma::ExibirMensagem(texto, tstTituloAplic, TipoMensagem::Confirmacao,
                                     {Texto("cstSim"), Texto("cstNao")},
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TFRMPrincipal::Sair() {
    if (Confirmar(Texto("cstSair"))) {
        // tboFechar is set before close so closeEvent accepts it; the service is left running.
        tboFechar = true;
        close();
        QApplication::quit();
    }
}

void TFRMPrincipal::ParaServico() {
    if (!Confirmar(Texto("cstSair"))) {
        return;
    }
    // tboDialog is set early, so any disconnect from here on offers no reconnect and no dialog can
    // open. Reading is told to stop while still connected, then the timers, the refresh and the
    // session stop. After the wait, 3000 ms by default, the service is stopped and the program
    // closes.
    m_alerta->Desligar();
    tboDialog = true;
    ChamarSemResposta(QStringLiteral("0"));
    STLLimparMemoria->stop();
    m_reconexao->Parar();
    m_status->PararTimers();
    m_atualizacao->Parar();
    m_sessao->Fechar();
    QTimer::singleShot(IntervaloAmbiente("ARVALIS_PAINEL_ESPERA_SAIDA_MS", 3000), this,
                       [this] { ControleServico(false, true); });
}

void TFRMPrincipal::Desconectar() {
    // Closes the client's tables only; the next grid refresh opens them again.
    m_atualizacao->Esquecer();
}

// The service goes on reading while the dialog is open: the dialog switches reading off only while it
// saves or a device search runs.
void TFRMPrincipal::Configurar() {
    if (tboDialog) {
        return;
    }
    // Read before the model is cleared below.
    const bool algumSensor = m_modelo.AlgumSensorLido();
    m_atualizacao->Parar();
    tboDialog = true;
    AtualizarAcoes();
    m_modelo.Resetar();
    m_status->Resetar();
    m_atualizacao->Esquecer();
    m_alerta->Reiniciar();
    {
        // Scoped so the dialog is destroyed before reading is switched back on and the refresh
        // restarts.
        TFRMConfigurar dialogo(*m_sessao, tstTituloAplic, this);
        dialogo.SetarPorta(algumSensor ? QStringLiteral("COM1") : QStringLiteral("XXXX"));
        dialogo.exec();
    }
    m_modelo.Resetar();
    ChamarSemResposta(QStringLiteral("1"));
    m_atualizacao->Iniciar();
    tboDialog = false;
    AtualizarAcoes();
    // A disconnect during the dialog was only partly handled because tboDialog was set; it is
    // finished here.
    if (!m_sessao->Conectado()) {
        AoDesconectar();
    }
}

void TFRMPrincipal::Relatorio() {
    if (tboDialog) {
        return;
    }
    tboDialog = true;
    m_atualizacao->Parar();
    AtualizarAcoes();
    {
        TFRFRelTerm janela(OrigemRelatorio(*m_sessao, tstTituloAplic), this);
        m_atualizacao->Esquecer();  // the grid table and the two lists stay closed while it is open
        janela.exec();
    }
    // Reloads without switching reading on; the refresh restarts at once, without waiting for this
    // reload.
    LerConfiguracao(false, [this](bool) {
        if (!m_sessao->Conectado()) {
            AoDesconectar();
        }
    });
    m_atualizacao->Iniciar();
    tboDialog = false;
    AtualizarAcoes();
}

void TFRMPrincipal::FecharDeVez() {
    tboFechar = true;
    // Queued so the close and the quit run after the current handler returns; tboFechar is set now
    // so that close is accepted.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_sessao->Fechar();
            close();
            QApplication::quit();
        },
        Qt::QueuedConnection);
}

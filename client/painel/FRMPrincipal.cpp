#include "FRMPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "BuscaRelatorio.h"
#include "ErroRemoto.h"
#include "FRMConfigurar.h"
#include "FRMMensAlerta.h"
#include "FRMPopups.h"
#include "MemoriaProcesso.h"
#include "PastaPainel.h"
#include "TextosGrade.h"
#include "TextosPadrao.h"
#include "UntConst.h"
#include "UntControleVersao.h"
#include "UntIdioma.h"

using TextosPadrao::Texto;
using UntIdioma::TipoMensagem;

namespace {

const QString kSemSensor = QString::fromLatin1(UntConst::kTextoSemSensor);

int IntervaloAmbiente(const char* variavel, int padrao) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(variavel, &ok);
    return ok && v > 0 ? v : padrao;
}

QPixmap Banner(int largura, int altura) {
    QPixmap p(largura, altura);
    QPainter g(&p);
    QLinearGradient fundo(0, 0, largura, altura);
    fundo.setColorAt(0, QColor(0, 70, 127));
    fundo.setColorAt(1, QColor(0, 140, 186));
    g.fillRect(p.rect(), fundo);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPointSize(22);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(20, 0, largura - 40, altura), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Arvalis"));
    f.setPointSize(10);
    f.setBold(false);
    g.setFont(f);
    g.drawText(QRect(20, 0, largura - 40, altura - 8), Qt::AlignBottom | Qt::AlignRight,
               QString::fromUtf8("Temperatura e umidade sob controle"));
    return p;
}

void Celula(QTableWidget* grade, int linha, int coluna, const QString& texto) {
    QTableWidgetItem* item = grade->item(linha, coluna);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grade->setItem(linha, coluna, item);
    }
    item->setText(texto);
}

}  // namespace

TFRMPrincipal::TFRMPrincipal(std::unique_ptr<IControleServico> controle, QWidget* pai)
    : QMainWindow(pai), m_controle(std::move(controle)) {
    setObjectName(QStringLiteral("FRMPrincipal"));
    m_monotonico.start();
    m_relogio = [this] { return m_monotonico.elapsed(); };
    m_passoMs = IntervaloAmbiente("ARVALIS_PAINEL_PASSO_MS", 250);
    MontarJanela();

    // Start-up: hook, locale snapshot, closed connection, lists, pop-up state, title, log.
    m_local = TLocalUsuario::Capturar();
    m_conexao.Fechar();
    m_estadoAlerta = {};
    tboFechar = false;
    tinContador = 1;
    tstTituloAplic = QStringLiteral("Norvex - Arvalis v") + UntControleVersao::RetornaVersao();
    STLLimparMemoria->setInterval(IntervaloAmbiente("ARVALIS_PAINEL_MEMORIA_MS", tinTempoLimpezaMemoria));
    tdtInicioAppl = QDateTime::currentDateTime();
    tstAplicationPath = PastaPainel::Caminho();
    m_log.SetarCaminhoArquivo(tstAplicationPath);
    m_log.SetTipoArquivoLog(2);
    actSair->setVisible(true);
    abnSair->setVisible(false);
    abnSair->setEnabled(false);
    abbFechar->setVisible(false);
    m_log.SetarNomeArquivoIni(tstAplicationPath + QLatin1String(UntConst::kArquivoIniPainel));
    Proteger([&] { m_log.GravarLog("Iniciando " + tstTituloAplic); });
    connect(&m_conexao, &TConexaoServico::Conectou, this, &TFRMPrincipal::AoConectar);
    connect(&m_conexao, &TConexaoServico::Desconectou, this, &TFRMPrincipal::AoDesconectar);
    setWindowTitle(tstTituloAplic);
}

TFRMPrincipal::~TFRMPrincipal() {
    STLLimparMemoria->stop();
    CancelarPreenchimento();
    try {
        m_log.GravarLog("Finalizando " + tstTituloAplic);
    } catch (const std::exception&) {
    }
    disconnect(&m_conexao, nullptr, this, nullptr);
    if (m_alerta) {
        delete m_alerta;
    }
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
    const auto copiar = [b, acao] {
        b->setText(acao->text());
        b->setEnabled(acao->isEnabled());
        if (!b->property("semAcaoVisivel").toBool()) {
            b->setVisible(acao->isVisible());
        }
        b->setToolTip(acao->toolTip());
    };
    connect(acao, &QAction::changed, b, copiar);
    connect(b, &QPushButton::clicked, acao, &QAction::trigger);
    copiar();
    return b;
}

QTimer* TFRMPrincipal::NovoTimer(const char* nome, int intervalo) {
    auto* t = new QTimer(this);
    t->setObjectName(QLatin1String(nome));
    t->setInterval(intervalo);
    return t;
}

void TFRMPrincipal::MontarJanela() {
    resize(670, 467);
    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("pnlPrincipal"));
    setCentralWidget(centro);
    auto* coluna = new QVBoxLayout(centro);
    coluna->setContentsMargins(8, 8, 8, 4);

    Image1 = new QLabel(centro);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Banner(654, 72));
    Image1->setScaledContents(true);
    Image1->setFixedHeight(72);
    coluna->addWidget(Image1);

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
    BitBtn2->setText(QString::fromUtf8("Relatórios"));
    disconnect(actRelatorio, &QAction::changed, BitBtn2, nullptr);
    connect(actRelatorio, &QAction::changed, BitBtn2, [this] {
        BitBtn2->setEnabled(actRelatorio->isEnabled());
        BitBtn2->setVisible(actRelatorio->isVisible());
    });
    abbFechar = NovoBotao("abbFechar", actMinimizar);
    abnSair = NovoBotao("abnSair", actSair);
    // These two buttons stay hidden whatever their actions do.
    for (QPushButton* oculto : {abbFechar, abnSair}) {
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

    auto* grades = new QHBoxLayout;
    const auto novaGrade = [&](const char* nome, int colunas) {
        auto* g = new QTableWidget(5, colunas, centro);
        g->setObjectName(QLatin1String(nome));
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        g->verticalHeader()->setVisible(false);
        g->verticalHeader()->setDefaultSectionSize(22);
        g->horizontalHeader()->setHighlightSections(false);
        return g;
    };
    asgTemperatura = novaGrade("asgTemperatura", 2);
    asgTempCompl = novaGrade("asgTempCompl", 4);
    QFont titulos = asgTempCompl->horizontalHeader()->font();
    titulos.setPointSizeF(titulos.pointSizeF() * 0.85);  // "Temp.Min." fits its 60-pixel column
    asgTempCompl->horizontalHeader()->setFont(titulos);
    grades->addWidget(asgTemperatura, 390);
    grades->addWidget(asgTempCompl, 264);
    coluna->addLayout(grades, 1);
    connect(asgTemperatura, &QTableWidget::cellClicked, this,
            [this](int r, int) { asgTempCompl->selectRow(r); });
    connect(asgTempCompl, &QTableWidget::cellClicked, this,
            [this](int r, int) { asgTemperatura->selectRow(r); });

    const auto rotulo = [&](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, centro);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    Label1 = rotulo("Label1", QStringLiteral("Servidor www:"));
    sedServidorWWwStatus = rotulo("sedServidorWWwStatus", QString());
    slaDiscador = rotulo("slaDiscador", QStringLiteral("Discador:"));
    slaDispStatus = rotulo("slaDispStatus", QString());
    slaSaldoSms = rotulo("slaSaldoSms", QStringLiteral("Saldo SMS:"));
    slaSaldoSmsStatus = rotulo("slaSaldoSmsStatus", QString());
    slaSaldoSmsStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slaSaldoSmsStatus->setMinimumWidth(110);
    Label2 = rotulo("Label2", QStringLiteral("Modulo Remoto:"));
    slaModuloRemotoS1 = rotulo("slaModuloRemotoS1", QString());
    Label3 = rotulo("Label3", QStringLiteral("Modulo Remoto:"));
    slaModuloRemotoS2 = rotulo("slaModuloRemotoS2", QString());
    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(Label1);
    linha1->addWidget(sedServidorWWwStatus);
    linha1->addSpacing(16);
    linha1->addWidget(slaDiscador);
    linha1->addWidget(slaDispStatus, 1);
    linha1->addWidget(slaSaldoSms);
    linha1->addWidget(slaSaldoSmsStatus);
    coluna->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(Label2);
    linha2->addWidget(slaModuloRemotoS1, 1);
    linha2->addWidget(Label3);
    linha2->addWidget(slaModuloRemotoS2, 1);
    coluna->addLayout(linha2);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setMinimumWidth(300);  // a long host name widens it instead of being cut
    statusBar()->setObjectName(QStringLiteral("StatusBar1Barra"));
    statusBar()->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(actVisualizar);
    PopupMenu1->addAction(mniConfiguracoes);
    PopupMenu1->addAction(actParaServico);
    // The notification-area menu opens on the window too (right button, menu key) and "Sair do arvalis"
    // has a key of its own (Ctrl+Q): without a tray, or from the keyboard, it stays within reach.
    actParaServico->setShortcut(
        QKeySequence(Qt::CTRL | Qt::Key_Q));  // not QKeySequence::Quit: empty in some themes
    actParaServico->setShortcutContext(Qt::WindowShortcut);
    addAction(actParaServico);
    centro->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(centro, &QWidget::customContextMenuRequested, this,
            [this, centro](const QPoint& p) { PopupMenu1->popup(centro->mapToGlobal(p)); });
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        SMTrayIcon1 = new QSystemTrayIcon(QIcon(Banner(32, 32)), this);
        SMTrayIcon1->setObjectName(QStringLiteral("SMTrayIcon1"));
        SMTrayIcon1->setContextMenu(PopupMenu1);
        connect(SMTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
                actVisualizar->trigger();
            }
        });
        SMTrayIcon1->show();
    }

    STLerSensores = NovoTimer("STLerSensores", IntervaloAmbiente("ARVALIS_PAINEL_GRADE_MS", 1000));
    STLAtualizarDiscador = NovoTimer("STLAtualizarDiscador", 2000);
    STLAtualizarModuloRemoto = NovoTimer("STLAtualizarModuloRemoto", 2000);
    STLAtualizarSaldoSms = NovoTimer("STLAtualizarSaldoSms", 30000);
    STLBotaoReconectar = NovoTimer("STLBotaoReconectar", 5000);
    STLBotaoReconectar->setSingleShot(true);
    STLLimparMemoria = NovoTimer("STLLimparMemoria", tinTempoLimpezaMemoria);
    m_passo = NovoTimer("STLPassoGrade", m_passoMs);
    m_passo->setSingleShot(true);

    connect(STLerSensores, &QTimer::timeout, this, &TFRMPrincipal::TickGrade);
    connect(m_passo, &QTimer::timeout, this, &TFRMPrincipal::PassoPreenchimento);
    const auto passoDeTimer = [this](QTimer* t, void (TFRMPrincipal::*f)()) {
        connect(t, &QTimer::timeout, this, [this, t, f] {
            if (m_emAcao) {
                return;  // the next tick tries again
            }
            t->stop();
            Proteger([&] { (this->*f)(); });
            if (m_conexao.Conectado()) {
                t->start();
            }
        });
    };
    passoDeTimer(STLAtualizarDiscador, &TFRMPrincipal::AtualizarDiscador);
    passoDeTimer(STLAtualizarModuloRemoto, &TFRMPrincipal::AtualizarModuloRemoto);
    passoDeTimer(STLAtualizarSaldoSms, &TFRMPrincipal::AtualizarSaldoSms);
    connect(STLLimparMemoria, &QTimer::timeout, this, [this] {
        STLLimparMemoria->stop();
        Proteger([this] { MemoriaLog(); });
        STLLimparMemoria->start();
    });
    connect(STLBotaoReconectar, &QTimer::timeout, this, [this] {
        if (m_emAcao) {
            STLBotaoReconectar->start();
            return;
        }
        if (!m_conexao.Conectado()) {
            Proteger([this] { Reconectar(); });
        }
    });

    connect(actConfig, &QAction::triggered, this, [this] { Proteger([this] { Configurar(); }); });
    connect(actRelatorio, &QAction::triggered, this, [this] { Proteger([this] { Relatorio(); }); });
    connect(actAcessoServico, &QAction::triggered, this, [this] { Proteger([this] { Reconectar(); }); });
    connect(actDesconectar, &QAction::triggered, this, [this] { Proteger([this] { Desconectar(); }); });
    connect(actVisualizar, &QAction::triggered, this, [this] { Proteger([this] { Visualizar(); }); });
    connect(actParaServico, &QAction::triggered, this, [this] { Proteger([this] { ParaServico(); }); });
    connect(actMinimizar, &QAction::triggered, this, [this] { Proteger([this] { Minimizar(); }); });
    connect(actSair, &QAction::triggered, this, [this] { Proteger([this] { Sair(); }); });
    AtualizarAcoes();
}

// ---- start-up, connection -------------------------------------------------------------------------

void TFRMPrincipal::Proteger(const std::function<void()>& f) {
    const bool antes = m_emAcao;
    m_emAcao = true;
    try {
        f();
    } catch (const std::exception& e) {
        GanchoExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        GanchoExcecao(QStringLiteral("falha desconhecida"));
    }
    m_emAcao = antes;
}

void TFRMPrincipal::GanchoExcecao(const QString& mensagem) {
    try {
        m_log.GravarLog("[Exception]: " + mensagem +
                        QString::fromUtf8(" Aconteceu um erro durante a execução do sistema."));
    } catch (const std::exception&) {
        // The log cannot be written: nothing else to tell.
    }
}

QString TFRMPrincipal::LerIni(const char* chave) const {
    return m_log.LerArquivoConfiguracaoString(QLatin1String(chave));
}

bool TFRMPrincipal::Iniciar() {
    bool ok = false;
    Proteger([&] {
        tstDebugServico = LerIni("DEBUGSERVICO");
        if (tstDebugServico != QLatin1String("1")) {
            ControleServico(true, false);
        }
        LerConfiguracao(true);
        tstIdioma = QStringLiteral("PT_BR.INI");
        QString arquivo = tstAplicationPath + tstIdioma;
        if (!QFileInfo::exists(arquivo)) {
            arquivo = PastaPainel::ArquivoInstalado(tstIdioma);
        }
        if (UntIdioma::CarregarIdioma(arquivo)) {
            UntIdioma::AplicarIdioma({this});
        }
        tstTituloAplic = Texto("cstTituloApp") + UntControleVersao::RetornaVersao();
        STLerSensores->start();
        STLLimparMemoria->start();
        ok = true;
    });
    return ok;
}

void TFRMPrincipal::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!m_primeiraExibicao) {
        return;
    }
    m_primeiraExibicao = false;
    if (tboAbreConfig) {
        DefinirTitulo();
        AtualizarRotuloWeb();
    } else {
        QMetaObject::invokeMethod(
            this, [this] { Proteger([this] { EncerrarPorFalha(); }); }, Qt::QueuedConnection);
    }
}

void TFRMPrincipal::DefinirTitulo() {
    tstTituloAplic = Texto("cstTituloApp") + UntControleVersao::RetornaVersao();
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(tstTituloAplic);
}

QString TFRMPrincipal::Cache(const QString& chave) const {
    return m_cache.value(chave.toUpper());
}

int TFRMPrincipal::InteiroCache(const QString& chave) const {
    const QString v = Cache(chave).trimmed();
    if (v.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) {
        throw std::runtime_error(
            ("'" + v + "' não é um número inteiro válido (" + chave + ")").toStdString());
    }
    return n;
}

void TFRMPrincipal::LerConfiguracao(bool pboAtivarLeitura) {
    m_log.SetarNomeArquivoIni(tstAplicationPath + QLatin1String(UntConst::kArquivoIniPainel));
    tstIpServidorAppl = LerIni("IPSERVIDORAPPL");
    if (tstIpServidorAppl.isEmpty()) {
        tstIpServidorAppl = QStringLiteral("127.0.0.1");
        m_log.GravarArquivoConfiguracaoString(QStringLiteral("IPSERVIDORAPPL"), tstIpServidorAppl);
    }
    actDesconectar->setVisible(LerIni("DEBUGCONEXAO").trimmed() == QLatin1String("1"));
    const QString editarRel = LerIni("EDITARREL");
    tboEditarRel = !editarRel.isEmpty() && editarRel != QLatin1String("0");

    tboAbreConfig = AbreConfigIni();
    if (!tboAbreConfig) {
        return;
    }
    const auto gravar = [this](const char* chave, const QString& valor) {
        m_conexao.Chamar(
            [&](TServerMethodsClient& p) { return p.SetGravarConfiguracao(QLatin1String(chave), valor); });
    };
    gravar("SHORTDATEFORMAT", m_local.formatoData);
    gravar("THOUSANDSEPARATOR", m_local.separadorMilhar);
    gravar("DECIMALSEPARATOR", m_local.separadorDecimal);
    gravar("SHORTTIMEFORMAT", m_local.formatoHora);

    const auto lista = [this](TServerMethodsClient::Tabela (TServerMethodsClient::*metodo)(),
                              TTabelaRemota& destino) {
        const auto t = m_conexao.Chamar([&](TServerMethodsClient& p) { return (p.*metodo)(); });
        destino = t.value_or(TTabelaRemota());
        return t && t->QuantidadeLinhas() > 0;
    };
    tboAbreListaSensor = lista(&TServerMethodsClient::GetListaSensor, m_sensores);
    if (!tboAbreListaSensor) {
        UntIdioma::ExibirMensagem(Texto("cstAbrirListaSensores"), tstTituloAplic, TipoMensagem::Informacao,
                                  {Texto("cstOk")}, QMessageBox::Ok);
    }
    tboAbreListaEmail = lista(&TServerMethodsClient::GetListaEmail, m_emails);
    tboAbreListaSms = lista(&TServerMethodsClient::GetListaSms, m_sms);
    tboAbreListaProvSms = lista(&TServerMethodsClient::GetListaProvedorSms, m_provedores);

    CarregarGrade();
    AtualizarDiscador();
    AtualizarModuloRemoto();
    AtualizarSaldoSms();
    if (pboAtivarLeitura) {
        m_conexao.Chamar([](TServerMethodsClient& p) { return p.SetCtrlLeitura(QStringLiteral("1")); });
    }
    const QString horaMinuto = Cache(QStringLiteral("HORAMINUTOPADRAO"));
    tstIdioma = QStringLiteral("PT_BR.INI");
    gravar("IDIOMA", tstIdioma);
    gravar("HORAMINUTOPADRAO", QStringLiteral("24 H"));
    tstPadraoHoraMinuto =
        horaMinuto == QLatin1String("12 H") ? QStringLiteral("hh:nn am/pm") : QStringLiteral("hh:nn");
    tinQtdeSensor = m_sensores.QuantidadeLinhas();
    LerChaves();
    LayoutGrade();
    m_estadoAlerta.confirmacoes = 0;
    AtualizarAcoes();
}

void TFRMPrincipal::LerChaves() {
    tboJanelaPopUp = Ligado(QStringLiteral("JANELAPOPUP"));
    tboBeepJanelaPop = Ligado(QStringLiteral("BEEPJANELAPOPUP"));
    tinTempoBEEPWINDOWS = InteiroCache(QStringLiteral("TEMPOBEEPJANELAPOPUP"));
    m_ajustesAlerta.reabrirMinutos = InteiroCache(QStringLiteral("TEMPOREABRIRANELAPOPUP"));
    m_ajustesAlerta.alertarUmidade = Ligado(QStringLiteral("ALERTARUMIDADE"));
    m_ajustesAlerta.grauTempExtenso =
        Ligado(QStringLiteral("NOTIFICAREMAIL")) && Ligado(QStringLiteral("GRAUTEMPEXTENSO"));
    tboServidorWww = Ligado(QStringLiteral("SERVIDORWWW"));
    tboAcionarDis = Ligado(QStringLiteral("ACIONARDIS"));
    tboMostrarSaldoSms = Ligado(QStringLiteral("NOTIFICARSMS"));
    tboModuloRemoto = Ligado(QStringLiteral("ACIONARMODULOREMOTO"));
    AplicarChavesStatus();
}

void TFRMPrincipal::AplicarChavesStatus() {
    Label1->setVisible(tboServidorWww);
    sedServidorWWwStatus->setVisible(tboServidorWww);
    slaDiscador->setVisible(tboAcionarDis);
    slaDispStatus->setVisible(tboAcionarDis);
    tboAcionarDis ? STLAtualizarDiscador->start() : STLAtualizarDiscador->stop();
    slaSaldoSms->setVisible(tboMostrarSaldoSms);
    slaSaldoSmsStatus->setVisible(tboMostrarSaldoSms);
    tboMostrarSaldoSms ? STLAtualizarSaldoSms->start() : STLAtualizarSaldoSms->stop();
    for (QLabel* l : {Label2, slaModuloRemotoS1, Label3, slaModuloRemotoS2}) {
        l->setVisible(tboModuloRemoto);
    }
    if (tboModuloRemoto) {
        slaModuloRemotoS1->clear();
        slaModuloRemotoS2->clear();
        STLAtualizarModuloRemoto->start();
        AtualizarModuloRemoto();
    } else {
        STLAtualizarModuloRemoto->stop();
    }
}

bool TFRMPrincipal::AbreConfigIni() {
    m_conexao.Fechar();
    m_conexao.LerParametros(tstAplicationPath);
    m_conexao.DefinirHost(tstIpServidorAppl);
    m_conexao.Abrir();
    const QString erro =
        QString::fromUtf8("Erro de Conexão com Serviço do Termometro no IP:  %1 da porta: %2")
            .arg(tstIpServidorAppl, QStringLiteral("Port=%1").arg(m_conexao.Porta()));
    const auto tabela = m_conexao.Chamar([](TServerMethodsClient& p) { return p.GetLerConfiguracao(); });
    m_cache.clear();
    if (tabela) {
        for (int i = 0; i < tabela->QuantidadeLinhas(); ++i) {
            m_cache.insert(tabela->Valor(i, QStringLiteral("DSCHAVE")).toString().trimmed().toUpper(),
                           tabela->Valor(i, QStringLiteral("CDVALOR")).toString());
        }
    }
    if (m_cache.isEmpty()) {
        UntIdioma::ExibirMensagem(erro, tstTituloAplic, TipoMensagem::Informacao, {Texto("cstOk")},
                                  QMessageBox::Ok);
        return false;
    }
    return true;
}

void TFRMPrincipal::AoConectar() {
    StatusBar1->setText(Texto("cstConectado") + ' ' + m_conexao.Host() + ':' +
                        QString::number(m_conexao.Porta()));
    actAcessoServico->setVisible(false);
    STLBotaoReconectar->stop();
    m_gradeAberta = true;
    AtualizarAcoes();
}

void TFRMPrincipal::AoDesconectar() {
    CancelarPreenchimento();
    ResetarCelulas();
    actConfig->setEnabled(false);
    actMinimizar->setEnabled(false);
    actRelatorio->setEnabled(false);
    STLerSensores->stop();
    STLAtualizarDiscador->stop();
    STLAtualizarModuloRemoto->stop();
    STLAtualizarSaldoSms->stop();
    ResetarCelulas();
    if (!tboDialog) {
        actAcessoServico->setVisible(true);
        actAcessoServico->setEnabled(true);
        StatusBar1->setText(Texto("cstDesconectado") + ' ' + m_conexao.Host() + ':' +
                            QString::number(m_conexao.Porta()));
        STLBotaoReconectar->start();
        m_log.GravarLog(QStringLiteral("ArvalisRemoto-Desconectou do servidor"));
    }
    slaSaldoSmsStatus->clear();
    AtualizarAcoes();
}

void TFRMPrincipal::Reconectar() {
    STLBotaoReconectar->stop();
    try {
        ControleServico(false, false);
        ControleServico(true, false);
        LerConfiguracao(true);
        STLerSensores->start();
    } catch (...) {
        // Still unreachable: try again after the same pause, so the window never stays disconnected.
        if (!m_conexao.Conectado() && !tboDialog) {
            actAcessoServico->setVisible(true);
            STLBotaoReconectar->start();
        }
        throw;
    }
}

void TFRMPrincipal::ControleServico(bool pboIniciar, bool pboFecharAplicacao) {
    ResetarCelulas();
    TFRMTerm janela(this);
    janela.SetarLabel(pboIniciar ? Texto("cstIniciandoServico") : Texto("cstParandoServico"));
    janela.show();
    janela.repaint();
    if (pboIniciar) {
        janela.IniciarServico(*m_controle);
        if (janela.EncerrarAplicacao()) {
            FecharDeVez();
        }
        return;
    }
    janela.PararServico(*m_controle);
    if (pboFecharAplicacao) {
        FecharDeVez();
    }
}

void TFRMPrincipal::FecharDeVez() {
    tboFechar = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_gradeAberta = false;
            if (m_conexao.Conectado()) {
                m_conexao.Fechar();
            }
            close();
            QApplication::quit();
        },
        Qt::QueuedConnection);
}

void TFRMPrincipal::EncerrarPorFalha() {
    ControleServico(false, true);
}

// ---- grid ------------------------------------------------------------------------------------------

bool TFRMPrincipal::CarregarGrade() {
    if (!m_conexao.Conectado()) {
        return false;
    }
    // The previous rows stay until the new snapshot is in: a failed load resets their cells to
    // "Sem sensor" through the disconnect handling.
    const auto snapshot = m_conexao.Chamar([](TServerMethodsClient& p) { return p.GetGridPrincipal(); },
                                           TConexaoServico::kTempoGradeMs);
    if (!snapshot || snapshot->QuantidadeLinhas() == 0) {
        teTemperatura.clear();
        UntIdioma::ExibirMensagem(Texto("cstAbrirLerSensores"), tstTituloAplic, TipoMensagem::Informacao,
                                  {Texto("cstOk")}, QMessageBox::Ok);
        return false;
    }
    teTemperatura = LinhaGrade::Copiar(*snapshot);
    m_gradeAberta = true;
    return true;
}

void TFRMPrincipal::LayoutGrade() {
    const int n = tinQtdeSensor;
    asgTemperatura->setColumnCount(2);
    asgTemperatura->setRowCount(n);
    asgTempCompl->setColumnCount(4);
    asgTempCompl->setRowCount(n);
    ResetarCelulas();
    if (asgTemperatura->columnCount() == 2) {
        asgTemperatura->insertColumn(1);
    }
    asgTemperatura->setColumnWidth(0, 190);
    asgTemperatura->setColumnWidth(1, 90);
    asgTemperatura->setColumnWidth(2, 90);
    for (int c = 0; c < 4; ++c) {
        asgTempCompl->setColumnWidth(c, 60);
    }
    asgTemperatura->setHorizontalHeaderLabels(
        {Texto("cstSensor"), Texto("cstTemperatura"), Texto("cstUmidade")});
    asgTempCompl->setHorizontalHeaderLabels(
        {Texto("cstTempMin"), Texto("cstTempMax"), Texto("cstUmidMin"), Texto("cstUmidMax")});
    for (const TLinhaGrade& l : std::as_const(teTemperatura)) {
        const int r = l.Termometro.toInt();
        if (r < 1 || r > n) {
            continue;
        }
        Celula(asgTemperatura, r - 1, 0, l.NomeSensor.trimmed());
        if (const auto c = TextosGrade::Celulas(l, m_local.local)) {
            Celula(asgTemperatura, r - 1, 1, c->temperatura);
            Celula(asgTemperatura, r - 1, 2, c->umidade);
        }
        EscreverLimites(r - 1, l);
    }
}

void TFRMPrincipal::EscreverLimites(int r, const TLinhaGrade& l) {
    Celula(asgTempCompl, r, 0, TextosGrade::TextoLimite(l.TemperaturaMinima, true, m_local.local));
    Celula(asgTempCompl, r, 1, TextosGrade::TextoLimite(l.TemperaturaMaxima, true, m_local.local));
    Celula(asgTempCompl, r, 2, TextosGrade::TextoLimite(l.UmidadeMinima, false, m_local.local));
    Celula(asgTempCompl, r, 3, TextosGrade::TextoLimite(l.UmidadeMaxima, false, m_local.local));
}

void TFRMPrincipal::ResetarCelulas() {
    if (m_gradeAberta) {
        for (const TLinhaGrade& l : std::as_const(teTemperatura)) {
            const int r = l.Termometro.toInt();
            if (r < 1 || r > tinQtdeSensor || r > asgTemperatura->rowCount()) {
                continue;
            }
            Celula(asgTemperatura, r - 1, 0, l.NomeSensor.trimmed());
            if (asgTemperatura->columnCount() >= 3) {
                Celula(asgTemperatura, r - 1, 1, kSemSensor);
                Celula(asgTemperatura, r - 1, 2, kSemSensor);
            }
            EscreverLimites(r - 1, l);
        }
    }
    slaDispStatus->clear();
    sedServidorWWwStatus->setText(QStringLiteral("Ativo porta: XXXX"));
}

void TFRMPrincipal::TickGrade() {
    if (m_emAcao || m_passo->isActive()) {
        return;  // a running step or fill; the timer keeps ticking
    }
    STLerSensores->stop();
    bool carregou = false;
    Proteger([&] {
        try {
            carregou = CarregarGrade();
        } catch (...) {
            VerificarRestaurar();
            throw;
        }
        if (carregou) {
            DefinirTitulo();
            AtualizarRotuloWeb();
            IniciarPreenchimento();
        } else {
            VerificarRestaurar();
        }
    });
}

void TFRMPrincipal::IniciarPreenchimento() {
    asgTemperatura->setRowCount(tinQtdeSensor);
    asgTempCompl->setRowCount(tinQtdeSensor);
    m_linhasPasso = teTemperatura;
    m_indicePasso = 0;
    PassoPreenchimento();
}

void TFRMPrincipal::PassoPreenchimento() {
    if (m_emAcao) {
        m_passo->start(m_passoMs);
        return;
    }
    bool continuar = false;
    Proteger([&] {
        if (m_indicePasso >= m_linhasPasso.size()) {
            return;
        }
        const TLinhaGrade& l = m_linhasPasso.at(m_indicePasso++);
        const int r = l.Termometro.toInt();
        const auto celulas = TextosGrade::Celulas(l, m_local.local);
        if (!celulas) {
            m_indicePasso = static_cast<int>(m_linhasPasso.size()) + 1;  // ends this refresh silently
            return;
        }
        if (r >= 1 && r <= asgTemperatura->rowCount()) {
            Celula(asgTemperatura, r - 1, 1, celulas->temperatura);
            Celula(asgTemperatura, r - 1, 2, celulas->umidade);
            asgTemperatura->setCurrentCell(r - 1, 1);
            asgTempCompl->setCurrentCell(r - 1, 1);
        }
        continuar = true;
    });
    if (continuar) {
        m_passo->start(m_passoMs);  // the next row 250 ms later, the window stays live meanwhile
        return;
    }
    FimRefresco();
}

void TFRMPrincipal::FimRefresco() {
    const bool completo = m_indicePasso == m_linhasPasso.size();
    m_linhasPasso.clear();
    Proteger([&] {
        if (completo && tboJanelaPopUp) {
            VerificarAlerta();
        }
    });
    ++m_refrescos;
    Proteger([this] { VerificarRestaurar(); });
    if (m_conexao.Conectado()) {
        STLerSensores->start();
    }
    emit GradePreenchida();
}

void TFRMPrincipal::CancelarPreenchimento() {
    m_passo->stop();
    m_linhasPasso.clear();
    m_indicePasso = 0;
}

void TFRMPrincipal::VerificarRestaurar() {
    if (LerIni("RESTOREAPPL") == QLatin1String("1")) {
        Visualizar();
        m_log.GravarArquivoConfiguracaoString(QStringLiteral("RESTOREAPPL"), QStringLiteral("0"));
    }
}

void TFRMPrincipal::AtualizarRotuloWeb() {
    if (sedServidorWWwStatus->isVisibleTo(this)) {
        sedServidorWWwStatus->setText(Texto("cstWWWPortaAtiva").trimmed() + ' ' +
                                      Cache(QStringLiteral("PORTASERVWWW")));
    }
}

void TFRMPrincipal::AtualizarDiscador() {
    const QString r = m_conexao.Chamar([](TServerMethodsClient& p) { return p.GetStatusDiscador(); });
    const auto s = TextosGrade::StatusColorido(r, QStringLiteral("||"), 40);
    slaDispStatus->setText(s.texto);
    if (s.cor.isValid()) {
        slaDispStatus->setStyleSheet(QStringLiteral("color: %1").arg(s.cor.name()));
    }
}

void TFRMPrincipal::AtualizarModuloRemoto() {
    const QString r1 = m_conexao.Chamar([](TServerMethodsClient& p) { return p.GetStatusModuloRemotoS1(); });
    const QString r2 = m_conexao.Chamar([](TServerMethodsClient& p) { return p.GetStatusModuloRemotoS2(); });
    for (const auto& [rotulo, resposta] :
         {std::pair{slaModuloRemotoS1, r1}, std::pair{slaModuloRemotoS2, r2}}) {
        const auto s = TextosGrade::StatusColorido(resposta, QStringLiteral("-1"), 60);
        rotulo->setText(s.texto);
        if (s.cor.isValid()) {
            rotulo->setStyleSheet(QStringLiteral("color: %1").arg(s.cor.name()));
        }
    }
}

void TFRMPrincipal::AtualizarSaldoSms() {
    if (!m_conexao.Conectado()) {
        slaSaldoSmsStatus->clear();
        return;
    }
    slaSaldoSmsStatus->setText(QStringLiteral("0"));
    const QString r = m_conexao.Chamar([](TServerMethodsClient& p) { return p.GetSaldoSms(); });
    const auto texto = TextosGrade::TextoSaldo(r, m_local.local);
    if (!texto) {
        throw std::runtime_error(("saldo SMS ilegível: " + r).toStdString());
    }
    slaSaldoSmsStatus->setText(*texto);
}

void TFRMPrincipal::MemoriaLog() {
    m_log.GravarLog(MemoriaProcesso::LinhaMemoria(MemoriaProcesso::Residente(), m_local.local));
    m_log.GravarLog(MemoriaProcesso::LinhaTempo(tdtInicioAppl.secsTo(QDateTime::currentDateTime())));
}

// ---- alerting --------------------------------------------------------------------------------------

void TFRMPrincipal::VerificarAlerta() {
    const auto r = VerificacaoAlerta::Verificar(teTemperatura, m_ajustesAlerta, m_estadoAlerta, m_relogio(),
                                                !m_alerta.isNull(), m_local.local);
    if (r.abrir) {
        if (m_conexao.Conectado()) {
            GravarLogEventoPopUp(r);
        }
        AbrirAlerta(r.linhas);
    }
}

void TFRMPrincipal::GravarLogEventoPopUp(const VerificacaoAlerta::TResultado& r) {
    QString sensores;
    QString eventos;
    for (const QString& s : r.sensores) {
        sensores += s + QStringLiteral("\r\n");
    }
    for (const QString& e : r.eventos) {
        eventos += e + QStringLiteral("\r\n");
    }
    m_conexao.Chamar([&](TServerMethodsClient& p) { return p.SetGravarLogEventoPopUp(sensores, eventos); });
}

void TFRMPrincipal::AbrirAlerta(const QStringList& linhas) {
    auto* janela = new TFRMMensAlerta(nullptr);
    m_alerta = janela;
    janela->setWindowTitle(tstTituloAplic + QStringLiteral(" - Alerta"));
    janela->SetarTexto(linhas);
    if (tboBeepJanelaPop) {
        janela->ControlarBEEP(tinTempoBEEPWINDOWS);
    }
    connect(janela, &TFRMMensAlerta::Reconhecido, this, [this] { ControleExecutarTela(2); });
    connect(janela, &TFRMMensAlerta::Fechado, this, [this] {
        SetarControleAlertaPopup(0);
        m_alerta.clear();
    });
    janela->move(geometry().center() - janela->rect().center());
    janela->show();
}

void TFRMPrincipal::ControleExecutarTela(int pinControle) {
    m_estadoAlerta.controle = pinControle;
}

void TFRMPrincipal::SetarControleAlertaPopup(int pinValor) {
    m_estadoAlerta.confirmacoes = pinValor;
}

// ---- actions ---------------------------------------------------------------------------------------

void TFRMPrincipal::AtualizarAcoes() {
    const bool conectado = m_conexao.Conectado() && m_gradeAberta;
    actConfig->setEnabled(conectado && !tboDialog);
    actRelatorio->setEnabled(conectado);
    actParaServico->setEnabled(actRelatorio->isEnabled());
    actMinimizar->setEnabled(conectado);
}

void TFRMPrincipal::Visualizar() {
    tboFechar = false;
    ++tinContador;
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
    if (tboFechar) {
        e->accept();
        return;
    }
    e->ignore();
    Minimizar();
}

bool TFRMPrincipal::Confirmar(const QString& texto) {
    return UntIdioma::ExibirMensagem(texto, tstTituloAplic, TipoMensagem::Confirmacao,
                                     {Texto("cstSim"), Texto("cstNao")},
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TFRMPrincipal::Sair() {
    if (Confirmar(Texto("cstSair"))) {
        tboFechar = true;
        close();
        QApplication::quit();
    }
}

void TFRMPrincipal::ParaServico() {
    if (!Confirmar(Texto("cstSair"))) {
        return;
    }
    tboJanelaPopUp = false;
    tboDialog = true;
    try {
        m_conexao.Chamar([](TServerMethodsClient& p) { return p.SetCtrlLeitura(QStringLiteral("0")); });
    } catch (const std::exception& e) {
        GanchoExcecao(QString::fromUtf8(e.what()));
    }
    for (QTimer* t : {STLLimparMemoria, STLerSensores, STLBotaoReconectar, STLAtualizarDiscador,
                      STLAtualizarSaldoSms, STLAtualizarModuloRemoto}) {
        t->stop();
    }
    CancelarPreenchimento();
    m_gradeAberta = false;
    m_conexao.Fechar();
    QThread::msleep(3000);
    ControleServico(false, true);
}

void TFRMPrincipal::Desconectar() {
    // Closes the client's tables only; the next grid refresh opens them again.
    CancelarPreenchimento();
    m_gradeAberta = false;
    teTemperatura.clear();
    m_sensores = TTabelaRemota();
    m_emails = TTabelaRemota();
    m_gradeAberta = true;
}

void TFRMPrincipal::Configurar() {
    bool algumSensor = false;
    for (int r = 0; r < asgTemperatura->rowCount(); ++r) {
        const auto* item = asgTemperatura->item(r, 1);
        algumSensor = algumSensor || (item && item->text() != kSemSensor);
    }
    STLerSensores->stop();
    CancelarPreenchimento();
    tboDialog = true;
    AtualizarAcoes();
    const auto depois = [this] {
        ResetarCelulas();
        STLerSensores->start();
        tboDialog = false;
        AtualizarAcoes();
        if (m_conexao.Conectado()) {
            m_conexao.Chamar([](TServerMethodsClient& p) { return p.SetCtrlLeitura(QStringLiteral("1")); });
        }
    };
    try {
        m_conexao.Chamar([](TServerMethodsClient& p) { return p.SetCtrlLeitura(QStringLiteral("0")); });
        ResetarCelulas();
        m_estadoAlerta.controle = 1;
        m_estadoAlerta.inicioMs = 0;
        TFRMConfigurar dialogo(ContextoConfigurar(), this);
        dialogo.SetarPorta(algumSensor ? QStringLiteral("COM1") : QStringLiteral("XXXX"));
        dialogo.exec();
    } catch (...) {
        tboDialog = false;
        AtualizarAcoes();
        throw;
    }
    depois();
}

TContextoConfigurar TFRMPrincipal::ContextoConfigurar() {
    TContextoConfigurar c;
    c.cache = [this](const QString& chave) { return Cache(chave); };
    c.sensores = [this]() -> const TTabelaRemota& { return m_sensores; };
    c.emails = [this]() -> const TTabelaRemota& { return m_emails; };
    c.sms = [this]() -> const TTabelaRemota& { return m_sms; };
    c.provedores = [this]() -> const TTabelaRemota& { return m_provedores; };
    c.saldoSms = [this] { return slaSaldoSmsStatus->text(); };
    c.atualizarSaldoSms = [this] { AtualizarSaldoSms(); };
    c.lerConfiguracao = [this](bool ativar) { LerConfiguracao(ativar); };
    c.ganchoExcecao = [this](const QString& m) { GanchoExcecao(m); };
    c.conexao = &m_conexao;
    c.titulo = tstTituloAplic;
    c.pastaCliente = tstAplicationPath;
    c.separadorDecimal = m_local.separadorDecimal;
    return c;
}

void TFRMPrincipal::Relatorio() {
    tboDialog = true;
    STLerSensores->stop();
    CancelarPreenchimento();
    std::exception_ptr falha;
    try {
        TFRFRelTerm janela(OrigemRelatorio(), this);
        m_gradeAberta = false;  // the grid table and the two lists stay closed while it is open
        teTemperatura.clear();
        m_sensores = TTabelaRemota();
        m_emails = TTabelaRemota();
        janela.exec();
    } catch (...) {
        falha = std::current_exception();
    }
    try {
        LerConfiguracao(false);
    } catch (...) {
        falha = falha ? falha : std::current_exception();
    }
    STLerSensores->start();
    tboDialog = false;
    AtualizarAcoes();
    if (falha) {
        std::rethrow_exception(falha);
    }
}

TOrigemRelatorio TFRMPrincipal::OrigemRelatorio() {
    TOrigemRelatorio o;
    for (int i = 0; i < m_sensores.QuantidadeLinhas(); ++i) {
        o.sensores << m_sensores.Valor(i, QStringLiteral("NOMESENSOR")).toString().trimmed();
    }
    const TLocalUsuario agora = TLocalUsuario::Capturar();  // the user's formats at this moment
    o.padraoData = agora.formatoData.isEmpty() ? m_local.formatoData : agora.formatoData;
    o.formatoHora = agora.formatoHora.isEmpty() ? m_local.formatoHora : agora.formatoHora;
    o.padraoHora = tstPadraoHoraMinuto;
    o.editarRelatorio = tboEditarRel;
    o.local = m_local.local;
    o.intervaloGravacaoS = Cache(QStringLiteral("TEMPO")).trimmed().toLongLong() * 60;
    o.titulo = tstTituloAplic;
    o.pastaLayouts = tstAplicationPath;
    o.pastaExecutavel = PastaPainel::PastaExecutavel();
    o.abrirRelatorio = [this](const PedidoRelatorio::TParametros& p) -> std::optional<TTabelaRemota> {
        if (!Conectado()) {
            return std::nullopt;
        }
        auto t = m_conexao.Chamar(
            [&](TServerMethodsClient& proxy) { return BuscaRelatorio::Buscar(proxy, p); }, 60000);
        if (!t) {
            throw std::runtime_error("GetRelatorio_Temp_Umid: o serviço não devolveu a tabela");
        }
        return t;
    };
    o.registrarErro = [this](const QString& mensagem) { GanchoExcecao(mensagem); };
    return o;
}

/*
 * Implements the report window: it builds its widgets in code, then keeps the sensor and reading
 * controls in step with the chosen report kind. Each tool button runs the same chain: Buscar
 * checks the period and fetches the rows through the origin's future; Preparar loads the layout
 * file and builds a report engine; the action then previews, prints or opens the designer. Buttons
 * are disabled while a fetch is pending and re-enabled by Proteger. Proteger also logs failures
 * and shows layout errors. The preview gets extra toolbar actions for printing and for exporting
 * PDF, CSV and text through the same engine.
 */
#include "FRFRelTerm.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BuscaRelatorio.h"
#include "DesignerLayout.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "PaginasRelatorio.h"
#include "PreviaRelatorio.h"
#include "UntControleVersao.h"
#include "UntIdioma.h"

using UntIdioma::TipoMensagem;

namespace {

// Text-only tool button with an object name, so language files and tests can find it.
QToolButton* Botao(const char* nome, const QString& texto, QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(90);
    return b;
}

// Adds the radio both to the group box's layout and to the button group, which makes it exclusive
// with its siblings.
QRadioButton* Opcao(const char* nome, const QString& texto, QGroupBox* grupo, QButtonGroup* botoes) {
    auto* r = new QRadioButton(texto, grupo);
    r->setObjectName(QLatin1String(nome));
    grupo->layout()->addWidget(r);
    botoes->addButton(r);
    return r;
}

}  // namespace

TFRFRelTerm::TFRFRelTerm(TOrigemRelatorio origem, QWidget* pai) : QDialog(pai), m_origem(std::move(origem)) {
    setObjectName(QStringLiteral("FRFRelTerm"));
    setWindowTitle(QString::fromUtf8("Relatórios e Gráficos"));
    MontarJanela();
    // Runs after MontarJanela so every named widget already exists when the language is applied.
    UntIdioma::AplicarIdioma({this});
    scbSensores->addItems(m_origem.sensores);
    // With no sensors the combo has no selection (index -1).
    scbSensores->setCurrentIndex(m_origem.sensores.isEmpty() ? -1 : 0);
    aamInicio->setDate(QDate::currentDate());
    aamFinal->setDate(QDate::currentDate());
    // The client folder is used to look up layouts, as the save dialog's start folder and as the
    // designer's target folder.
    tstArquivoTemp = m_origem.pastaLayouts;
    abnDesigner->setVisible(m_origem.editarRelatorio);
    // Called once so the start state (Leituras checked) hides the reading-type group before any
    // toggle fires.
    AoMudarTipo();
}

TFRFRelTerm::~TFRFRelTerm() = default;

void TFRFRelTerm::MontarJanela() {
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    abnVisualizar = Botao("abnVisualizar", QStringLiteral("Visualizar"), this);
    abnExecutar = Botao("abnExecutar", QStringLiteral("Executar"), this);
    abnDesigner = Botao("abnDesigner", QStringLiteral("Designer"), this);
    abnSair = Botao("abnSair", QStringLiteral("Sair"), this);
    for (QToolButton* b : {abnVisualizar, abnExecutar, abnDesigner, abnSair}) {
        barra->addWidget(b);
    }
    barra->addStretch();
    layout->addLayout(barra);

    // The button group makes the three kind radios exclusive and gives one toggled signal for all
    // of them.
    auto* tipos = new QButtonGroup(this);
    srgTipoRel = new QGroupBox(QStringLiteral("Tipos Relatórios:"), this);
    srgTipoRel->setObjectName(QStringLiteral("srgTipoRel"));
    srgTipoRel->setLayout(new QHBoxLayout);
    m_leituras = Opcao("srgTipoRelLeituras", QStringLiteral("Leituras"), srgTipoRel, tipos);
    m_graficos = Opcao("srgTipoRelGraficos", QString::fromUtf8("Gráficos"), srgTipoRel, tipos);
    m_eventos = Opcao("srgTipoRelEventos", QStringLiteral("Eventos"), srgTipoRel, tipos);
    m_leituras->setChecked(true);
    layout->addWidget(srgTipoRel);

    auto* leituras = new QButtonGroup(this);
    srgTipoLeitura = new QGroupBox(QStringLiteral("Tipo:"), this);
    srgTipoLeitura->setObjectName(QStringLiteral("srgTipoLeitura"));
    srgTipoLeitura->setLayout(new QHBoxLayout);
    m_temperatura =
        Opcao("srgTipoLeituraTemperatura", QStringLiteral("Temperatura "), srgTipoLeitura, leituras);
    m_umidade = Opcao("srgTipoLeituraUmidade", QStringLiteral("Umidade"), srgTipoLeitura, leituras);
    m_temperatura->setChecked(true);
    layout->addWidget(srgTipoLeitura);

    auto* grade = new QGridLayout;
    lblSensor = new QLabel(QStringLiteral("Sensor:"), this);
    lblSensor->setObjectName(QStringLiteral("lblSensor"));
    scbSensores = new QComboBox(this);
    scbSensores->setObjectName(QStringLiteral("scbSensores"));
    grade->addWidget(lblSensor, 0, 0);
    grade->addWidget(scbSensores, 0, 1, 1, 3);
    lblPeriodo = new QLabel(QString::fromUtf8("Período:"), this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblInicial = new QLabel(QStringLiteral("Inicial:"), this);
    lblInicial->setObjectName(QStringLiteral("lblInicial"));
    lblFinal = new QLabel(QStringLiteral("Final:"), this);
    lblFinal->setObjectName(QStringLiteral("lblFinal"));
    aamInicio = new QDateEdit(this);
    aamInicio->setObjectName(QStringLiteral("aamInicio"));
    aamFinal = new QDateEdit(this);
    aamFinal->setObjectName(QStringLiteral("aamFinal"));
    for (QDateEdit* d : {aamInicio, aamFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    grade->addWidget(lblPeriodo, 1, 0);
    grade->addWidget(lblInicial, 2, 0);
    grade->addWidget(aamInicio, 2, 1);
    grade->addWidget(lblFinal, 2, 2);
    grade->addWidget(aamFinal, 2, 3);
    layout->addLayout(grade);

    // buttonToggled fires for both the button turning off and the one turning on; AoMudarTipo only
    // sets visibility, so running twice is harmless.
    connect(tipos, &QButtonGroup::buttonToggled, this, [this] { AoMudarTipo(); });
    connect(abnVisualizar, &QToolButton::clicked, this, [this] { Visualizar(); });
    connect(abnExecutar, &QToolButton::clicked, this, [this] { Executar(); });
    connect(abnDesigner, &QToolButton::clicked, this, [this] { Designer(); });
    connect(abnSair, &QToolButton::clicked, this, &QDialog::close);
}

// The temperature/humidity choice is shown only for charts, and the sensor is hidden for events,
// which are not per sensor.
void TFRFRelTerm::AoMudarTipo() {
    srgTipoLeitura->setVisible(m_graficos->isChecked());
    lblSensor->setVisible(!m_eventos->isChecked());
    scbSensores->setVisible(!m_eventos->isChecked());
}

// Charts first, then events; anything else counts as readings.
TipoRelatorio TFRFRelTerm::Tipo() const {
    return m_graficos->isChecked()  ? TipoRelatorio::Graficos
           : m_eventos->isChecked() ? TipoRelatorio::Eventos
                                    : TipoRelatorio::Leituras;
}

TipoLeitura TFRFRelTerm::Leitura() const {
    return m_umidade->isChecked() ? TipoLeitura::Umidade : TipoLeitura::Temperatura;
}

// The Designer button is not in the list, so its enabled state never changes here.
void TFRFRelTerm::HabilitarBotoes(bool sim) {
    for (QToolButton* b : {abnVisualizar, abnExecutar, abnSair}) {
        b->setEnabled(sim);
    }
}

// Message box with the application's title and one translated OK button.
void TFRFRelTerm::Erro(const QString& mensagem) {
    UntIdioma::ExibirMensagem(mensagem, m_origem.titulo, TipoMensagem::Erro,
                              {UntIdioma::LerMensagemIdioma(QStringLiteral("OK"), QStringLiteral("cstOk"))},
                              QMessageBox::Ok);
}

// Runs an action and always re-enables the buttons afterwards, whether it succeeded, returned
// early or threw.
void TFRFRelTerm::Proteger(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const TErroLayout& e) {
        if (m_origem.registrarErro) {
            m_origem.registrarErro(e.Mensagem());
        }
        Erro(e.Mensagem());
    } catch (const std::exception& e) {
        if (m_origem.registrarErro) {
            m_origem.registrarErro(QString::fromUtf8(e.what()));
        }
    }
    HabilitarBotoes(true);
}

// The period is checked before anything is fetched.
void TFRFRelTerm::Buscar(std::function<void(TTabelaRemota)> seguinte) {
    HabilitarBotoes(false);
    // The reading-type group is hidden for readings, so a humidity choice left over from a chart
    // is reset before the request is built.
    if (Tipo() == TipoRelatorio::Leituras) {
        m_temperatura->setChecked(true);
    }
    // An invalid period shows the translated message and re-enables the buttons here, since no
    // Proteger surrounds this step.
    if (const auto erro = PedidoRelatorio::VerificarPeriodo(aamInicio->date(), aamFinal->date())) {
        Erro(UntIdioma::LerMensagemIdioma(QString::fromUtf8(erro->padrao), QLatin1String(erro->chave)));
        HabilitarBotoes(true);
        return;
    }
    // The bounds are stored so that Preparar can hand the fetch's period to the engine.
    const PedidoRelatorio::TPeriodo periodo = PedidoRelatorio::Periodo(aamInicio->date(), aamFinal->date());
    tdtIni = periodo.inicio;
    tdtFin = periodo.fim;
    PedidoRelatorio::TParametros p;
    p.separadorDecimal = m_origem.local.decimalPoint();
    p.formatoData = m_origem.padraoData;
    p.formatoHora = m_origem.formatoHora;
    // The combo index is zero-based and the request's sensor number one-based: the first name
    // gives 1, and no selection gives 0.
    p.sensor = scbSensores->currentIndex() + 1;
    p.leitura = Leitura();
    p.tipo = Tipo();
    p.inicio = aamInicio->date();
    p.fim = aamFinal->date();
    // Kept so Preparar uses the sensor that was actually fetched.
    m_sensorPedido = p.sensor;
    // Captures "seguinte" by value because it may run after Buscar has returned.
    const auto chegou = [this, seguinte](QFuture<std::optional<TTabelaRemota>> f) {
        Proteger([&] {
            // For a failed future, result() rethrows the stored exception, which Proteger then
            // handles.
            const std::optional<TTabelaRemota> tabela = f.result();
            // A missing table (client not connected) and an empty one give the same message;
            // Proteger then re-enables the buttons.
            if (!tabela || tabela->QuantidadeLinhas() == 0) {
                Erro(UntIdioma::LerMensagemIdioma(QStringLiteral("Nenhum Registro encontrado."),
                                                  QStringLiteral("cstNenhumRegistroEncontrado")));
                return;
            }
            // The buttons are enabled before "seguinte", so they stay usable while the preview or
            // designer is open.
            HabilitarBotoes(true);
            seguinte(*tabela);
        });
    };
    // The default is a ready future holding nullopt, so without an origin function the user gets
    // "no records".
    QFuture<std::optional<TTabelaRemota>> futuro = QtFuture::makeReadyFuture(std::optional<TTabelaRemota>());
    if (m_origem.abrirRelatorio) {
        try {
            futuro = m_origem.abrirRelatorio(p);
        } catch (...) {
            futuro = QtFuture::makeExceptionalFuture<std::optional<TTabelaRemota>>(std::current_exception());
        }
    }
    // A ready future is handled at once, so "seguinte" runs before Buscar returns.
    if (futuro.isFinished()) {
        chegou(futuro);
    } else {
        // The continuation runs in the window's context once the rows arrive.
        futuro.then(this, chegou);  // the buttons stay disabled until the rows come
    }
}

// Builds the engine from a freshly loaded layout, the fetched rows and a request assembled from
// the origin's settings.
void TFRFRelTerm::Preparar(std::function<void(std::unique_ptr<TMotorRelatorio>)> seguinte) {
    Buscar([this, seguinte](const TTabelaRemota& tabela) {
        // The file name depends on kind and reading; BuscaRelatorio chooses between the client
        // folder and the executable's folder.
        const QString arquivo = BuscaRelatorio::CaminhoLayout(
            tstArquivoTemp, m_origem.pastaExecutavel, VariaveisRelatorio::ArquivoLayout(Tipo(), Leitura()));
        TMotorRelatorio::TPedido pedido;
        pedido.tipo = Tipo();
        pedido.leitura = Leitura();
        // Period and sensor come from the fetch, while kind and reading are read from the radios
        // again at this point.
        pedido.inicio = tdtIni;
        pedido.fim = tdtFin;
        pedido.sensor = m_sensorPedido;
        pedido.padraoData = m_origem.padraoData;
        pedido.padraoHora = VariaveisRelatorio::ComSegundos(m_origem.padraoHora);
        pedido.local = m_origem.local;
        pedido.intervaloGravacaoS = m_origem.intervaloGravacaoS;
        pedido.usuario = VariaveisRelatorio::UsuarioSistema();
        pedido.versao = UntControleVersao::VersaoArquivo();
        // Anything thrown while loading or building the engine reaches the Proteger around the
        // fetch's continuation.
        seguinte(std::make_unique<TMotorRelatorio>(LeitorLayout::Carregar(arquivo), tabela, pedido));
    });
}

// The actions capture the preview and engine by reference; this holds because the preview runs
// modally inside Visualizar's callback, where both are alive.
void TFRFRelTerm::AdicionarSaidas(TPreviaRelatorio& previa, TMotorRelatorio& motor) {
    QToolBar* barra = previa.Barra();
    barra->addSeparator();
    // Passing the preview as context ties each action's handler to the preview's lifetime.
    QAction* imprimir = barra->addAction(QStringLiteral("Imprimir"), &previa, [this, &previa, &motor] {
        Proteger([&] {
            QPrinter impressora(QPrinter::HighResolution);
            // The test hook replaces the print dialog; otherwise cancelling the dialog skips
            // printing.
            if (m_prepararImpressora) {
                m_prepararImpressora(impressora);
            } else {
                QPrintDialog dialogo(&impressora, &previa);
                if (dialogo.exec() != QDialog::Accepted) {
                    return;
                }
            }
            motor.Imprimir(impressora);
        });
    });
    imprimir->setObjectName(QStringLiteral("actImprimir"));
    // "gravar" is a plain function pointer, so the captureless lambdas below convert to it and
    // only the engine call differs between formats.
    const auto exportar = [this, barra, &previa, &motor](const char* nome, const QString& texto,
                                                         const QString& filtro,
                                                         void (*gravar)(TMotorRelatorio&, const QString&)) {
        barra
            ->addAction(texto, &previa,
                        [this, &previa, &motor, filtro, gravar] {
                            Proteger([&] {
                                const QString arquivo = QFileDialog::getSaveFileName(
                                    &previa, QStringLiteral("Exportar"), tstArquivoTemp, filtro);
                                // An empty path means the save dialog was cancelled.
                                if (!arquivo.isEmpty()) {
                                    gravar(motor, arquivo);
                                }
                            });
                        })
            ->setObjectName(QLatin1String(nome));
    };
    exportar("actExportarPdf", QStringLiteral("PDF"), QStringLiteral("PDF (*.pdf)"),
             [](TMotorRelatorio& m, const QString& a) { m.ExportarPdf(a); });
    exportar("actExportarCsv", QStringLiteral("CSV"), QStringLiteral("CSV (*.csv)"),
             [](TMotorRelatorio& m, const QString& a) { m.ExportarCsv(a); });
    exportar("actExportarTexto", QStringLiteral("Texto"), QStringLiteral("Texto (*.txt)"),
             [](TMotorRelatorio& m, const QString& a) { m.ExportarTexto(a); });
}

// The engine is the callback's parameter and the preview a local, so the preview is destroyed
// first and never outlives the engine it shows.
void TFRFRelTerm::Visualizar() {
    Preparar([this](std::unique_ptr<TMotorRelatorio> motor) {
        TPreviaRelatorio previa(*motor, this);
        previa.setWindowTitle(m_origem.titulo);
        previa.Paginas()->DefinirRegistroErro(m_origem.registrarErro);
        AdicionarSaidas(previa, *motor);
        // Tests get the dialog instead of a blocking exec().
        if (m_exibirPrevia) {
            m_exibirPrevia(previa);
        } else {
            previa.exec();
        }
    });
}

// Prints without a dialog, on the default printer unless the test hook set one up.
void TFRFRelTerm::Executar() {
    Preparar([this](std::unique_ptr<TMotorRelatorio> motor) {
        QPrinter impressora(QPrinter::HighResolution);
        if (m_prepararImpressora) {
            m_prepararImpressora(impressora);
        }
        // The invalid-printer exception derives from std::exception, so Proteger logs it without a
        // message box.
        if (!impressora.isValid()) {
            throw std::runtime_error("Nenhuma impressora padrão disponível");
        }
        motor->Imprimir(impressora);
    });
}

// The rows are fetched and the engine built here too, so the designer opens on real data.
void TFRFRelTerm::Designer() {
    Preparar([this](std::unique_ptr<TMotorRelatorio> motor) {
        const QString arquivo = BuscaRelatorio::CaminhoLayout(
            tstArquivoTemp, m_origem.pastaExecutavel, VariaveisRelatorio::ArquivoLayout(Tipo(), Leitura()));
        // The designer is given the client-folder path with the layout's file name, whichever
        // folder the layout was read from.
        TDesignerLayout designer(*motor, tstArquivoTemp + QFileInfo(arquivo).fileName(), this);
        if (m_exibirPrevia) {
            m_exibirPrevia(designer);
        } else {
            designer.exec();
        }
    });
}

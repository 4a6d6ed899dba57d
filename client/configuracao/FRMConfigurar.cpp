/*
 * Builds the configuration dialog's window. The constructor creates the sensor model and the
 * e-mail and SMS recipient lists with their row checks. MontarJanela then builds the Sensores,
 * Alertas and Opções tabs, whose page functions create the controls. Controls tied to a
 * configuration key come from the presentation table through Criar and are recorded in m_porChave
 * under that key. Refusals from the model, the grid delegate and the recipient pages all reach
 * Erro. User actions run inside Proteger.
 */
#include "FRMConfigurar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextCursor>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "DelegadoSensores.h"
#include "DentroDaTela.h"
#include "ListaDestinatarios.h"
#include "ModeloSensores.h"
#include "PaginaDestinatarios.h"
#include "RegrasEdicao.h"
#include "SpinRegra.h"
#include "TextosPadrao.h"
#include "UntIdioma.h"
#include "ValoresConfigurar.h"

using TextosPadrao::Texto;

namespace {

// Decodes a UTF-8 literal, used for captions and notes that contain accented letters.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The same mask the sensor grid's address editor uses, so the dialog's address fields all take
// text in one shape.
const QString kMascaraIp = QStringLiteral("000.000.000.000; ");

// Picture of the search buttons and of the "Testar" cells: a magnifying glass.
QIcon Lupa() {
    // A 16×16 transparent pixmap holding a 2-pixel ring from (2,2) to (10,10) and a handle from
    // (9,9) to (14,14).
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 70, 127), 2));
    g.drawEllipse(QRectF(2, 2, 8, 8));
    g.drawLine(QPointF(9, 9), QPointF(14, 14));
    return QIcon(p);
}

// Paints the "Testar" column as a white cell with the lens centred. It ignores the model's data,
// so the cell never shows text.
class TDelegadoTestar : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* g, const QStyleOptionViewItem& o, const QModelIndex&) const override {
        g->fillRect(o.rect, Qt::white);
        Lupa().paint(g, o.rect, Qt::AlignCenter);
    }
};

}  // namespace

TFRMConfigurar::TFRMConfigurar(TSessaoServico& sessao, const QString& titulo, QWidget* pai)
    : QDialog(pai), m_sessao(sessao), m_titulo(titulo) {
    setObjectName(QStringLiteral("FRMConfigurar"));
    // The model must exist before MontarJanela runs, because PaginaSensores gives it to the table
    // view and to the delegate.
    m_sensores = std::make_unique<TModeloSensores>();
    m_sensores->DefinirLocal(QLocale());
    m_sensores->DefinirAoRecusar([this](const RegrasEdicao::TRecusa& r) { Erro(r); });
    // Columns are NomeConta, dsPara and Nivel. The row check runs ChecarLinhaEmail first and
    // returns its key, then checks the account name, then the destination address. The first
    // refusal found is the one returned.
    m_emails = std::make_unique<TListaDestinatarios>(
        QStringList{QStringLiteral("NomeConta"), QStringLiteral("dsPara"), QStringLiteral("Nivel")},
        RegrasEdicao::ChecarInsercaoEmail, [](const QStringList& c) -> RegrasEdicao::TRecusa {
            if (const char* chave = RegrasEdicao::ChecarLinhaEmail(c.value(0), c.value(1))) {
                return chave;
            }
            if (RegrasEdicao::TRecusa r =
                    RegrasEdicao::ChecarTexto(c.value(0), QStringLiteral("Nome da conta"))) {
                return r;
            }
            return RegrasEdicao::ChecarTexto(c.value(1), QStringLiteral("e-mail de destino"));
        });
    // Columns are NomeConta, nrDDD, Telefone1 and Nivel. ChecarLinhaSms receives column 0, then
    // column 2 (Telefone1), then column 1 (nrDDD), in that order.
    m_sms = std::make_unique<TListaDestinatarios>(
        QStringList{QStringLiteral("NomeConta"), QStringLiteral("nrDDD"), QStringLiteral("Telefone1"),
                    QStringLiteral("Nivel")},
        RegrasEdicao::ChecarInsercaoSms, [](const QStringList& c) -> RegrasEdicao::TRecusa {
            if (const char* chave = RegrasEdicao::ChecarLinhaSms(c.value(0), c.value(2), c.value(1))) {
                return chave;
            }
            return RegrasEdicao::ChecarTexto(c.value(0), QStringLiteral("Nome da conta"));
        });
    MontarJanela();
    // Runs after MontarJanela, once every widget it may refer to exists.
    LigarRegras();

    // Opening: first sub-pages, caption, language file, lists, controls.
    pgcEmail->setCurrentIndex(0);
    pgcSms->setCurrentIndex(0);
    pgcAlertas->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    setWindowTitle(m_titulo + QStringLiteral(" - Configurações"));
    // The language file is applied only when one is in use; otherwise the captions stay as built.
    if (UntIdioma::IdiomaEmUso()) {
        UntIdioma::AplicarIdioma({this});
    }
    Proteger([this] {
        CarregarListas();
        CarregarControles();
    });
    m_sensores->ControlarValidacaoTelaSensor(true);
    GuardarCarregados();
    // A wheel turned over a page scrolls it, never a number box the pointer happens to pass.
    for (QAbstractSpinBox* caixa : findChildren<QAbstractSpinBox*>()) {
        caixa->setFocusPolicy(Qt::StrongFocus);
        caixa->installEventFilter(this);
    }
}

TFRMConfigurar::~TFRMConfigurar() = default;

void TFRMConfigurar::MontarJanela() {
    // The tab order is Sensores, Alertas, Opções; each page function also stores its own tab
    // widgets in members that the constructor resets to their first page.
    auto* coluna = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(PaginaSensores(), QStringLiteral("Sensores"));
    PageControl1->addTab(PaginaAlertas(), QStringLiteral("Alertas"));
    PageControl1->addTab(PaginaOpcoes(), U("Opções"));
    coluna->addWidget(PageControl1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // autoDefault is off, so pressing Enter in a field does not trigger Ok, Cancelar or Aplicar.
    const auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QPushButton(U(texto), this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        botoes->addWidget(b);
        return b;
    };
    abnOk = botao("abnOk", "Ok");
    abnCancelar = botao("abnCancelar", "Cancelar");
    abnAplicar = botao("abnAplicar", "Aplicar");
    coluna->addLayout(botoes);
    connect(abnOk, &QPushButton::clicked, this, &TFRMConfigurar::Ok);
    connect(abnCancelar, &QPushButton::clicked, this, &TFRMConfigurar::Cancelar);
    connect(abnAplicar, &QPushButton::clicked, this, &TFRMConfigurar::Aplicar);

    // Ticking every 250 ms keeps the clock's seconds at most a quarter second behind. Each tick
    // also sets StaticText1 back to its standard text.
    m_relogio = new QTimer(this);
    m_relogio->setInterval(250);
    connect(m_relogio, &QTimer::timeout, this, [this] {
        sbtAtualizarHorario->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        StaticText1->setText(Texto("cstAtualizarHorario"));
    });
    m_relogio->start();
    resize(840, 540);
}

void TFRMConfigurar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs after the base class so the dialog already has its size when it is moved.
    DentroDaTela(*this);  // centred over the main window, a large font scale would push the title off screen
}

namespace {

// A key-backed control made from its row of the presentation table.
QWidget* NovoControle(const ValoresConfigurar::TControle& c, QWidget* pai) {
    using ValoresConfigurar::Tipo;
    // SimNao and Lista both become combo boxes filled from Itens. Numero becomes a TSpinRegra with
    // the row's range and wrapping. Texto becomes a plain line edit, and Ip becomes a masked line
    // edit.
    QWidget* w = nullptr;
    switch (c.tipo) {
        case Tipo::SimNao:
        case Tipo::Lista: {
            auto* b = new QComboBox(pai);
            b->addItems(ValoresConfigurar::Itens(c));
            b->setMinimumWidth(140);
            b->setMaximumWidth(220);
            w = b;
            break;
        }
        case Tipo::Numero: {
            auto* s = new TSpinRegra(pai);
            s->setRange(c.minimo, c.maximo);
            s->setWrapping(c.circular);
            s->setMinimumWidth(90);
            s->setMaximumWidth(120);
            w = s;
            break;
        }
        case Tipo::Texto:
            w = new QLineEdit(pai);
            break;
        case Tipo::Ip: {
            auto* e = new QLineEdit(pai);
            e->setInputMask(kMascaraIp);
            e->setMaximumWidth(160);
            w = e;
            break;
        }
    }
    // The object name comes from the table's objeto field, not from the key.
    w->setObjectName(QLatin1String(c.objeto));
    return w;
}

}  // namespace

namespace {

template <typename W>
W* Criar(QHash<QString, QWidget*>& porChave, const char* chave, QWidget* pai) {
    // Looks up the row for chave, creates its control, and records it in porChave under that key.
    // dynamic_cast returns null when W does not match the created type, for example
    // Criar<QComboBox> on a Numero row.
    const auto* c = ValoresConfigurar::Controle(chave);
    QWidget* w = NovoControle(*c, pai);
    porChave.insert(QLatin1String(chave), w);
    return dynamic_cast<W*>(w);
}

QLabel* Nota(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    // Word wrap lets long notes fit the form's width instead of widening the page.
    l->setWordWrap(true);
    return l;
}

// A row of the form: a caption, the control, and an optional text after it.
void Linha(QFormLayout* f, const char* rotulo, QWidget* w, const char* depois = nullptr) {
    // Without trailing text the row is caption plus control. With it, control and text share a
    // horizontal layout whose stretch keeps both to the left.
    if (!depois) {
        f->addRow(QString::fromUtf8(rotulo), w);
        return;
    }
    auto* h = new QHBoxLayout;
    h->addWidget(w);
    h->addWidget(new QLabel(QString::fromUtf8(depois)));
    h->addStretch();
    f->addRow(QString::fromUtf8(rotulo), h);
}

}  // namespace

QWidget* TFRMConfigurar::PaginaSensores() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("tabSensores"));
    auto* coluna = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Quantidade de sensores:"), p));
    // qtde keeps the TSpinRegra type so SomenteSetas can be called; sedQtdeTermo is the same
    // object. The range is 1 to 25 sensors.
    auto* qtde = new TSpinRegra(p);
    sedQtdeTermo = qtde;
    sedQtdeTermo->setObjectName(QStringLiteral("sedQtdeTermo"));
    sedQtdeTermo->setRange(1, 25);
    qtde->SomenteSetas(true);
    topo->addWidget(sedQtdeTermo);
    topo->addStretch();
    StaticText1 = new QLabel(Texto("cstAtualizarHorario"), p);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    topo->addWidget(StaticText1);
    sbtAtualizarHorario = new QToolButton(p);
    sbtAtualizarHorario->setObjectName(QStringLiteral("sbtAtualizarHorario"));
    // Set now so the button is not blank before the clock's first tick.
    sbtAtualizarHorario->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    sbtAtualizarHorario->setMinimumWidth(80);
    topo->addWidget(sbtAtualizarHorario);
    coluna->addLayout(topo);

    DDBNomeSensores = new QTableView(p);
    DDBNomeSensores->setObjectName(QStringLiteral("DDBNomeSensores"));
    DDBNomeSensores->setModel(m_sensores.get());
    DDBNomeSensores->verticalHeader()->setVisible(false);
    DDBNomeSensores->verticalHeader()->setDefaultSectionSize(22);
    DDBNomeSensores->setSelectionBehavior(QAbstractItemView::SelectItems);
    DDBNomeSensores->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing over a selected cell start editing it directly.
    DDBNomeSensores->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    // Both delegates are parented to the view, which deletes them. The Testar column's delegate
    // replaces the general one for that column only.
    DDBNomeSensores->setItemDelegate(new TDelegadoSensores(
        *m_sensores, [this](const RegrasEdicao::TRecusa& r) { Erro(r); }, DDBNomeSensores));
    DDBNomeSensores->setItemDelegateForColumn(TModeloSensores::kTestar, new TDelegadoTestar(DDBNomeSensores));
    // Eleven widths, one per column in order. The loop reads kColunas entries, so the array and
    // kColunas must agree.
    const int larguras[] = {70, 52, 130, 62, 62, 62, 62, 120, 50, 52, 72};
    for (int c = 0; c < TModeloSensores::kColunas; ++c) {
        DDBNomeSensores->setColumnWidth(c, larguras[c]);
    }
    // The port column stays in the model but is not shown.
    DDBNomeSensores->setColumnHidden(TModeloSensores::kPorta, true);
    coluna->addWidget(DDBNomeSensores, 1);

    connect(sedQtdeTermo, &QSpinBox::valueChanged, this, [this](int n) {
        // Changes that arrive while m_carregando is set are ignored, so loading a count into the
        // box does not run MudarQuantidade.
        if (!m_carregando) {
            Proteger([&] { MudarQuantidade(n); });
        }
    });
    connect(sbtAtualizarHorario, &QToolButton::clicked, this,
            [this] { Proteger([this] { AtualizarHorario(); }); });
    // Every click, in any column, goes to ProcurarSensor with the clicked index.
    connect(DDBNomeSensores, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Proteger([&] { ProcurarSensor(i); }); });
    return p;
}

QWidget* TFRMConfigurar::PaginaAlertas() {
    // Created without a parent; addTab in MontarJanela gives it one.
    pgcAlertas = new QTabWidget;
    pgcAlertas->setObjectName(QStringLiteral("pgcAlertas"));
    pgcAlertas->addTab(PaginaEmail(), QStringLiteral("e-mail"));
    pgcAlertas->addTab(PaginaPopup(), QStringLiteral("Pop-Up"));
    pgcAlertas->addTab(PaginaSms(), QStringLiteral("SMS"));
    pgcAlertas->addTab(PaginaDiscador(), QStringLiteral("Discador"));
    pgcAlertas->addTab(PaginaModulo(), QStringLiteral("Modulo Remoto"));
    return pgcAlertas;
}

QWidget* TFRMConfigurar::PaginaEmail() {
    auto& m = m_porChave;
    pgcEmail = new QTabWidget;
    pgcEmail->setObjectName(QStringLiteral("pgcEmail"));

    auto* opcoes = new QWidget;
    opcoes->setObjectName(QStringLiteral("tabEmailOpcoes"));
    auto* f = new QFormLayout(opcoes);
    Linha(f, "Notificar e-mail:", Criar<QComboBox>(m, "NOTIFICAREMAIL", opcoes));
    // Reading and saving find this box through m_porChave under TEMPOREEMAIL; the local pointer is
    // only used to set arrow-only stepping.
    auto* reenviar = Criar<TSpinRegra>(m, "TEMPOREEMAIL", opcoes);
    reenviar->SomenteSetas(true);
    Linha(f, "Reenviar e-mail (minutos):", reenviar);
    Linha(f, "Tentar de novo o e-mail que falhou por:", Criar<TSpinRegra>(m, "EMAILRETENTATIVAHORAS", opcoes),
          "horas (0: não tenta de novo)");
    Linha(f, "Alertar sensor sem leitura após:", Criar<TSpinRegra>(m, "ALERTASEMLEITURAMIN", opcoes),
          "minutos (0: desligado)");
    Linha(f, "Escalonar alarme sem reconhecimento após:", Criar<TSpinRegra>(m, "ESCALONAMENTOMIN", opcoes),
          "minutos (0: desligado)");
    Linha(f, "Graus por extenso:", Criar<QComboBox>(m, "GRAUTEMPEXTENSO", opcoes));
    Linha(f, "Mensagem padrão:", Criar<QComboBox>(m, "MENSAGEMPADRAO", opcoes));
    SemMensemail = new QPlainTextEdit(opcoes);
    SemMensemail->setObjectName(QStringLiteral("SemMensemail"));
    Linha(f, "Mensagem para e-mail:", SemMensemail);
    pgcEmail->addTab(opcoes, U("Opções"));

    tabEmailOrigem = new QWidget;
    tabEmailOrigem->setObjectName(QStringLiteral("tabEmailOrigem"));
    auto* fo = new QFormLayout(tabEmailOrigem);
    Linha(fo, "Servidor padrão smtp:", Criar<QLineEdit>(m, "SMTPSERVER", tabEmailOrigem));
    auto* porta = Criar<QLineEdit>(m, "SMTPPORTA", tabEmailOrigem);
    // Accepts only digits and commas, and the empty string, since the pattern uses *.
    porta->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), porta));
    porta->setMaximumWidth(90);
    Linha(fo, "Porta smtp:", porta);
    Linha(fo, "e-mail de origem:", Criar<QLineEdit>(m, "EMAILDEPAD", tabEmailOrigem));
    Linha(fo, "Modo SSL:", Criar<QComboBox>(m, "AUTSSL", tabEmailOrigem));
    Linha(fo, "Tipo servidor:", Criar<QComboBox>(m, "TIPOSERVIDOREMAIL", tabEmailOrigem));
    Linha(fo, "Autenticar envio de e-mail:", Criar<QComboBox>(m, "AUTSERVIDOREMAIL", tabEmailOrigem));
    Linha(fo, "Usuário e-mail de origem:", Criar<QLineEdit>(m, "EMAILDEPADUSUARIO", tabEmailOrigem));
    auto* senha = Criar<QLineEdit>(m, "EMAILDEPADSENHA", tabEmailOrigem);
    senha->setEchoMode(QLineEdit::Password);
    Linha(fo, "Senha e-mail de origem:", senha);
    abnLimparCampos = new QPushButton(QStringLiteral("Limpar campos"), tabEmailOrigem);
    abnLimparCampos->setObjectName(QStringLiteral("abnLimparCampos"));
    abnLimparCampos->setAutoDefault(false);
    fo->addRow(QString(), abnLimparCampos);
    pgcEmail->addTab(tabEmailOrigem, QStringLiteral("e-mail de origem"));
    // Blanks the server, port and origin address, sets SSL to Desligado, the server type to Normal
    // and authentication to No, then calls RegraAutenticacao(true). The user name and password are
    // left as they are.
    connect(abnLimparCampos, &QPushButton::clicked, this, [this] {
        for (const char* k : {"SMTPSERVER", "SMTPPORTA", "EMAILDEPAD"}) {
            Mostrar(k, QString());
        }
        Mostrar("AUTSSL", QStringLiteral("Desligado"));
        Mostrar("TIPOSERVIDOREMAIL", QStringLiteral("Normal"));
        Mostrar("AUTSERVIDOREMAIL", ValoresConfigurar::Nao());
        RegraAutenticacao(true);
    });

    // Each field is given as object name, caption and maximum length.
    m_paginaEmails = new TPaginaDestinatarios(
        *m_emails, "Email", {{"DBEConta", "Nome da conta:", 30}, {"DBEPara", "e-mail de destino:", 50}},
        U("* É permitido o cadastro de até 10 contas de destino de e-mail."),
        [this](const RegrasEdicao::TRecusa& r) { Erro(r); });
    tabEmailDestino = m_paginaEmails;
    tabEmailDestino->setObjectName(QStringLiteral("tabEmailDestino"));
    pgcEmail->addTab(tabEmailDestino, QStringLiteral("e-mail de destino"));
    // After a recipient is saved with e-mail notification switched off, the user is told that no
    // e-mail will be sent until it is on.
    connect(m_paginaEmails, &TPaginaDestinatarios::Salvou, this, [this] {
        if (Valor("NOTIFICAREMAIL") == ValoresConfigurar::Nao()) {
            UntIdioma::ExibirMensagem(Texto("cstNotificacaoEmailMensagem"), m_titulo,
                                      UntIdioma::TipoMensagem::Informacao, {Texto("cstOk")}, QMessageBox::Ok);
        }
    });
    connect(m_paginaEmails, &TPaginaDestinatarios::Testar, this,
            [this] { Proteger([this] { TestarEmail(); }); });
    return pgcEmail;
}

QWidget* TFRMConfigurar::PaginaPopup() {
    auto& m = m_porChave;
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("tabPopup"));
    auto* f = new QFormLayout(p);
    Linha(f, "Abrir janela pop-up:", Criar<QComboBox>(m, "JANELAPOPUP", p));
    Linha(f, "Ativar beep do Windows:", Criar<QComboBox>(m, "BEEPJANELAPOPUP", p));
    Linha(f, "Tocar o beep por:", Criar<QSpinBox>(m, "TEMPOBEEPJANELAPOPUP", p), "minutos(s).");
    Linha(f, "Abrir novamente após:", Criar<QSpinBox>(m, "TEMPOREABRIRANELAPOPUP", p), "minutos(s).");
    f->addRow(Nota(U("O beep é o som de aviso padrão do sistema."), p));
    return p;
}

QWidget* TFRMConfigurar::PaginaSms() {
    auto& m = m_porChave;
    pgcSms = new QTabWidget;
    pgcSms->setObjectName(QStringLiteral("pgcSms"));

    auto* opcoes = new QWidget;
    opcoes->setObjectName(QStringLiteral("tabSmsOpcoes"));
    auto* f = new QFormLayout(opcoes);
    Linha(f, "Notificar SMS:", Criar<QComboBox>(m, "NOTIFICARSMS", opcoes));
    auto* reenviar = Criar<TSpinRegra>(m, "TEMPORESMS", opcoes);
    reenviar->SomenteSetas(true);
    // The rule returns false for a downward step taken at 2 or below; upward steps always pass.
    // For example, stepping 3 to 2 passes, but 2 to 1 is refused.
    reenviar->DefinirRegra([reenviar](int, int passos) { return !(passos < 0 && reenviar->value() <= 2); });
    Linha(f, "Reenviar SMS (minutos):", reenviar);
    scbProvedorSms = new QComboBox(opcoes);
    scbProvedorSms->setObjectName(QStringLiteral("scbProvedorSms"));
    scbProvedorSms->setMaximumWidth(260);
    Linha(f, "Provedor de SMS:", scbProvedorSms);
    Linha(f, "Usuário SMS:", Criar<QLineEdit>(m, "SMSUSUARIO", opcoes));
    auto* senha = Criar<QLineEdit>(m, "SMSSENHA", opcoes);
    senha->setEchoMode(QLineEdit::Password);
    Linha(f, "Senha SMS:", senha);
    f->addRow(
        Nota(QStringLiteral("Alerta! Ha sensor(es) com temperatura e/ou umidade fora da faixa. Verifique."),
             opcoes));
    SemMensSms = new QPlainTextEdit(opcoes);
    SemMensSms->setObjectName(QStringLiteral("SemMensSms"));
    SemMensSms->setMaximumHeight(60);
    Linha(f, "Mensagem Adicional para SMS:", SemMensSms);
    f->addRow(Nota(U("Obs: a mensagem para SMS não admite acentuação nem caracteres especiais."), opcoes));
    pgcSms->addTab(opcoes, U("Opções"));
    // On each edit, drops every character CaractereSmsRecusado refuses and cuts the text to 40
    // characters. The signal blocker stops setPlainText from running this handler again. The
    // cursor moves back by the number of characters removed: if one refused character is typed at
    // position 5 in a 5-character text, the cursor was at 6 and goes back to 5.
    connect(SemMensSms, &QPlainTextEdit::textChanged, this, [this] {
        const QString antes = SemMensSms->toPlainText();
        QString depois;
        for (const QChar c : antes) {
            if (!ValoresConfigurar::CaractereSmsRecusado(c)) {
                depois += c;
            }
        }
        depois.truncate(40);
        if (depois != antes) {
            const QSignalBlocker b(SemMensSms);
            int pos = SemMensSms->textCursor().position() - static_cast<int>(antes.size() - depois.size());
            SemMensSms->setPlainText(depois);
            QTextCursor cursor = SemMensSms->textCursor();
            cursor.setPosition(std::clamp(pos, 0, static_cast<int>(depois.size())));
            SemMensSms->setTextCursor(cursor);
        }
    });

    auto* destino = new QWidget;
    tabDestinoSms = destino;
    destino->setObjectName(QStringLiteral("tabDestinoSms"));
    auto* cd = new QVBoxLayout(destino);
    // Fields are account name (30), DDD (2) and mobile number (12); the last two carry the extra
    // true flag.
    m_paginaSms = new TPaginaDestinatarios(
        *m_sms, "Sms",
        {{"DBEContaSMS", "Nome da conta:", 30},
         {"DBENRDDD", "DDD:", 2, true},
         {"DBETelSMS", "Número celular:", 12, true}},
        U("* É permitido o cadastro de até 3 contas de destino de SMS."),
        [this](const RegrasEdicao::TRecusa& r) { Erro(r); }, destino);
    cd->addWidget(m_paginaSms, 1);
    auto* saldo = new QHBoxLayout;
    saldo->addWidget(new QLabel(QStringLiteral("Saldo SMS:"), destino));
    slaSaldoSmsStatus = new QLabel(destino);
    slaSaldoSmsStatus->setObjectName(QStringLiteral("slaSaldoSmsStatus"));
    saldo->addWidget(slaSaldoSmsStatus);
    saldo->addStretch();
    cd->addLayout(saldo);
    pgcSms->addTab(destino, QStringLiteral("Destino SMS"));
    // Same notice as the e-mail page, given when SMS notification is off.
    connect(m_paginaSms, &TPaginaDestinatarios::Salvou, this, [this] {
        if (Valor("NOTIFICARSMS") == ValoresConfigurar::Nao()) {
            UntIdioma::ExibirMensagem(Texto("cstNotificacaoSmsMensagem"), m_titulo,
                                      UntIdioma::TipoMensagem::Informacao, {Texto("cstOk")}, QMessageBox::Ok);
        }
    });
    connect(m_paginaSms, &TPaginaDestinatarios::Testar, this, [this] { Proteger([this] { TestarSms(); }); });

    tabSaldoBaixo = new QWidget;
    tabSaldoBaixo->setObjectName(QStringLiteral("tabSaldoBaixo"));
    auto* fs = new QFormLayout(tabSaldoBaixo);
    auto* limite1 = Criar<TSpinRegra>(m, "SMSLIMITECREDITO1", tabSaldoBaixo);
    auto* limite2 = Criar<TSpinRegra>(m, "SMSLIMITECREDITO2", tabSaldoBaixo);
    for (TSpinRegra* s : {limite1, limite2}) {
        s->SomenteSetas(true);
        s->setGroupSeparatorShown(true);
    }
    // Each limit's rule reads the other box's current value at step time, so neither box can step
    // past the other. The captured pointers stay valid because both boxes are children of
    // tabSaldoBaixo.
    limite1->DefinirRegra([limite2](int novo, int) {
        return ValoresConfigurar::PassoLimite1Permitido(novo, limite2->value());
    });
    limite2->DefinirRegra([limite1](int novo, int) {
        return ValoresConfigurar::PassoLimite2Permitido(novo, limite1->value());
    });
    Linha(fs, "Saldo para alerta 1 (créditos):", limite1);
    Linha(fs, "Saldo para alerta 2 (créditos):", limite2);
    fs->addRow(Nota(U("- O Saldo para alerta 1 possui um ajuste  mínino de 20 créditos."), tabSaldoBaixo));
    fs->addRow(Nota(U("- O Saldo para alerta 2 possui um ajuste  mínino de 10 créditos."), tabSaldoBaixo));
    fs->addRow(
        Nota(U("- A diferença mínima entre \"Saldo para alerta 1\" e o \"Saldo para alerta 2\" é de 10 "
               "créditos."),
             tabSaldoBaixo));
    pgcSms->addTab(tabSaldoBaixo, QStringLiteral("Alerta de saldo baixo"));
    return pgcSms;
}

QWidget* TFRMConfigurar::PaginaDiscador() {
    auto& m = m_porChave;
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("tabDiscador"));
    auto* f = new QFormLayout(p);
    Linha(f, "Acionar Discador:", Criar<QComboBox>(m, "ACIONARDIS", p));
    // Created and recorded in m_porChave under QTDEACIONARDIS, but hidden, so code that goes
    // through the map still finds it.
    auto* qtde = Criar<QSpinBox>(m, "QTDEACIONARDIS", p);
    qtde->setVisible(false);
    scbTipoComDiscador = new QComboBox(p);
    scbTipoComDiscador->setObjectName(QStringLiteral("scbTipoComDiscador"));
    scbTipoComDiscador->addItems({QStringLiteral("SERIAL"), QStringLiteral("TCP/IP")});
    // Hidden, with fixed items SERIAL and TCP/IP.
    scbTipoComDiscador->setVisible(false);
    Linha(f, "Ip Discador:", Criar<QLineEdit>(m, "IPDISCADOR", p));
    // A port field that is disabled and hidden; it is not tied to a key through Criar.
    sedPortaDiscador = new QLineEdit(p);
    sedPortaDiscador->setObjectName(QStringLiteral("sedPortaDiscador"));
    sedPortaDiscador->setEnabled(false);
    sedPortaDiscador->setVisible(false);
    // The search button shows only the lens, with no text; Label48 beside it is left empty here.
    abnProcurarDiscador = new QPushButton(Lupa(), QString(), p);
    abnProcurarDiscador->setObjectName(QStringLiteral("abnProcurarDiscador"));
    abnProcurarDiscador->setAutoDefault(false);
    Label48 = new QLabel(p);
    Label48->setObjectName(QStringLiteral("Label48"));
    Label48->setMinimumWidth(60);
    auto* h = new QHBoxLayout;
    h->addWidget(abnProcurarDiscador);
    h->addWidget(Label48);
    h->addStretch();
    f->addRow(QStringLiteral("Localizar Discador:"), h);
    connect(abnProcurarDiscador, &QPushButton::clicked, this,
            [this] { Proteger([this] { ProcurarDiscador(); }); });
    return p;
}

QWidget* TFRMConfigurar::PaginaModulo() {
    auto& m = m_porChave;
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("tabModuloRemoto"));
    auto* f = new QFormLayout(p);
    Linha(f, "Modulo Remoto:", Criar<QComboBox>(m, "ACIONARMODULOREMOTO", p));
    Linha(f, "Ip Modulo Remoto:", Criar<QLineEdit>(m, "IPMODULOREMOTO", p));
    abnProcurarModuloRemoto = new QPushButton(Lupa(), QString(), p);
    abnProcurarModuloRemoto->setObjectName(QStringLiteral("abnProcurarModuloRemoto"));
    abnProcurarModuloRemoto->setAutoDefault(false);
    Label68 = new QLabel(p);
    Label68->setObjectName(QStringLiteral("Label68"));
    Label68->setMinimumWidth(60);
    auto* h = new QHBoxLayout;
    h->addWidget(abnProcurarModuloRemoto);
    h->addWidget(Label68);
    h->addStretch();
    f->addRow(QStringLiteral("Localizar Modulo Remoto:"), h);
    // k[20] is the last character of each key, '1' or '2', and picks the caption. Each input's
    // text is limited to 20 characters.
    for (const char* k : {"MODULOREMOTOENTRADA01", "MODULOREMOTOENTRADA02"}) {
        auto* e = Criar<QLineEdit>(m, k, p);
        e->setMaxLength(20);
        Linha(f, k[20] == '1' ? "Entrada 01:" : "Entrada 02:", e);
    }
    connect(abnProcurarModuloRemoto, &QPushButton::clicked, this,
            [this] { Proteger([this] { ProcurarModulo(); }); });
    return p;
}

QWidget* TFRMConfigurar::PaginaOpcoes() {
    auto& m = m_porChave;
    pgcOpcoes = new QTabWidget;
    pgcOpcoes->setObjectName(QStringLiteral("pgcOpcoes"));

    auto* www = new QWidget;
    www->setObjectName(QStringLiteral("tabServidorWww"));
    auto* fw = new QFormLayout(www);
    Linha(fw, "Ativar servidor web:", Criar<QComboBox>(m, "SERVIDORWWW", www));
    // The web server port is a plain QSpinBox whose range comes from the table row for
    // PORTASERVWWW.
    auto* porta = Criar<QSpinBox>(m, "PORTASERVWWW", www);
    Linha(fw, "Porta servidor web:", porta);
    Linha(fw, "Utilizar usuário e senha:", Criar<QComboBox>(m, "AUTSERVIDORWWW", www));
    lblwwwUsu = new QLabel(U("Usuário:"), www);
    lblwwwUsu->setObjectName(QStringLiteral("lblwwwUsu"));
    fw->addRow(lblwwwUsu, Criar<QLineEdit>(m, "WWWUSUARIO", www));
    lblwwwSenha = new QLabel(QStringLiteral("Senha:"), www);
    lblwwwSenha->setObjectName(QStringLiteral("lblwwwSenha"));
    auto* senha = Criar<QLineEdit>(m, "WWWSENHA", www);
    senha->setEchoMode(QLineEdit::Password);
    fw->addRow(lblwwwSenha, senha);
    pgcOpcoes->addTab(www, QStringLiteral("Servidor www"));
    porta->installEventFilter(this);

    auto* banco = new QWidget;
    banco->setObjectName(QStringLiteral("tabBancoDados"));
    auto* fb = new QFormLayout(banco);
    auto* tempo = Criar<TSpinRegra>(m, "TEMPO", banco);
    tempo->SomenteSetas(true);
    Linha(fb, "Registrar leituras a cada", tempo, "minutos no banco de dados.");
    pgcOpcoes->addTab(banco, QStringLiteral("Banco de dados"));

    auto* hora = new QWidget;
    hora->setObjectName(QStringLiteral("tabFormatoHora"));
    auto* fh = new QFormLayout(hora);
    Linha(fh, "Utilizar Formato:", Criar<QComboBox>(m, "HORAMINUTOPADRAO", hora));
    pgcOpcoes->addTab(hora, QStringLiteral("Formato de hora"));

    auto* txt = new QWidget;
    txt->setObjectName(QStringLiteral("tabGravacaoTxt"));
    auto* ft = new QFormLayout(txt);
    Linha(ft, "Gravar medidas em arquivo texto:", Criar<QComboBox>(m, "LOGTEMPTXT", txt));
    // Builds a read-only path box, so the path changes only through the "..." button, plus that
    // button, stored through the reference parameter. A click calls EscolherPasta with the box and
    // the file name.
    const auto pasta = [&](const char* chave, const char* rotulo, QPushButton*& botao, const char* nomeBotao,
                           const char* arquivo) {
        auto* caixa = Criar<QLineEdit>(m, chave, txt);
        caixa->setReadOnly(true);
        caixa->setMinimumWidth(300);
        botao = new QPushButton(QStringLiteral("..."), txt);
        botao->setObjectName(QLatin1String(nomeBotao));
        botao->setAutoDefault(false);
        botao->setMaximumWidth(32);
        auto* h = new QHBoxLayout;
        h->addWidget(caixa, 1);
        h->addWidget(botao);
        ft->addRow(U(rotulo), h);
        connect(botao, &QPushButton::clicked, this,
                [this, caixa, arquivo] { Proteger([&] { EscolherPasta(caixa, QLatin1String(arquivo)); }); });
    };
    // Temperatures go with BitBtn2 and Temperatura.txt; humidities with BitBtn1 and Umidade.txt.
    pasta("SALVAREM", "Temperaturas serão salvas em:", BitBtn2, "BitBtn2", "Temperatura.txt");
    pasta("SALVAREMUMIDADE", "Umidades serão salvas em:", BitBtn1, "BitBtn1", "Umidade.txt");
    pgcOpcoes->addTab(txt, U("Gravação txt"));

    auto* umidade = new QWidget;
    umidade->setObjectName(QStringLiteral("tabUmidadeRelativa"));
    auto* fu = new QFormLayout(umidade);
    // The humidity alert is a single combo box under its own tab.
    Linha(fu, "Alertar umidade relativa:", Criar<QComboBox>(m, "ALERTARUMIDADE", umidade));
    pgcOpcoes->addTab(umidade, QStringLiteral("Umidade relativa"));
    return pgcOpcoes;
}

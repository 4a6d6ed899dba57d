/*
 * Runs the layout designer dialog. It copies the engine's layout into m_layout, shows that copy in
 * form fields, a band list, a field table, chart fields and a CSV column table, and writes each
 * widget change straight back into m_layout. The Mostrar* methods fill widgets from m_layout with
 * m_carregando set, so the change handlers ignore the signals those fills raise; the Ler* methods
 * read the widgets back. Band and report edits restart a 400 ms single-shot timer, and its timeout
 * builds an engine over m_layout and paginates it into the preview. Salvar turns m_layout into XML
 * and replaces the file through QSaveFile.
 */
#include "DesignerLayout.h"

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "DesenhoRelatorio.h"
#include "EscritorLayout.h"
#include "MotorRelatorio.h"
#include "PaginasRelatorio.h"
#include "UntIdioma.h"

using namespace LayoutRelatorio;

namespace {

// Column indexes of the field table; kColunas is the column count passed to the table, so it must
// stay last.
enum Coluna { kTexto, kLargura, kAlinhamento, kTamanho, kNegrito, kColunas };
// Column indexes of the CSV table; kColunasCsv is the column count and must stay last.
enum ColunaCsv { kCsvTitulo, kCsvTexto, kColunasCsv };

// Every band kind the designer offers. MostrarBandas lists in m_novaBanda, in this order, those
// kinds the layout lacks.
constexpr TipoBanda kTiposBanda[] = {TipoBanda::CabecalhoPagina,  TipoBanda::Titulo,
                                     TipoBanda::CabecalhoColunas, TipoBanda::Detalhe,
                                     TipoBanda::Resumo,           TipoBanda::CabecalhoExcursoes,
                                     TipoBanda::Excursao,         TipoBanda::CabecalhoLacunas,
                                     TipoBanda::Lacuna,           TipoBanda::RodapePagina};

// A field's row keeps the index of the field it shows (what the table does not edit, such as its name
// and font family, stays with it when rows above are removed); a new row has none.
constexpr int kPapelOrigem = Qt::UserRole;

QPushButton* Botao(const char* nome, const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Spin boxes show one decimal place. The range passed in bounds what can be typed, e.g. 4–72 for
// the report font size.
QDoubleSpinBox* Numero(double minimo, double maximo, QWidget* pai) {
    auto* s = new QDoubleSpinBox(pai);
    s->setRange(minimo, maximo);
    s->setDecimals(1);
    return s;
}

// Produces the same three words that LerBanda parses back. Any value other than Centro or Direita
// shows as esquerda.
QString TextoAlinhamento(Alinhamento a) {
    return a == Alinhamento::Centro    ? QStringLiteral("centro")
           : a == Alinhamento::Direita ? QStringLiteral("direita")
                                       : QStringLiteral("esquerda");
}

}  // namespace

// Edits a copy of the engine's layout, so the engine's own layout is untouched. Widgets are built
// and connected first, then filled while m_carregando guards the handlers. The first band is
// selected, and the preview is drawn at once rather than after the timer.
TDesignerLayout::TDesignerLayout(const TMotorRelatorio& motor, QString arquivo, QWidget* pai)
    : QDialog(pai), m_motor(motor), m_arquivo(std::move(arquivo)), m_layout(motor.Layout()) {
    setObjectName(QStringLiteral("FRFDesigner"));
    setWindowTitle(QStringLiteral("Designer - ") + m_arquivo);
    MontarJanela();
    MostrarRelatorio();
    MostrarBandas(0);
    MostrarCsv();
    AtualizarPrevia();
}

// m_desenhoPrevia is destroyed with the members, before the QDialog base deletes the preview
// widget. Detaching it here means the widget never holds a pointer to a freed drawing.
TDesignerLayout::~TDesignerLayout() {
    m_previa->DefinirDesenho(nullptr);
}

void TDesignerLayout::MontarJanela() {
    auto* raiz = new QVBoxLayout(this);
    auto* divisor = new QSplitter(this);
    raiz->addWidget(divisor, 1);
    auto* edicao = new QWidget(divisor);
    auto* coluna = new QVBoxLayout(edicao);

    auto* relatorio = new QGroupBox(QString::fromUtf8("Relatório"), edicao);
    auto* fr = new QFormLayout(relatorio);
    m_titulo = new QLineEdit(relatorio);
    m_orientacao = new QComboBox(relatorio);
    // Index 0 is portrait and 1 is landscape; MostrarRelatorio and LerRelatorio depend on this
    // order.
    m_orientacao->addItems({QStringLiteral("retrato"), QStringLiteral("paisagem")});
    m_margem = Numero(0, 60, relatorio);
    m_familia = new QLineEdit(relatorio);
    m_tamanho = Numero(4, 72, relatorio);
    fr->addRow(QString::fromUtf8("Título:"), m_titulo);
    fr->addRow(QString::fromUtf8("Orientação:"), m_orientacao);
    fr->addRow(QStringLiteral("Margem (mm):"), m_margem);
    fr->addRow(QStringLiteral("Fonte:"), m_familia);
    fr->addRow(QStringLiteral("Tamanho:"), m_tamanho);
    coluna->addWidget(relatorio);

    m_bandas = new QListWidget(edicao);
    m_bandas->setObjectName(QStringLiteral("lstBandas"));
    m_bandas->setMaximumHeight(110);
    coluna->addWidget(m_bandas);
    auto* botoesBandas = new QHBoxLayout;
    m_novaBanda = new QComboBox(edicao);
    m_novaBanda->setObjectName(QStringLiteral("cbxNovaBanda"));
    auto* incluirBanda = Botao("btnIncluirBanda", QStringLiteral("Incluir banda"), edicao);
    auto* excluirBanda = Botao("btnExcluirBanda", QStringLiteral("Excluir banda"), edicao);
    botoesBandas->addWidget(m_novaBanda, 1);
    botoesBandas->addWidget(incluirBanda);
    botoesBandas->addWidget(excluirBanda);
    coluna->addLayout(botoesBandas);

    auto* banda = m_banda = new QGroupBox(QStringLiteral("Banda"), edicao);
    auto* fb = new QFormLayout(banda);
    // Band height is 1–280 mm. LerBanda also uses it as the ceiling for the chart height.
    m_altura = Numero(1, 280, banda);
    m_crescer = new QCheckBox(QStringLiteral("cresce com o texto"), banda);
    m_linha = new QCheckBox(QStringLiteral("linha embaixo"), banda);
    fb->addRow(QStringLiteral("Altura (mm):"), m_altura);
    fb->addRow(m_crescer);
    fb->addRow(m_linha);
    m_campos = new QTableWidget(0, kColunas, banda);
    m_campos->setObjectName(QStringLiteral("tabCampos"));
    m_campos->setHorizontalHeaderLabels({QStringLiteral("Texto"), QStringLiteral("Largura"),
                                         QStringLiteral("Alinhamento"), QStringLiteral("Tamanho"),
                                         QStringLiteral("Negrito")});
    m_campos->horizontalHeader()->setSectionResizeMode(kTexto, QHeaderView::Stretch);
    fb->addRow(m_campos);
    auto* botoes = new QHBoxLayout;
    auto* incluir = Botao("btnIncluirCampo", QStringLiteral("Incluir campo"), banda);
    auto* excluir = Botao("btnExcluirCampo", QStringLiteral("Excluir campo"), banda);
    botoes->addWidget(incluir);
    botoes->addWidget(excluir);
    fb->addRow(botoes);
    coluna->addWidget(banda);

    auto* grafico = new QGroupBox(QString::fromUtf8("Gráfico"), edicao);
    auto* fg = new QFormLayout(grafico);
    m_graficoTitulo = new QLineEdit(grafico);
    m_graficoEixo = new QLineEdit(grafico);
    m_graficoCor = new QLineEdit(grafico);
    m_graficoLimites = new QCheckBox(QStringLiteral("linhas dos limites"), grafico);
    m_graficoAltura = Numero(20, 280, grafico);
    fg->addRow(QString::fromUtf8("Título:"), m_graficoTitulo);
    fg->addRow(QStringLiteral("Eixo:"), m_graficoEixo);
    fg->addRow(QStringLiteral("Cor:"), m_graficoCor);
    fg->addRow(m_graficoLimites);
    fg->addRow(QStringLiteral("Altura (mm):"), m_graficoAltura);
    coluna->addWidget(grafico);

    auto* csv = new QGroupBox(QStringLiteral("Colunas do CSV (nenhuma: todos os campos)"), edicao);
    auto* fc = new QVBoxLayout(csv);
    m_csv = new QTableWidget(0, kColunasCsv, csv);
    m_csv->setObjectName(QStringLiteral("tabCsv"));
    m_csv->setHorizontalHeaderLabels({QString::fromUtf8("Título"), QStringLiteral("Texto")});
    m_csv->horizontalHeader()->setSectionResizeMode(kCsvTexto, QHeaderView::Stretch);
    m_csv->setMaximumHeight(150);
    fc->addWidget(m_csv);
    auto* botoesCsv = new QHBoxLayout;
    auto* incluirColuna = Botao("btnIncluirColuna", QStringLiteral("Incluir coluna"), csv);
    auto* excluirColuna = Botao("btnExcluirColuna", QStringLiteral("Excluir coluna"), csv);
    botoesCsv->addWidget(incluirColuna);
    botoesCsv->addWidget(excluirColuna);
    fc->addLayout(botoesCsv);
    coluna->addWidget(csv);

    // The preview is the splitter's second widget. A stretch factor of 1 on index 1 gives it any
    // width the window gains.
    m_previa = new TPaginasRelatorio(divisor);
    m_previa->setObjectName(QStringLiteral("prvPrevia"));
    divisor->setStretchFactor(1, 1);

    auto* fim = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    raiz->addWidget(fim);
    connect(fim, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Save is wired to clicked rather than accepted, so saving leaves the dialog open. A write
    // failure is shown as an error message instead of escaping the slot.
    connect(fim->button(QDialogButtonBox::Save), &QPushButton::clicked, this, [this] {
        try {
            Salvar();
        } catch (const std::exception& e) {
            UntIdioma::ExibirMensagem(
                QString::fromUtf8(e.what()), windowTitle(), UntIdioma::TipoMensagem::Erro,
                {UntIdioma::LerMensagemIdioma(QStringLiteral("OK"), QStringLiteral("cstOk"))},
                QMessageBox::Ok);
        }
    });

    // Debounces the preview. Alterado restarts this timer, so a burst of edits, such as typing a
    // title, repaginates once, 400 ms after the last change.
    m_atraso = new QTimer(this);
    m_atraso->setSingleShot(true);
    m_atraso->setInterval(400);
    connect(m_atraso, &QTimer::timeout, this, &TDesignerLayout::AtualizarPrevia);

    // Both handlers skip while m_carregando is set. Filling widgets from m_layout therefore
    // neither writes half-filled widgets back nor schedules a preview.
    const auto relatorioAlterado = [this] {
        if (!m_carregando) {
            LerRelatorio();
            Alterado();
        }
    };
    const auto bandaAlterada = [this] {
        if (!m_carregando) {
            LerBanda();
            Alterado();
        }
    };
    connect(m_titulo, &QLineEdit::textChanged, this, relatorioAlterado);
    connect(m_orientacao, &QComboBox::currentIndexChanged, this, relatorioAlterado);
    connect(m_margem, &QDoubleSpinBox::valueChanged, this, relatorioAlterado);
    connect(m_familia, &QLineEdit::textChanged, this, relatorioAlterado);
    connect(m_tamanho, &QDoubleSpinBox::valueChanged, this, relatorioAlterado);
    // Selecting another band loads it into the band group. MostrarBandas blocks this signal while
    // it rebuilds the list, then calls MostrarBanda itself.
    connect(m_bandas, &QListWidget::currentRowChanged, this, [this] { MostrarBanda(); });
    for (QDoubleSpinBox* s : {m_altura, m_graficoAltura}) {
        connect(s, &QDoubleSpinBox::valueChanged, this, bandaAlterada);
    }
    for (QCheckBox* c : {m_crescer, m_linha, m_graficoLimites}) {
        connect(c, &QCheckBox::toggled, this, bandaAlterada);
    }
    for (QLineEdit* e : {m_graficoTitulo, m_graficoEixo, m_graficoCor}) {
        connect(e, &QLineEdit::textChanged, this, bandaAlterada);
    }
    // Every cell edit rebuilds the whole field list of the current band from the table.
    connect(m_campos, &QTableWidget::cellChanged, this, bandaAlterada);
    // A new row has no items and no origin, so LerBanda turns it into a default field with empty
    // text.
    connect(incluir, &QPushButton::clicked, this, [this, bandaAlterada] {
        m_campos->insertRow(m_campos->rowCount());
        bandaAlterada();
    });
    // Removing a row leaves the other rows' origins in place, so each remaining row still picks up
    // its own field. For example, with fields 0, 1 and 2 and row 1 removed, the rows carry origins
    // 0 and 2.
    connect(excluir, &QPushButton::clicked, this, [this, bandaAlterada] {
        if (m_campos->currentRow() >= 0) {
            m_campos->removeRow(m_campos->currentRow());
            bandaAlterada();
        }
    });
    connect(incluirBanda, &QPushButton::clicked, this, &TDesignerLayout::IncluirBanda);
    connect(excluirBanda, &QPushButton::clicked, this, &TDesignerLayout::ExcluirBanda);
    // CSV edits only update m_layout.colunasCsv. Unlike band and report edits, they do not restart
    // the preview timer.
    const auto csvAlterado = [this] {
        if (!m_carregando) {
            LerCsv();
        }
    };
    connect(m_csv, &QTableWidget::cellChanged, this, csvAlterado);
    connect(incluirColuna, &QPushButton::clicked, this, [this, csvAlterado] {
        m_csv->insertRow(m_csv->rowCount());
        // Makes the new, empty row current, so Excluir coluna acts on it.
        m_csv->setCurrentCell(m_csv->rowCount() - 1, kCsvTitulo);
        csvAlterado();
    });
    connect(excluirColuna, &QPushButton::clicked, this, [this, csvAlterado] {
        if (m_csv->currentRow() >= 0) {
            m_csv->removeRow(m_csv->currentRow());
            csvAlterado();
        }
    });
    resize(1100, 720);
}

void TDesignerLayout::MostrarRelatorio() {
    m_carregando = true;
    m_titulo->setText(m_layout.titulo);
    m_orientacao->setCurrentIndex(m_layout.paisagem ? 1 : 0);
    m_margem->setValue(m_layout.margem);
    m_familia->setText(m_layout.fonte.familia);
    m_tamanho->setValue(m_layout.fonte.tamanho);
    m_carregando = false;
}

// The list is rebuilt from m_layout.bandas in order, so its row index is also the band's index.
// Returns null when nothing is selected (-1) or the row is out of range.
TBanda* TDesignerLayout::BandaAtual() {
    const int i = m_bandas->currentRow();
    return i >= 0 && i < m_layout.bandas.size() ? &m_layout.bandas[i] : nullptr;
}

void TDesignerLayout::MostrarBandas(int atual) {
    {
        // Signals are blocked so that clearing and refilling the list does not call MostrarBanda
        // mid-rebuild; it runs once at the end.
        const QSignalBlocker bloqueio(m_bandas);
        m_bandas->clear();
        for (const TBanda& b : m_layout.bandas) {
            m_bandas->addItem(NomeTipoBanda(b.tipo));
        }
        // With no bands this gives -1 and nothing is selected. An index past the end falls back to
        // the last band.
        m_bandas->setCurrentRow(std::min(atual, static_cast<int>(m_layout.bandas.size()) - 1));
    }
    m_novaBanda->clear();
    for (TipoBanda tipo : kTiposBanda) {
        // Only kinds the layout lacks are offered, so through this dialog a layout gains at most
        // one band of each kind.
        if (!m_layout.Banda(tipo)) {
            m_novaBanda->addItem(NomeTipoBanda(tipo), static_cast<int>(tipo));
        }
    }
    MostrarBanda();
}

void TDesignerLayout::IncluirBanda() {
    // The index is -1 when every kind is already present and the combo is empty.
    if (m_novaBanda->currentIndex() < 0) {
        return;
    }
    TBanda nova;
    nova.tipo = static_cast<TipoBanda>(m_novaBanda->currentData().toInt());
    // Kept in the order the bands are drawn, so the saved file reads from top to bottom.
    qsizetype onde = 0;
    // Skips bands whose kind compares below the new one and inserts before the first that does
    // not. For example, with kinds A < C present, B goes at index 1.
    while (onde < m_layout.bandas.size() && m_layout.bandas[onde].tipo < nova.tipo) {
        ++onde;
    }
    m_layout.bandas.insert(onde, nova);
    MostrarBandas(static_cast<int>(onde));
    Alterado();
}

void TDesignerLayout::ExcluirBanda() {
    const int i = m_bandas->currentRow();
    if (i < 0 || i >= m_layout.bandas.size()) {
        return;
    }
    m_layout.bandas.removeAt(i);
    // Selects the band before the removed one, or the first. If the list is now empty,
    // MostrarBandas clamps this to -1.
    MostrarBandas(std::max(0, i - 1));
    Alterado();
}

void TDesignerLayout::MostrarBanda() {
    const TBanda* b = BandaAtual();
    // With no band, the group is disabled and the table emptied. The chart widgets sit outside the
    // group, so they are disabled separately below.
    m_banda->setEnabled(b != nullptr);
    m_carregando = true;
    if (!b) {
        m_campos->setRowCount(0);
        for (QWidget* w : std::initializer_list<QWidget*>{m_graficoTitulo, m_graficoEixo, m_graficoCor,
                                                          m_graficoLimites, m_graficoAltura}) {
            w->setEnabled(false);
        }
        m_carregando = false;
        return;
    }
    m_altura->setValue(b->altura);
    m_crescer->setChecked(b->crescer);
    m_linha->setChecked(b->linhaInferior);
    m_campos->setRowCount(static_cast<int>(b->campos.size()));
    for (int r = 0; r < b->campos.size(); ++r) {
        const TCampo& c = b->campos[r];
        auto* texto = new QTableWidgetItem(c.texto);
        // The row remembers which field it came from, so LerBanda can keep the properties the
        // table does not show.
        texto->setData(kPapelOrigem, r);
        m_campos->setItem(r, kTexto, texto);
        m_campos->setItem(r, kLargura, new QTableWidgetItem(QString::number(c.largura)));
        m_campos->setItem(r, kAlinhamento, new QTableWidgetItem(TextoAlinhamento(c.alinhamento)));
        // An empty size cell means the field has no size of its own: either no font, or a size of
        // 0 or less.
        m_campos->setItem(
            r, kTamanho,
            new QTableWidgetItem(c.fonte && c.fonte->tamanho > 0 ? QString::number(c.fonte->tamanho)
                                                                 : QString()));
        m_campos->setItem(
            r, kNegrito,
            new QTableWidgetItem(c.fonte && c.fonte->negrito.value_or(false) ? QStringLiteral("sim")
                                                                             : QString()));
    }
    // The chart widgets are enabled only for a band that already has a chart; no control here adds
    // or removes one.
    const bool temGrafico = b->grafico.has_value();
    for (QWidget* w : std::initializer_list<QWidget*>{m_graficoTitulo, m_graficoEixo, m_graficoCor,
                                                      m_graficoLimites, m_graficoAltura}) {
        w->setEnabled(temGrafico);
    }
    if (temGrafico) {
        m_graficoTitulo->setText(b->grafico->titulo);
        m_graficoEixo->setText(b->grafico->eixo);
        m_graficoCor->setText(b->grafico->cor.name());
        m_graficoLimites->setChecked(b->grafico->mostrarLimites);
        m_graficoAltura->setValue(b->grafico->altura);
    }
    m_carregando = false;
}

void TDesignerLayout::LerRelatorio() {
    m_layout.titulo = m_titulo->text();
    m_layout.paisagem = m_orientacao->currentIndex() == 1;
    m_layout.margem = m_margem->value();
    m_layout.fonte.familia = m_familia->text();
    m_layout.fonte.tamanho = m_tamanho->value();
}

void TDesignerLayout::LerBanda() {
    TBanda* b = BandaAtual();
    if (!b) {
        return;
    }
    b->altura = m_altura->value();
    b->crescer = m_crescer->isChecked();
    b->linhaInferior = m_linha->isChecked();
    const auto texto = [this](int r, int c) {
        const QTableWidgetItem* i = m_campos->item(r, c);
        return i ? i->text().trimmed() : QString();
    };
    QList<TCampo> campos;
    for (int r = 0; r < m_campos->rowCount(); ++r) {
        const QTableWidgetItem* item = m_campos->item(r, kTexto);
        const QVariant origem = item ? item->data(kPapelOrigem) : QVariant();
        const int o = origem.isValid() ? origem.toInt() : -1;
        // Starts from the field the row came from, so its name, frame, font family and italic
        // survive. Rows without a valid origin start from a default field.
        TCampo c = o >= 0 && o < b->campos.size() ? b->campos[o] : TCampo{};
        c.texto = item ? item->text() : QString();
        // Widths that do not parse, or are negative, become 0.
        c.largura = std::max(0.0, texto(r, kLargura).toDouble());
        const QString a = texto(r, kAlinhamento);
        // Alignment text that is not direita or centro falls back to Esquerda.
        c.alinhamento = a == QLatin1String("direita")  ? Alinhamento::Direita
                        : a == QLatin1String("centro") ? Alinhamento::Centro
                                                       : Alinhamento::Esquerda;
        const double tamanho = texto(r, kTamanho).toDouble();
        const bool negrito = texto(r, kNegrito) == QLatin1String("sim");
        // A font entry is created only when a size or bold is given, or one existed already. Sizes
        // outside 4–72 are stored as 0, which EscritorLayout omits. Bold is always set explicitly
        // once a font exists. For example, a blank size with sim gives size 0 and bold true.
        if (tamanho > 0 || negrito || c.fonte) {
            TFonte f = c.fonte.value_or(TFonte{});
            f.tamanho = tamanho >= 4 && tamanho <= 72 ? tamanho : 0;
            f.negrito = negrito;
            c.fonte = f;
        }
        campos.append(c);
    }
    b->campos = campos;
    // The rows now show the fields in their new places.
    const QSignalBlocker bloqueio(m_campos);
    // Row r now holds field r, so each origin is reset to its row. A row without a text item gets
    // one to carry it. Signals are blocked because setItem and setData would otherwise fire
    // cellChanged and re-enter LerBanda.
    for (int r = 0; r < m_campos->rowCount(); ++r) {
        if (!m_campos->item(r, kTexto)) {
            m_campos->setItem(r, kTexto, new QTableWidgetItem);
        }
        m_campos->item(r, kTexto)->setData(kPapelOrigem, r);
    }
    if (b->grafico) {
        b->grafico->titulo = m_graficoTitulo->text();
        b->grafico->eixo = m_graficoEixo->text();
        // Colour text that QColor cannot parse keeps the previous colour. The line edit is not
        // rewritten, so the typed text stays visible.
        const QColor cor = QColor::fromString(m_graficoCor->text());
        if (cor.isValid()) {
            b->grafico->cor = cor;
        }
        b->grafico->mostrarLimites = m_graficoLimites->isChecked();
        // The chart may not be taller than its band. With a 40 mm band and 60 in the spin box, 40
        // is stored while the spin box still shows 60.
        b->grafico->altura = std::min(m_graficoAltura->value(), b->altura);
    }
}

void TDesignerLayout::MostrarCsv() {
    m_carregando = true;
    // Fills one row per column. m_carregando stops the cellChanged signals from these calls from
    // running LerCsv.
    m_csv->setRowCount(static_cast<int>(m_layout.colunasCsv.size()));
    for (int r = 0; r < m_layout.colunasCsv.size(); ++r) {
        m_csv->setItem(r, kCsvTitulo, new QTableWidgetItem(m_layout.colunasCsv[r].titulo));
        m_csv->setItem(r, kCsvTexto, new QTableWidgetItem(m_layout.colunasCsv[r].texto));
    }
    m_carregando = false;
}

// Every row becomes a column, including blank rows. A missing cell gives an empty title or text.
void TDesignerLayout::LerCsv() {
    QList<TColunaCsv> colunas;
    for (int r = 0; r < m_csv->rowCount(); ++r) {
        const QTableWidgetItem* titulo = m_csv->item(r, kCsvTitulo);
        const QTableWidgetItem* texto = m_csv->item(r, kCsvTexto);
        colunas.append({titulo ? titulo->text() : QString(), texto ? texto->text() : QString()});
    }
    m_layout.colunasCsv = colunas;
}

void TDesignerLayout::Alterado() {
    m_atraso->start();
}

void TDesignerLayout::AtualizarPrevia() {
    // Stopping the timer lets a direct call cancel a pending redraw.
    m_atraso->stop();
    // The page on show is read before the drawing is dropped, and is passed back to IrParaPagina
    // once the new drawing is set.
    const int pagina = m_previa->PaginaAtual();
    // The widget is detached first, and the drawing is freed before the engine is replaced.
    // TDesenhoRelatorio keeps references to a layout and data that must outlive it. If building or
    // paginating throws, the preview stays detached and empty.
    m_previa->DefinirDesenho(nullptr);
    m_desenhoPrevia.reset();
    try {
        m_motorPrevia = std::make_unique<TMotorRelatorio>(m_motor.ComLayout(m_layout));
        m_desenhoPrevia = m_motorPrevia->Paginar();
        m_previa->DefinirDesenho(m_desenhoPrevia.get());
        m_previa->IrParaPagina(pagina);
    } catch (const std::exception&) {
        // A half-edited layout that cannot be laid out leaves the preview empty until the next change.
    }
}

void TDesignerLayout::Salvar() {
    // QSaveFile writes to a temporary file and replaces m_arquivo only on commit. A failed open, a
    // short write or a failed commit leaves the old file as it was, and the throw carries the
    // file's error text.
    QSaveFile f(m_arquivo);
    const QByteArray xml = EscritorLayout::Escrever(m_layout);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) {
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(m_arquivo, f.errorString()).toStdString());
    }
}

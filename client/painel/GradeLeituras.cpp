/*
 * Shows one TModeloGrade in two QTableViews, each built by NovaVista to show one inclusive range
 * of columns and hide the rest. Both views share one QItemSelectionModel, so a row selected in
 * either is selected in both. Their vertical scroll bars drive each other, and only the right one
 * is shown. AjustarLarguras sets minimum widths from font metrics at construction and again
 * whenever the model's header data changes, and an unnamed delegate restyles each cell from the
 * model's EstadoRole value.
 */
#include "GradeLeituras.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ModeloGrade.h"

namespace {

// Draws a cell by its state: the alert colour for a value out of range, grey italics for a missing
// reading, grey on grey for the service lost.
class TDelegadoGrade : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    // The base class fills the option from the model first, so each case only overrides colours
    // and font. Normal, or a role value that matches no case, keeps the default look.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        switch (static_cast<TModeloGrade::Estado>(indice.data(TModeloGrade::EstadoRole).toInt())) {
            case TModeloGrade::Estado::ForaDaFaixa:
                opcao->backgroundBrush = QColor(0xff, 0xd6, 0xd6);
                opcao->palette.setColor(QPalette::Text, QColor(0xb0, 0x00, 0x00));
                // Highlight is set as well, so a selected out-of-range row keeps its alert colours
                // instead of the style's selection colours.
                opcao->palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xe0, 0xe0));
                opcao->palette.setColor(QPalette::Highlight, QColor(0xb0, 0x00, 0x00));
                opcao->font.setBold(true);
                break;
            case TModeloGrade::Estado::SemLeitura:
                opcao->palette.setColor(QPalette::Text, QColor(0x70, 0x70, 0x70));
                opcao->font.setItalic(true);
                break;
            case TModeloGrade::Estado::SemConexao:
                opcao->backgroundBrush = QColor(0xe4, 0xe4, 0xe4);
                opcao->palette.setColor(QPalette::Text, QColor(0x90, 0x90, 0x90));
                opcao->palette.setColor(QPalette::Highlight, QColor(0xa8, 0xa8, 0xa8));
                break;
            case TModeloGrade::Estado::Normal:
                break;
        }
    }
};

}  // namespace

TGradeLeituras::TGradeLeituras(TModeloGrade& modelo, QWidget* pai)
    : QWidget(pai), m_modelo(modelo), m_selecao(new QItemSelectionModel(&modelo, this)) {
    setObjectName(QStringLiteral("pnlGrades"));
    asgTemperatura = NovaVista("asgTemperatura", TModeloGrade::kSensor, TModeloGrade::kUmidade);
    asgTempCompl = NovaVista("asgTempCompl", TModeloGrade::kTempMin, TModeloGrade::kUmidMax);
    // One vertical scroll: the right grid's bar moves both.
    asgTemperatura->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    asgTempCompl->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The two connections form a loop that stops at once, because QScrollBar::setValue emits
    // valueChanged only when the value really changes.
    connect(asgTempCompl->verticalScrollBar(), &QScrollBar::valueChanged, asgTemperatura->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(asgTemperatura->verticalScrollBar(), &QScrollBar::valueChanged, asgTempCompl->verticalScrollBar(),
            &QScrollBar::setValue);
    // Sensor 7's name stays beside sensor 7's limits: the header row of the two grids is one height.
    asgTempCompl->horizontalHeader()->setMinimumHeight(
        asgTemperatura->horizontalHeader()->sizeHint().height());
    // A changed title can widen the minimum column, so widths are computed again; the call below
    // is made only once both views exist.
    connect(&m_modelo, &QAbstractItemModel::headerDataChanged, this, &TGradeLeituras::AjustarLarguras);
    AjustarLarguras();
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(6);
    // Stretch factors 390 and 264 split any width beyond both minimums between the grids in that
    // ratio.
    linha->addWidget(asgTemperatura, 390);
    linha->addWidget(asgTempCompl, 264);
}

// Each view gets the shared model and selection model, shows only columns primeira to ultima
// inclusive, and selects one whole row with no editing. The delegate is parented to the view.
QTableView* TGradeLeituras::NovaVista(const char* nome, int primeira, int ultima) {
    auto* v = new QTableView(this);
    v->setObjectName(QLatin1String(nome));
    v->setModel(&m_modelo);
    v->setSelectionModel(m_selecao);
    v->setItemDelegate(new TDelegadoGrade(v));
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setWordWrap(false);
    v->verticalHeader()->setVisible(false);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font height plus 8 pixels gives both grids the same row pitch, so
    // one per-item scroll value means the same row in each.
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    for (int c = 0; c < TModeloGrade::kColunas; ++c) {
        v->setColumnHidden(c, c < primeira || c > ultima);
    }
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return v;
}

// Every column at least as wide as its title and a value ("-88.8°C"), the grid at least as wide as its
// columns: nothing is cut, and the columns share whatever the window gives beyond that.
void TGradeLeituras::AjustarLarguras() {
    // For each view, minimo starts at the width of a sample value, rises to the widest visible
    // title, and gains 16 pixels of padding. The sensor column counts half again, in integer
    // steps: 76 gives 114, and 75 gives 112.
    for (QTableView* v : {asgTemperatura, asgTempCompl}) {
        const QFontMetrics& f = v->fontMetrics();
        int minimo = f.horizontalAdvance(QStringLiteral("-88.8°C"));
        int soma = 0;
        for (int c = 0; c < TModeloGrade::kColunas; ++c) {
            if (!v->isColumnHidden(c)) {
                minimo = std::max(minimo, v->horizontalHeader()->fontMetrics().horizontalAdvance(
                                              m_modelo.headerData(c, Qt::Horizontal).toString()));
            }
        }
        minimo += 16;
        v->horizontalHeader()->setMinimumSectionSize(minimo);
        for (int c = 0; c < TModeloGrade::kColunas; ++c) {
            soma += v->isColumnHidden(c) ? 0 : (c == TModeloGrade::kSensor ? minimo * 3 / 2 : minimo);
        }
        // The left grid's bar is always off, so it adds 0. The right grid reserves its bar's width
        // even while no bar is shown.
        const int barra = v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : v->verticalScrollBar()->sizeHint().width();
        v->setMinimumWidth(soma + barra + 2 * v->frameWidth());
    }
}

// Sets the current index through the shared selection model with Rows, so the row is selected in
// both views. Only the right view is scrolled here; the linked bars carry the left one along.
void TGradeLeituras::SelecionarLinha(int r) {
    const QModelIndex i = m_modelo.index(r, TModeloGrade::kTemperatura);
    m_selecao->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    asgTempCompl->scrollTo(m_modelo.index(r, TModeloGrade::kTempMin));
}

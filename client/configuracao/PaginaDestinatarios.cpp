/*
 * Builds one recipient page: a grid over a TListaDestinatarios, one line edit per TCampo beside
 * it, a note, and the buttons Nova, Apagar, Salvar, Testar and Cancelar. Buttons call the list's
 * methods. The list answers with EstadoMudou, on which Atualizar sets what is enabled, fills the
 * boxes from the current row and moves the grid's cursor. Cursor moves in the grid go back to the
 * list through DefinirAtual, and every refusal goes to the mostrar callback.
 */
#include "PaginaDestinatarios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "ListaDestinatarios.h"
#include "NivelDestinatario.h"

namespace {

// The level cell is edited with arrows from 1 to 3: nothing else can be typed.
class TDelegadoNivel : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The spin box is limited to kPrimeiro through kUltimo and drawn without a frame so it fits
    // the cell.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* s = new QSpinBox(pai);
        s->setObjectName(QStringLiteral("sedNivel"));
        s->setRange(NivelDestinatario::kPrimeiro, NivelDestinatario::kUltimo);
        s->setFrame(false);
        s->setAlignment(Qt::AlignCenter);
        return s;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        auto* s = static_cast<QSpinBox*>(editor);
        // Level text that Ler cannot read opens the editor at kPrimeiro.
        s->setValue(
            NivelDestinatario::Ler(i.data(Qt::EditRole).toString()).value_or(NivelDestinatario::kPrimeiro));
        s->selectAll();  // a digit typed on the cell replaces the level
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override {
        auto* s = static_cast<QSpinBox*>(editor);
        // interpretText takes digits typed but not yet committed before the value is read. The
        // model may still refuse the text through ChecarNivel, and then the cell is left
        // unchanged.
        s->interpretText();
        modelo->setData(i, QString::number(s->value()));
    }
};

}  // namespace

TPaginaDestinatarios::TPaginaDestinatarios(TListaDestinatarios& lista, const char* sufixo,
                                           const QList<TCampo>& campos, const QString& nota,
                                           std::function<void(const RegrasEdicao::TRecusa&)> mostrar,
                                           QWidget* pai)
    : QWidget(pai), m_lista(lista), m_mostrar(std::move(mostrar)) {
    const QString s = QString::fromLatin1(sufixo);
    auto* coluna = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("DBGrid") + s);
    // The grid uses the list by reference, so the list must outlive this page.
    m_grade->setModel(&m_lista);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the level column is editable (the model's flags): double click, F2 or a digit typed on it.
    m_grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // The delegate is parented to the grid and goes with it.
    m_grade->setItemDelegateForColumn(TListaDestinatarios::kColunaNivel, new TDelegadoNivel(m_grade));
    m_grade->verticalHeader()->setVisible(false);
    m_grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The level column exists only when the list's fields hold "Nivel".
    if (m_lista.columnCount() > TListaDestinatarios::kColunaNivel) {
        m_grade->horizontalHeader()->setSectionResizeMode(TListaDestinatarios::kColunaNivel,
                                                          QHeaderView::ResizeToContents);
    }
    m_grade->setMaximumWidth(260);
    linha->addWidget(m_grade);
    auto* formulario = new QFormLayout;
    for (const TCampo& c : campos) {
        auto* caixa = new QLineEdit(this);
        caixa->setObjectName(QLatin1String(c.objeto));
        caixa->setMaxLength(c.maximo);
        if (c.soDigitos) {
            // The pattern also accepts an empty text, so a digits-only box may be left blank.
            caixa->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), caixa));
        }
        formulario->addRow(QString::fromUtf8(c.rotulo), caixa);
        // Box i shows field i in Atualizar and gives field i to Salvar, so the fields in campos
        // follow the list's field order, starting with the account.
        m_caixas << caixa;
    }
    linha->addLayout(formulario, 1);
    coluna->addLayout(linha, 1);
    auto* rotuloNota = new QLabel(nota, this);
    rotuloNota->setObjectName(QStringLiteral("lblNota") + s);
    rotuloNota->setWordWrap(true);
    coluna->addWidget(rotuloNota);
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        // Object names join a fixed prefix with the page's suffix.
        b->setObjectName(QLatin1String(nome) + s);
        botoes->addWidget(b);
        return b;
    };
    m_nova = botao("abnNova", "Nova");
    m_apagar = botao("abnApagar", "Apagar");
    m_salvar = botao("abnSalvar", "Salvar");
    m_testar = botao("abnTestar", "Testar");
    m_cancelar = botao("abnCancelar", "Cancelar");
    coluna->addLayout(botoes);

    connect(m_nova, &QPushButton::clicked, this, [this] {
        // A refused insert shows its message and the page stays in browse mode. Otherwise the
        // first box gets focus for typing.
        if (const RegrasEdicao::TRecusa recusa = m_lista.Nova()) {
            m_mostrar(recusa);
            return;
        }
        m_caixas.first()->setFocus();
    });
    connect(m_apagar, &QPushButton::clicked, this, [this] { m_lista.Apagar(); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { m_lista.Cancelar(); });
    connect(m_testar, &QPushButton::clicked, this, &TPaginaDestinatarios::Testar);
    connect(&m_lista, &TListaDestinatarios::EstadoMudou, this, &TPaginaDestinatarios::Atualizar);
    // Cursor moves reach DefinirAtual, which ignores them during an insert or a row change.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { m_lista.DefinirAtual(atual.row()); });
    Atualizar();
}

void TPaginaDestinatarios::Salvar() {
    QStringList valores;
    for (QLineEdit* c : std::as_const(m_caixas)) {
        valores << c->text();
    }
    // A refusal is shown and the page stays in the insert state with the typed values. Only an
    // accepted row emits Salvou.
    if (const RegrasEdicao::TRecusa recusa = m_lista.Salvar(valores)) {
        m_mostrar(recusa);
        return;
    }
    emit Salvou();
    m_grade->setFocus();
}

void TPaginaDestinatarios::HabilitarTestar(bool sim) {
    // The block only adds to the other conditions; Atualizar recomputes the button at once.
    m_testarBloqueado = !sim;
    Atualizar();
}

void TPaginaDestinatarios::Atualizar() {
    const bool editando = m_lista.Editando();
    const bool linhas = m_lista.rowCount() > 0;
    m_nova->setEnabled(!editando);
    m_apagar->setEnabled(!editando && linhas);
    m_salvar->setEnabled(editando);
    m_cancelar->setEnabled(editando);
    // Testar needs browse mode, at least one row and no block.
    m_testar->setEnabled(!editando && linhas && !m_testarBloqueado);
    const QStringList atual = m_lista.LinhaAtual();
    for (int i = 0; i < m_caixas.size(); ++i) {
        m_caixas[i]->setEnabled(editando);
        // During an insert the boxes show the new row; value(i) gives an empty text past the row's
        // end.
        m_caixas[i]->setText(atual.value(i));
    }
    // Setting the cursor sends currentRowChanged back to DefinirAtual, which then finds the same
    // row and does nothing.
    if (m_lista.Atual() >= 0 && m_grade->currentIndex().row() != m_lista.Atual()) {
        m_grade->setCurrentIndex(m_lista.index(m_lista.Atual(), 0));
    }
}

/*
 * Builds the preview dialog. The engine's first pass runs once in the constructor, and the
 * resulting drawing is owned here and shown by a TPaginasRelatorio under a tool bar. The tool
 * bar's zoom combo box and page spin box mirror the view through its ZoomMudou and
 * PaginaAtualMudou signals, and what the user enters in them is sent back to the view.
 */
#include "PreviaRelatorio.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "DesenhoRelatorio.h"
#include "MotorRelatorio.h"
#include "PaginasRelatorio.h"

namespace {

// The icons of Qt's own print preview, when its library carries them; the action's text otherwise.
QIcon Icone(const char* nome) {
    const QString caminho = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                                .arg(QLatin1String(nome));
    // QFile::exists also checks resource paths starting with ":", so a build without these images
    // gets an empty icon.
    return QFile::exists(caminho) ? QIcon(caminho) : QIcon();
}

QAction* Acao(QToolBar* barra, const char* nome, const char* icone, const QString& texto) {
    QAction* a = barra->addAction(Icone(icone), texto);
    // The object name lets the action be found by name, and the tool tip gives the text for when
    // the button shows only its icon.
    a->setObjectName(QLatin1String(nome));
    a->setToolTip(texto);
    return a;
}

}  // namespace

TPreviaRelatorio::TPreviaRelatorio(TMotorRelatorio& motor, QWidget* pai)
    : QDialog(pai), m_desenho(motor.Paginar()) {
    setObjectName(QStringLiteral("FRFPrevia"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_barra = new QToolBar(this);
    m_paginas = new TPaginasRelatorio(this);
    layout->addWidget(m_barra);
    layout->addWidget(m_paginas, 1);
    MontarBarra();
    // Must follow MontarBarra, because DefinirDesenho can emit ZoomMudou and PaginaAtualMudou,
    // whose slots write to m_zoom and m_pagina.
    m_paginas->DefinirDesenho(m_desenho.get());
    m_total->setText(QStringLiteral(" de %1 ").arg(m_paginas->Paginas()));
    // The range is at least 1 so an empty report still has a valid range; the spin box counts
    // pages from 1.
    m_pagina->setRange(1, std::max(1, m_paginas->Paginas()));
    // The displays are set explicitly, because ZoomMudou fires only when the zoom actually
    // changes, and the page shown must respect the range just set.
    MostrarZoom(m_paginas->Zoom());
    MostrarPagina(m_paginas->PaginaAtual());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 760);
}

TPreviaRelatorio::~TPreviaRelatorio() {
    // The view holds only a raw pointer. The owned drawing is destroyed before the child view is,
    // so the view is detached first.
    m_paginas->DefinirDesenho(nullptr);
}

void TPreviaRelatorio::MontarBarra() {
    connect(Acao(m_barra, "actAjustarLargura", "fit-width", QStringLiteral("Ajustar à largura")),
            &QAction::triggered, m_paginas, &TPaginasRelatorio::AjustarLargura);
    connect(Acao(m_barra, "actAjustarPagina", "fit-page", QStringLiteral("Página inteira")),
            &QAction::triggered, m_paginas, &TPaginasRelatorio::AjustarPagina);
    m_zoom = new QComboBox(m_barra);
    m_zoom->setObjectName(QStringLiteral("cbxZoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    // Preset percentages; the combo box is editable, so any factor can be typed.
    for (int z : {12, 25, 50, 75, 100, 125, 150, 200, 400, 800}) {
        m_zoom->addItem(QStringLiteral("%1%").arg(z));
    }
    m_barra->addWidget(m_zoom);
    // Used both for picking a preset and for finishing an edit. "150%" or "150" parse to zoom 1.5;
    // text that cannot be parsed, or is not positive, is ignored. The view's actual zoom is then
    // written back, so a typed 5000% shows as 800%.
    const auto zoomEscolhido = [this] {
        QString texto = m_zoom->currentText();
        texto.remove('%');
        bool ok = false;
        const double z = texto.trimmed().toDouble(&ok);
        if (ok && z > 0) {
            m_paginas->DefinirZoom(z / 100);
        }
        MostrarZoom(m_paginas->Zoom());
    };
    connect(m_zoom, &QComboBox::activated, this, zoomEscolhido);
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, zoomEscolhido);
    connect(Acao(m_barra, "actAmpliar", "zoom-in", QStringLiteral("Ampliar")), &QAction::triggered, m_paginas,
            &TPaginasRelatorio::AmpliarZoom);
    connect(Acao(m_barra, "actReduzir", "zoom-out", QStringLiteral("Reduzir")), &QAction::triggered,
            m_paginas, &TPaginasRelatorio::ReduzirZoom);
    m_barra->addSeparator();
    connect(Acao(m_barra, "actPrimeiraPagina", "go-first", QString::fromUtf8("Primeira página")),
            &QAction::triggered, this, [this] { m_paginas->IrParaPagina(0); });
    connect(Acao(m_barra, "actPaginaAnterior", "go-previous", QString::fromUtf8("Página anterior")),
            &QAction::triggered, this, [this] { m_paginas->IrParaPagina(m_paginas->PaginaAtual() - 1); });
    m_pagina = new QSpinBox(m_barra);
    m_pagina->setObjectName(QStringLiteral("spnPagina"));
    // With keyboard tracking off, valueChanged fires only on Enter or loss of focus, not on each
    // digit typed.
    m_pagina->setKeyboardTracking(false);
    m_pagina->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pagina->setAlignment(Qt::AlignRight);
    m_barra->addWidget(m_pagina);
    m_total = new QLabel(m_barra);
    m_total->setObjectName(QStringLiteral("lblPaginas"));
    m_barra->addWidget(m_total);
    connect(m_pagina, &QSpinBox::valueChanged, this, [this](int p) {
        // Skips the jump when the value only repeats the current page, which would otherwise snap
        // the view to that page's top.
        if (p - 1 != m_paginas->PaginaAtual()) {
            m_paginas->IrParaPagina(p - 1);
        }
    });
    connect(Acao(m_barra, "actProximaPagina", "go-next", QString::fromUtf8("Próxima página")),
            &QAction::triggered, this, [this] { m_paginas->IrParaPagina(m_paginas->PaginaAtual() + 1); });
    connect(Acao(m_barra, "actUltimaPagina", "go-last", QString::fromUtf8("Última página")),
            &QAction::triggered, this, [this] { m_paginas->IrParaPagina(m_paginas->Paginas() - 1); });
    connect(m_paginas, &TPaginasRelatorio::ZoomMudou, this, &TPreviaRelatorio::MostrarZoom);
    connect(m_paginas, &TPaginasRelatorio::PaginaAtualMudou, this, &TPreviaRelatorio::MostrarPagina);
}

void TPreviaRelatorio::MostrarZoom(double zoom) {
    m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

void TPreviaRelatorio::MostrarPagina(int pagina) {
    // Blocking signals keeps this echo from calling IrParaPagina, which would pull the view to the
    // page's top while the user scrolls.
    const QSignalBlocker bloqueio(m_pagina);
    m_pagina->setValue(pagina + 1);
}

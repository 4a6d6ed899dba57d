/*
 * Builds the alert pop-up's lines and drives its beeping. SetarLinhas, or SetarTexto wrapping
 * plain lines, replaces the labels, tags each with its alarm's acknowledgement key and lets
 * Ajustar lay them out; MarcarReconhecidos later appends marks to the same labels by that key.
 * ControlarBEEP starts a repeating 5 s beep timer and a single-shot timer that stops it after the
 * given minutes. Closing stops both and emits Fechado once.
 */
#include "FRMMensAlerta.h"

#include <algorithm>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "DentroDaTela.h"
#include "ReconhecimentoAlerta.h"
#include "SomAlerta.h"
#include "UntIdioma.h"

namespace {

// The window's frame, title bar and a margin: what the screen must keep besides the client area.
constexpr int kMolduraTela = 80;

}  // namespace

TFRMMensAlerta::TFRMMensAlerta(QWidget* pai) : QDialog(pai, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FRMMensAlerta"));
    // Qt deletes the window once a close is accepted, so callers must not use the pointer after
    // Fechado.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(520, 75);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("sbxLinhas"));
    m_rolagem->setFrameShape(QFrame::NoFrame);
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Parentless until setWidget hands it to the scroll area, which then owns it.
    m_conteudo = new QWidget;
    m_conteudo->setObjectName(QStringLiteral("pnlLinhas"));
    m_rolagem->setWidget(m_conteudo);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("abnFechar"));
    m_ok->setGeometry(220, 18, 80, 25);
    m_ok->setDefault(true);
    m_reconhecer = new QPushButton(QString::fromUtf8("&Reconhecer…"), this);
    m_reconhecer->setObjectName(QStringLiteral("abnReconhecer"));
    m_reconhecer->setAutoDefault(false);
    m_reconhecer->setEnabled(false);
    m_reconhecer->resize(std::max(110, m_reconhecer->sizeHint().width()), 25);
    m_som = new TSomAlerta(this);
    m_intervalo.setObjectName(QStringLiteral("STTIntervalo"));
    // As children of the dialog the timers can be found by object name.
    m_intervalo.setParent(this);
    m_intervalo.setInterval(5000);
    m_desativar.setObjectName(QStringLiteral("STTDesativarBeep"));
    m_desativar.setParent(this);
    m_desativar.setSingleShot(true);
    connect(&m_intervalo, &QTimer::timeout, this, &TFRMMensAlerta::Beep);
    // The single-shot timer ends the beeping by stopping the repeating one.
    connect(&m_desativar, &QTimer::timeout, &m_intervalo, &QTimer::stop);
    connect(m_reconhecer, &QPushButton::clicked, this, &TFRMMensAlerta::PedidoReconhecimento);
    // Reconhecido is emitted before close(), so it always comes before Fechado.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        emit Reconhecido();
        close();
    });
    UntIdioma::AplicarIdioma({this});
}

TFRMMensAlerta::~TFRMMensAlerta() {
    m_intervalo.setParent(nullptr);
    m_desativar.setParent(nullptr);
}

void TFRMMensAlerta::SetarTexto(const QStringList& linhas) {
    QList<VerificacaoAlerta::TLinhaAlerta> alertas;
    for (const QString& l : linhas) {
        // Only the text and the Temperatura kind are set; the other fields stay empty.
        alertas.append({QString(), VerificacaoAlerta::TipoAlerta::Temperatura, l, QString()});
    }
    SetarLinhas(alertas);
}

void TFRMMensAlerta::SetarLinhas(const QList<VerificacaoAlerta::TLinhaAlerta>& linhas) {
    // m_rotulos and m_alertas are rebuilt together and stay index-aligned, which
    // MarcarReconhecidos depends on.
    qDeleteAll(m_rotulos);
    m_rotulos.clear();
    m_alertas = linhas;
    QFont negrito = font();
    negrito.setBold(true);
    negrito.setPointSize(10);
    for (int i = 0; i < linhas.size(); ++i) {
        auto* l = new QLabel(linhas[i].texto, m_conteudo);
        l->setObjectName(QStringLiteral("StaticText%1").arg(i));
        l->setFont(negrito);
        l->setProperty("sensor", linhas[i].sensor);
        l->setProperty("tipo", static_cast<int>(linhas[i].tipo));
        l->setProperty("chave", ReconhecimentoAlerta::Chave(linhas[i]));
        l->show();
        m_rotulos.append(l);
    }
    // Reconhecer is enabled only when ReconhecimentoAlerta offers options for these lines.
    m_reconhecer->setEnabled(!ReconhecimentoAlerta::Opcoes(linhas).isEmpty());
    Ajustar();
}

void TFRMMensAlerta::MarcarReconhecidos(const QHash<QString, QString>& marcas) {
    for (int i = 0; i < m_rotulos.size(); ++i) {
        const QString marca = marcas.value(m_rotulos[i]->property("chave").toString());
        // Always rebuilt from the original text, so marks never stack and an empty mark removes
        // one: mark "ok" turns "Sensor 1 alto" into "Sensor 1 alto  [ok]".
        m_rotulos[i]->setText(marca.isEmpty() ? m_alertas[i].texto
                                              : m_alertas[i].texto + QStringLiteral("  [") + marca + ']');
    }
    Ajustar();
}

// The classic layout (line i at 8 + i x (height + 5), "OK" at 22 x n + 18, height 22 x n + 75) grown with
// a larger font, and capped to the screen: the lines then scroll above "OK".
void TFRMMensAlerta::Ajustar() {
    // A line wider than the screen (a large font scale, a long acknowledgement mark) wraps.
    int larguraMaxima = 1 << 20;
    if (const QScreen* tela = screen()) {
        // Screen width less the frame allowance, both 16 px margins and a scroll bar, never below
        // 300: a 1920 px screen with a 17 px bar gives 1791.
        larguraMaxima = std::max(300, tela->availableGeometry().width() - kMolduraTela - 32 -
                                          m_rolagem->verticalScrollBar()->sizeHint().width());
    }
    int topo = 8;
    int largura = 0;
    for (QLabel* l : std::as_const(m_rotulos)) {
        // Reset first, so a label that wrapped in an earlier pass gets back its natural width.
        l->setWordWrap(false);
        l->adjustSize();
        if (l->width() > larguraMaxima) {
            l->setWordWrap(true);
            l->resize(larguraMaxima, l->heightForWidth(larguraMaxima));
        }
        l->move(16, topo);
        topo += l->height() + 5;
        largura = std::max(largura, l->width());
    }
    const int n = static_cast<int>(m_rotulos.size());
    // Never below the classic 22 px per line plus 18: three lines need at least 84.
    const int alturaLinhas = std::max(22 * n + 18, topo);
    m_conteudo->resize(largura + 32, alturaLinhas);
    const int extra = 75 - 18;  // "OK" and the margin below it
    int maximo = 1 << 20;
    if (const QScreen* tela = screen()) {
        // Screen height less the frame allowance, never below 117 (57 + 60).
        maximo = std::max(extra + 60, tela->availableGeometry().height() - kMolduraTela);
    }
    const int altura = std::min(alturaLinhas + extra, maximo);
    const int visivel = altura - extra;
    const int barra = visivel < alturaLinhas ? m_rolagem->verticalScrollBar()->sizeHint().width() : 0;
    const int botoes = m_ok->width() + 8 + m_reconhecer->width();
    // Never narrower than now, than the lines with margins and bar, or than both buttons with
    // margins.
    const int w = std::max({width(), largura + 32 + barra, botoes + 32});
    m_rolagem->setGeometry(0, 0, w, visivel);
    // Both buttons are centred as one group right under the visible lines.
    m_ok->move((w - botoes) / 2, visivel);
    m_reconhecer->move(m_ok->x() + m_ok->width() + 8, visivel);
    resize(w, altura);
    if (isVisible()) {
        DentroDaTela(*this);  // grown while open (acknowledgement marks, new lines)
    }
}

void TFRMMensAlerta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    DentroDaTela(*this);  // never above or below the screen, whatever the caller's centring did
}

void TFRMMensAlerta::ControlarBEEP(int pinTempo) {
    // 0 starts no timer, so no beep at all.
    if (pinTempo == 0) {
        return;
    }
    Beep();  // at once, then every 5 s
    m_intervalo.start();
    // Minutes to milliseconds: 2 gives 120000. A second call restarts both timers and beeps once
    // more.
    m_desativar.start(pinTempo * 60000);
}

void TFRMMensAlerta::Beep() {
    ++m_beeps;
    m_som->Tocar();
}

void TFRMMensAlerta::closeEvent(QCloseEvent* e) {
    m_intervalo.stop();
    m_desativar.stop();
    // Keeps Fechado to one emission even when close events repeat.
    if (!m_fechado) {
        m_fechado = true;
        emit Fechado();
    }
    QDialog::closeEvent(e);
}

#include "FRMMensAlerta.h"

#include <algorithm>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "SomAlerta.h"
#include "UntIdioma.h"

namespace {

// The window's frame, title bar and a margin: what the screen must keep besides the client area.
constexpr int kMolduraTela = 80;

}  // namespace

TFRMMensAlerta::TFRMMensAlerta(QWidget* pai) : QDialog(pai, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FRMMensAlerta"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(520, 75);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("sbxLinhas"));
    m_rolagem->setFrameShape(QFrame::NoFrame);
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_conteudo = new QWidget;
    m_conteudo->setObjectName(QStringLiteral("pnlLinhas"));
    m_rolagem->setWidget(m_conteudo);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("abnFechar"));
    m_ok->setGeometry(220, 18, 80, 25);
    m_ok->setDefault(true);
    m_som = new TSomAlerta(this);
    m_intervalo.setObjectName(QStringLiteral("STTIntervalo"));
    m_intervalo.setParent(this);
    m_intervalo.setInterval(5000);
    m_desativar.setObjectName(QStringLiteral("STTDesativarBeep"));
    m_desativar.setParent(this);
    m_desativar.setSingleShot(true);
    connect(&m_intervalo, &QTimer::timeout, this, &TFRMMensAlerta::Beep);
    connect(&m_desativar, &QTimer::timeout, &m_intervalo, &QTimer::stop);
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
        alertas.append({QString(), VerificacaoAlerta::TipoAlerta::Temperatura, l, QString()});
    }
    SetarLinhas(alertas);
}

void TFRMMensAlerta::SetarLinhas(const QList<VerificacaoAlerta::TLinhaAlerta>& linhas) {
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
        l->adjustSize();
        l->show();
        m_rotulos.append(l);
    }
    Ajustar();
}

// The classic layout (line i at 8 + i x (height + 5), "OK" at 22 x n + 18, height 22 x n + 75) grown with
// a larger font, and capped to the screen: the lines then scroll above "OK".
void TFRMMensAlerta::Ajustar() {
    int topo = 8;
    int largura = 0;
    for (QLabel* l : std::as_const(m_rotulos)) {
        l->move(16, topo);
        topo += l->height() + 5;
        largura = std::max(largura, l->width());
    }
    const int n = static_cast<int>(m_rotulos.size());
    const int alturaLinhas = std::max(22 * n + 18, topo);
    m_conteudo->resize(largura + 32, alturaLinhas);
    const int extra = 75 - 18;  // "OK" and the margin below it
    int maximo = 1 << 20;
    if (const QScreen* tela = screen()) {
        maximo = std::max(extra + 60, tela->availableGeometry().height() - kMolduraTela);
    }
    const int altura = std::min(alturaLinhas + extra, maximo);
    const int visivel = altura - extra;
    const int barra = visivel < alturaLinhas ? m_rolagem->verticalScrollBar()->sizeHint().width() : 0;
    const int w = std::max(width(), largura + 32 + barra);
    m_rolagem->setGeometry(0, 0, w, visivel);
    m_ok->move((w - m_ok->width()) / 2, visivel);
    resize(w, altura);
}

void TFRMMensAlerta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Never above or below the screen, whatever the caller's centring did.
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        QRect g = frameGeometry();
        g.moveTop(std::clamp(g.top(), area.top(), std::max(area.top(), area.bottom() - g.height())));
        g.moveLeft(std::clamp(g.left(), area.left(), std::max(area.left(), area.right() - g.width())));
        move(g.topLeft());
    }
}

void TFRMMensAlerta::ControlarBEEP(int pinTempo) {
    if (pinTempo == 0) {
        return;
    }
    Beep();  // at once, then every 5 s
    m_intervalo.start();
    m_desativar.start(pinTempo * 60000);
}

void TFRMMensAlerta::Beep() {
    ++m_beeps;
    m_som->Tocar();
}

void TFRMMensAlerta::closeEvent(QCloseEvent* e) {
    m_intervalo.stop();
    m_desativar.stop();
    if (!m_fechado) {
        m_fechado = true;
        emit Fechado();
    }
    QDialog::closeEvent(e);
}

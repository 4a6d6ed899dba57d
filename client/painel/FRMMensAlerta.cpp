/*
 * Shows a non-modal, always-on-top alert dialog that lays out its text lines by hand and centres
 * its OK button below them. Two member timers drive the sound: the repeating one plays a beep
 * every 5000 ms, and the single-shot one stops it after the chosen minutes. OK emits Reconhecido
 * and then closes. Every close stops both timers and emits Fechado once, and Qt then deletes the
 * dialog.
 */
#include "FRMMensAlerta.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "SomAlerta.h"
#include "UntIdioma.h"

TFRMMensAlerta::TFRMMensAlerta(QWidget* pai) : QDialog(pai, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FRMMensAlerta"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(520, 75);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("abnFechar"));
    m_ok->setGeometry(220, 18, 80, 25);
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
    // The timers are members, not heap objects; detaching them keeps them out of the child list
    // that the QObject base deletes.
    m_intervalo.setParent(nullptr);
    m_desativar.setParent(nullptr);
}

void TFRMMensAlerta::SetarTexto(const QStringList& linhas) {
    QFont negrito = font();
    negrito.setBold(true);
    negrito.setPointSize(10);
    int topo = 8;
    int largura = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        auto* l = new QLabel(linhas[i], this);
        l->setObjectName(QStringLiteral("StaticText%1").arg(i));
        l->setFont(negrito);
        l->adjustSize();
        l->move(16, topo);
        l->show();
        // Labels stack 5 px apart from y=8. Two 16 px lines give topo 8+21+21=50; with n=2 the
        // button sits at y=62 and the height is max(119, 95)=119.
        topo += l->height() + 5;
        largura = std::max(largura, l->width());
        m_linhas.append(l);
    }
    const int n = static_cast<int>(linhas.size());
    const int w = std::max(width(), largura + 32);
    m_ok->move((w - m_ok->width()) / 2, 22 * n + 18);
    // The fitted height grows with the font when the lines are taller than the classic 22 pixels.
    const int altura = std::max(22 * n + 75, topo + m_ok->height() + 20);
    if (topo > 22 * n + 18) {
        m_ok->move(m_ok->x(), topo + 5);
    }
    resize(w, altura);
    repaint();
}

void TFRMMensAlerta::ControlarBEEP(int pinTempo) {
    if (pinTempo == 0) {
        return;
    }
    m_intervalo.start();
    // The first beep comes 5000 ms after the start, not at once; 2 minutes give 120000 ms, about
    // 24 beeps.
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

/*
 * Builds four small dialogs from the same piece: a centred, word-wrapped label from Rotulo in a
 * vertical layout. TFRMTerm and TFRMMens3 are frameless and show text only; TFRMMens2 adds
 * "Cancelar", which rejects, and TFRMMens an "Ok", which accepts. Each constructor ends with
 * UntIdioma::AplicarIdioma on the finished window.
 */
#include "FRMPopups.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "UntIdioma.h"

namespace {

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto) {
    // Owned by pai; nome becomes its object name.
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

}  // namespace

TFRMTerm::TFRMTerm(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FRMTerm"));
    auto* painel = new QVBoxLayout(this);
    m_texto = Rotulo(this, "Label1", QStringLiteral("Iniciando serviço do arvalis"));
    painel->addWidget(m_texto);
    painel->addWidget(Rotulo(this, "Label2", QStringLiteral("Aguarde...")));
    setMinimumSize(320, 90);
    // A drawn 1 px border, as the frameless window has no frame of its own.
    setStyleSheet(QStringLiteral("QDialog { border: 1px solid palette(dark); }"));
    UntIdioma::AplicarIdioma({this});
}

void TFRMTerm::SetarLabel(const QString& texto) {
    m_texto->setText(texto);
}

void TFRMTerm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* tela = screen()) {
        // Re-centred on the screen's free area at every show, from the window's own size.
        move(tela->availableGeometry().center() - rect().center());
    }
}

TFRMMens2::TFRMMens2(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FRMMens2"));
    auto* painel = new QVBoxLayout(this);
    m_texto = Rotulo(this, "Label1", QStringLiteral("Conectando para enviar e-mail de teste Aguarde..."));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("abnCancelar"));
    painel->addWidget(m_texto);
    painel->addWidget(m_cancelar, 0, Qt::AlignHCenter);
    // Cancelar rejects, so exec() returns QDialog::Rejected.
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
    UntIdioma::AplicarIdioma({this});
}

void TFRMMens2::SetarLabel(const QString& texto) {
    m_texto->setText(texto);
}

TFRMMens3::TFRMMens3(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FRMMens3"));
    auto* painel = new QVBoxLayout(this);
    m_texto = Rotulo(this, "slaLabel", QStringLiteral("Procurando Sensor\nAguarde..."));
    painel->addWidget(m_texto);
    setMinimumSize(280, 80);
    UntIdioma::AplicarIdioma({this});
}

void TFRMMens3::SetarMensagem(const QString& texto) {
    QString t = texto;
    // "\r\n" first, then lone "\r", so both line-end styles break lines: "Procurando\rSensor"
    // shows two lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    m_texto->setText(t);
    if (isVisible()) {
        // A synchronous paint, so the new text appears even while the caller keeps the event loop
        // busy.
        repaint();
    }
}

TFRMMens::TFRMMens(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FRMMens"));
    setWindowTitle(QStringLiteral("Mensagem"));
    auto* painel = new QVBoxLayout(this);
    m_texto = Rotulo(this, "slaMensagem", QString());
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("abnOk"));
    painel->addWidget(m_texto);
    painel->addWidget(ok, 0, Qt::AlignHCenter);
    // Ok accepts, so exec() returns QDialog::Accepted.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(280);
    UntIdioma::AplicarIdioma({this});
}

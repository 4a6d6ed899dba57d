/*
 * Dialog in which the operator picks an alarm key from the given options and writes a comment,
 * sends them once, then waits for the caller's verdict. Conferir keeps the warning text and the
 * Reconhecer button in step with the comment check and with m_aguardando. Confirmar checks the
 * comment, locks the inputs and emits Confirmado. Concluir either accepts on an empty error or
 * unlocks the inputs and shows the error. Every Confirmado needs a matching Concluir: until it
 * comes, the button stays disabled and Confirmar ignores further requests.
 */
#include "FRMReconhecerAlarme.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "RegrasReconhecimento.h"

TFRMReconhecerAlarme::TFRMReconhecerAlarme(const QList<ReconhecimentoAlerta::TOpcao>& opcoes, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FRMReconhecerAlarme"));
    // Closing deletes the dialog, so a caller holding the pointer must stop using it once the
    // dialog closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reconhecer alarme"));
    setWindowModality(Qt::WindowModal);
    m_alarme = new QComboBox(this);
    m_alarme->setObjectName(QStringLiteral("cbxAlarme"));
    // Each option's key is stored as item data; Confirmar reads it back through currentData() and
    // sends it with the comment.
    for (const auto& o : opcoes) {
        m_alarme->addItem(o.texto, o.chave);
    }
    m_comentario = new QPlainTextEdit(this);
    m_comentario->setObjectName(QStringLiteral("memComentario"));
    m_comentario->setTabChangesFocus(true);
    m_comentario->setPlaceholderText(QString::fromUtf8("O que foi verificado e o que foi feito"));
    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("lblAviso"));
    m_aviso->setWordWrap(true);
    m_aviso->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_botoes = new QDialogButtonBox(this);
    m_botoes->setObjectName(QStringLiteral("bbxBotoes"));
    m_reconhecer = m_botoes->addButton(QStringLiteral("Reconhecer"), QDialogButtonBox::AcceptRole);
    m_reconhecer->setObjectName(QStringLiteral("abnReconhecer"));
    m_reconhecer->setDefault(true);
    m_botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("abnCancelar"));

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("&Alarme:"), m_alarme);
    auto* rotulo = new QLabel(QString::fromUtf8("&Comentário (obrigatório, até %1 caracteres):")
                                  .arg(RegrasReconhecimento::kTamanhoMaximoComentario),
                              this);
    rotulo->setBuddy(m_comentario);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(formulario);
    coluna->addWidget(rotulo);
    coluna->addWidget(m_comentario, 1);
    coluna->addWidget(m_aviso);
    coluna->addWidget(m_botoes);
    resize(480, 260);

    connect(m_comentario, &QPlainTextEdit::textChanged, this, &TFRMReconhecerAlarme::Conferir);
    connect(m_botoes, &QDialogButtonBox::accepted, this, &TFRMReconhecerAlarme::Confirmar);
    connect(m_botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Run once here so that an empty comment starts with Reconhecer disabled.
    Conferir();
    m_comentario->setFocus();
}

QString TFRMReconhecerAlarme::Aviso() const {
    return m_aviso->text();
}

// "Reconhecer" only for a comment the service takes; the reason is shown once something was typed.
void TFRMReconhecerAlarme::Conferir() {
    const QString texto = m_comentario->toPlainText();
    const QString erro = RegrasReconhecimento::ChecarComentario(texto);
    // An empty comment still fails the check and keeps the button off, but no reason is shown
    // until the operator has typed something.
    m_aviso->setText(texto.isEmpty() ? QString() : erro);
    // Three conditions: no answer pending, the comment passes the check, and there is at least one
    // alarm to acknowledge.
    m_reconhecer->setEnabled(!m_aguardando && erro.isEmpty() && m_alarme->count() > 0);
}

void TFRMReconhecerAlarme::Confirmar() {
    const QString comentario = m_comentario->toPlainText();
    // Checked again here because the accepted signal does not depend on the button's enabled
    // state; on failure the reason is shown even for an empty comment.
    if (const QString erro = RegrasReconhecimento::ChecarComentario(comentario); !erro.isEmpty()) {
        m_aviso->setText(erro);
        return;
    }
    if (m_aguardando || m_alarme->count() == 0) {
        return;
    }
    // The flag is set before Conferir so the button goes disabled; the sending notice is written
    // afterwards because Conferir overwrites the warning label.
    m_aguardando = true;
    m_alarme->setEnabled(false);
    m_comentario->setReadOnly(true);
    Conferir();
    m_aviso->setText(QString::fromUtf8("Enviando ao serviço…"));
    emit Confirmado(m_alarme->currentData().toString(), comentario);
}

void TFRMReconhecerAlarme::Concluir(const QString& erro) {
    m_aguardando = false;
    if (erro.isEmpty()) {
        accept();
        return;
    }
    m_alarme->setEnabled(true);
    m_comentario->setReadOnly(false);
    // Conferir re-enables the button when the comment still passes, and it rewrites the label, so
    // the service's error is set only after it.
    Conferir();
    m_aviso->setText(erro);
}

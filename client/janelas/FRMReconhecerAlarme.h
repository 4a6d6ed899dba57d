#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "ReconhecimentoAlerta.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Reconhecer alarme": which alarm (one of the alert window's, or all open ones) and the operator's
// comment, checked as the service checks it (RegrasReconhecimento: required, up to 500 characters,
// ISO 8859-1, the offending character named). "Reconhecer" emits Confirmado and waits, its buttons
// disabled, for the caller's Concluir: empty closes it, a text is shown and the operator may try again.
// The call itself is the caller's, off this thread. Deletes itself when closed. UI thread.
class TFRMReconhecerAlarme : public QDialog {
    Q_OBJECT
  public:
    TFRMReconhecerAlarme(const QList<ReconhecimentoAlerta::TOpcao>& opcoes, QWidget* pai = nullptr);

    // The answer to Confirmado: empty when the alarm was acknowledged, otherwise why not.
    void Concluir(const QString& erro);
    bool Aguardando() const { return m_aguardando; }
    QString Aviso() const;

  signals:
    void Confirmado(const QString& chave, const QString& comentario);

  private:
    void Conferir();
    void Confirmar();

    QComboBox* m_alarme;
    QPlainTextEdit* m_comentario;
    QLabel* m_aviso;
    QDialogButtonBox* m_botoes;
    QPushButton* m_reconhecer;
    bool m_aguardando = false;
};

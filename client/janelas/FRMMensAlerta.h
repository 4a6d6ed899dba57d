#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "VerificacaoAlerta.h"

class QPushButton;
class QLabel;
class QScrollArea;
class TSomAlerta;

// The alert pop-up: one bold line per alert, always on top, a warning beep at once and then every
// 5000 ms for the configured minutes, "OK" to acknowledge. The lines scroll when they do not fit the
// screen; the title and "OK" always stay on it. Each line keeps the identity of its alarm (sensor and
// kind, Linhas()). Deletes itself when closed. UI thread.
class TFRMMensAlerta : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMMensAlerta(QWidget* pai = nullptr);
    ~TFRMMensAlerta() override;

    void SetarTexto(const QStringList& linhas);
    void SetarLinhas(const QList<VerificacaoAlerta::TLinhaAlerta>& linhas);
    // Minutes of beeping; 0: silent.
    void ControlarBEEP(int pinTempo);

    const QList<VerificacaoAlerta::TLinhaAlerta>& Linhas() const { return m_alertas; }
    int Beeps() const { return m_beeps; }
    QPushButton* BotaoOk() const { return m_ok; }
    QTimer& TimerBeep() { return m_intervalo; }
    QTimer& TimerDesativar() { return m_desativar; }

  signals:
    // "OK" was pressed (not the close box).
    void Reconhecido();
    // The window closed by any means.
    void Fechado();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void Ajustar();
    void Beep();

    QScrollArea* m_rolagem;
    QWidget* m_conteudo;
    QPushButton* m_ok;
    QList<QLabel*> m_rotulos;
    QList<VerificacaoAlerta::TLinhaAlerta> m_alertas;
    QTimer m_intervalo;
    QTimer m_desativar;
    TSomAlerta* m_som;
    int m_beeps = 0;
    bool m_fechado = false;
};

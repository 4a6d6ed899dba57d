#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QPushButton;
class QLabel;
class TSomAlerta;

// The alert pop-up: one bold line per alert, always on top, a warning beep every 5000 ms for the
// configured minutes, "OK" to acknowledge. Deletes itself when closed.
class TFRMMensAlerta : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMMensAlerta(QWidget* pai = nullptr);
    ~TFRMMensAlerta() override;

    void SetarTexto(const QStringList& linhas);
    // Minutes of beeping; 0: silent.
    void ControlarBEEP(int pinTempo);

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

  private:
    void Beep();

    QPushButton* m_ok;
    QList<QLabel*> m_linhas;
    QTimer m_intervalo;
    QTimer m_desativar;
    TSomAlerta* m_som;
    int m_beeps = 0;
    bool m_fechado = false;
};

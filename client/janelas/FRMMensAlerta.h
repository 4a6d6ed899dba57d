#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "VerificacaoAlerta.h"

class QPushButton;
class QLabel;
class QScrollArea;
class TSomAlerta;

// The alert pop-up: one bold line per alert, always on top, a warning beep at once and then every
// 5000 ms for the configured minutes, "OK" to close it. "Reconhecer…" beside it asks for the
// acknowledgement of the service's alarms (PedidoReconhecimento; enabled when a line is one); lines the
// service counts as acknowledged say by whom (MarcarReconhecidos). The lines scroll when they do not fit
// the screen; the title and the buttons always stay on it. Each line keeps the identity of its alarm
// (sensor and kind, Linhas()). Deletes itself when closed. UI thread.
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
    QPushButton* BotaoReconhecer() const { return m_reconhecer; }
    // Per alarm key (ReconhecimentoAlerta::Chave), who acknowledged it; its lines show it.
    void MarcarReconhecidos(const QHash<QString, QString>& marcas);
    QTimer& TimerBeep() { return m_intervalo; }
    QTimer& TimerDesativar() { return m_desativar; }

  signals:
    // "OK" was pressed (not the close box).
    void Reconhecido();
    // The window closed by any means.
    void Fechado();
    // "Reconhecer…" was pressed.
    void PedidoReconhecimento();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void Ajustar();
    void Beep();

    QScrollArea* m_rolagem;
    QWidget* m_conteudo;
    QPushButton* m_ok;
    QPushButton* m_reconhecer;
    QList<QLabel*> m_rotulos;
    QList<VerificacaoAlerta::TLinhaAlerta> m_alertas;
    QTimer m_intervalo;
    QTimer m_desativar;
    TSomAlerta* m_som;
    int m_beeps = 0;
    bool m_fechado = false;
};

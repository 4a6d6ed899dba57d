#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The service window: "Iniciando serviço do arvalis" / "Aguarde..." while the client starts or stops
// the local service (TProcedimentoServico runs the procedure; the window only shows that it runs).
// Centred on the screen, no buttons; the event loop runs meanwhile, so it is painted like any window.
class TFRMTerm : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMTerm(QWidget* pai = nullptr);
    void SetarLabel(const QString& texto);

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QLabel* m_texto;
};

// Waiting window of a delivery test, with "Cancelar".
class TFRMMens2 : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMMens2(QWidget* pai = nullptr);
    void SetarLabel(const QString& texto);
    QPushButton* BotaoCancelar() const { return m_cancelar; }

  private:
    QLabel* m_texto;
    QPushButton* m_cancelar;
};

// Borderless waiting window of a device search.
class TFRMMens3 : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMMens3(QWidget* pai = nullptr);
    // Sets the text and paints it at once.
    void SetarMensagem(const QString& texto);

  private:
    QLabel* m_texto;
};

// Modal message window with "Ok".
class TFRMMens : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMMens(QWidget* pai = nullptr);
    QLabel* slaMensagem() const { return m_texto; }

  private:
    QLabel* m_texto;
};

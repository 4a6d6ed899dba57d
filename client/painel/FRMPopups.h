#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class IControleServico;

// The service window: "Iniciando serviço do arvalis" / "Aguarde..." while the client starts or stops
// the local service, and the two procedures themselves.
class TFRMTerm : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMTerm(QWidget* pai = nullptr);
    void SetarLabel(const QString& texto);
    // Waits between steps block this thread on purpose: nothing else of the client may run meanwhile.
    void IniciarServico(IControleServico& controle, int esperaMs = 1500);
    void PararServico(IControleServico& controle, int esperaMs = 1500);
    // Set when the start found the service running after stopping it (the caller ends the program).
    bool EncerrarAplicacao() const { return m_encerrar; }

  private:
    void Pintar();
    QLabel* m_texto;
    bool m_encerrar = false;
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

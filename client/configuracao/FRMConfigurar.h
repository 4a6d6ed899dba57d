#pragma once

#include <memory>

#include <QDialog>
#include <QHash>

#include "ContextoConfigurar.h"
#include "PlanoGravacao.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class TListaDestinatarios;
class TModeloSensores;
class TPaginaDestinatarios;

// The configuration dialog: every setting of the service on its pages, loaded from the main window's
// cache and lists, checked, and saved back one remote call at a time ("Ok", "Aplicar"), or thrown away
// ("Cancelar"); also the recipient tests, the device searches and the sensors' clock command. Created,
// shown modally and freed by the main window's "Configurações" action; UI thread only.
class TFRMConfigurar : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMConfigurar(TContextoConfigurar contexto, QWidget* pai = nullptr);
    ~TFRMConfigurar() override;

    // The port label text the main window passes ("COM1" / "XXXX"); it changes nothing shown.
    void SetarPorta(const QString&) {}

    TModeloSensores& Sensores() { return *m_sensores; }
    TListaDestinatarios& Emails() { return *m_emails; }
    TListaDestinatarios& Sms() { return *m_sms; }
    // The values on screen as the save writes them.
    PlanoGravacao::TDados Dados() const;
    // Runs the button's action as a click would (tests).
    void Ok();
    void Aplicar();
    void Cancelar();

  protected:
    void reject() override;  // Esc and the close button act as "Cancelar"
    // Checks the web port as typed when its box loses the focus (before the box corrects it).
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void MontarJanela();
    QWidget* PaginaSensores();
    QWidget* PaginaAlertas();
    QWidget* PaginaEmail();
    QWidget* PaginaSms();
    QWidget* PaginaPopup();
    QWidget* PaginaDiscador();
    QWidget* PaginaModulo();
    QWidget* PaginaOpcoes();

    // Loading and the enabling rules.
    void LigarRegras();
    void CarregarControles();
    void CarregarListas();
    void CarregarMensagens();
    void Mostrar(const char* chave, const QString& valor);
    QString Valor(const char* chave) const;
    void RegraEmail();
    void RegraAutenticacao(bool limpar);
    void RegraSms();
    void RegraPopup();
    void RegraModulo();
    void RegraTexto();
    void RegraWww();

    // Saving.
    bool Salvar(bool pboAtivarLeitura);
    bool Executar(const QList<PlanoGravacao::TPasso>& passos);
    void Recarregar(bool pboAtivarLeitura);
    void Erro(const char* chave);
    bool ChecarPortaWww();

    // Tests, searches, clock.
    void TestarEmail();
    void TestarSms();
    void BloquearTeste(bool bloquear);
    void ProcurarSensor(const QModelIndex& indice);
    void ProcurarDiscador();
    void ProcurarModulo();
    bool Procurar(const QString& tipo, const QString& ip, int porta, const QString& texto);
    void AtualizarHorario();
    void EscolherPasta(QLineEdit* caixa, const QString& nome);
    // Runs a window action; a failure is logged through the main window's hook.
    bool Proteger(const std::function<void()>& f);

    TContextoConfigurar m_ctx;
    std::unique_ptr<TModeloSensores> m_sensores;
    std::unique_ptr<TListaDestinatarios> m_emails;
    std::unique_ptr<TListaDestinatarios> m_sms;
    QHash<QString, QWidget*> m_porChave;  // key-backed controls by configuration key
    QString tstArquivoPadrao;
    QString tstArquivoPadraoUmidade;
    QString tstArquivoPadraoEventos;
    bool m_carregando = false;

    QTabWidget* PageControl1;
    QTabWidget* pgcAlertas;
    QTabWidget* pgcEmail;
    QTabWidget* pgcSms;
    QTabWidget* pgcOpcoes;
    QWidget* tabEmailOrigem;
    QWidget* tabEmailDestino;
    QWidget* tabDestinoSms;
    QWidget* tabSaldoBaixo;
    QSpinBox* sedQtdeTermo;
    QToolButton* sbtAtualizarHorario;
    QLabel* StaticText1;
    QTableView* DDBNomeSensores;
    TPaginaDestinatarios* m_paginaEmails = nullptr;
    TPaginaDestinatarios* m_paginaSms = nullptr;
    QPlainTextEdit* SemMensemail;
    QPlainTextEdit* SemMensSms;
    QComboBox* scbProvedorSms;
    QLabel* slaSaldoSmsStatus;
    QPushButton* abnProcurarDiscador;
    QPushButton* abnProcurarModuloRemoto;
    QLabel* Label48;
    QLabel* Label68;
    QLineEdit* sedPortaDiscador;
    QComboBox* scbTipoComDiscador;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* abnLimparCampos;
    QLabel* lblwwwUsu;
    QLabel* lblwwwSenha;
    QPushButton* abnOk;
    QPushButton* abnCancelar;
    QPushButton* abnAplicar;
    QTimer* m_relogio;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QHash>

#include "PlanoGravacao.h"
#include "RegrasEdicao.h"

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
class TFRMMens2;
class TSessaoServico;

// The configuration dialog: every setting of the service on its pages, loaded from the session's cache
// and lists, checked, and saved back one remote call at a time ("Ok", "Aplicar"), or thrown away
// ("Cancelar", Esc, asking first when there are edits); also the recipient tests, the device searches
// and the sensors' clock command. A save writes only what changed, checks every answer, and when one
// fails gives the service back what it held before and keeps the edits on screen. The service's reading
// is switched off only while a save or a device search runs. Every call runs on the session's worker;
// the dialog continues when its answer comes and stays live meanwhile (the buttons of an operation in
// progress are disabled). Created, shown modally and freed by the main window's "Configurações" action;
// the session must outlive it. UI thread only.
class TFRMConfigurar : public QDialog {
    Q_OBJECT
  public:
    // "titulo": the application's title (caption and message boxes).
    TFRMConfigurar(TSessaoServico& sessao, const QString& titulo, QWidget* pai = nullptr);
    ~TFRMConfigurar() override;

    // The port label text the main window passes ("COM1" / "XXXX"); it changes nothing shown.
    void SetarPorta(const QString&) {}

    TModeloSensores& Sensores() { return *m_sensores; }
    TListaDestinatarios& Emails() { return *m_emails; }
    TListaDestinatarios& Sms() { return *m_sms; }
    // The values on screen as the save writes them.
    PlanoGravacao::TDados Dados() const;
    // Runs the button's action as a click would (tests). Each ends when its calls have answered
    // (Ocupado() false again); "Ok" and "Cancelar" then close the dialog.
    void Ok();
    void Aplicar();
    void Cancelar();
    // An operation with remote calls is under way.
    bool Ocupado() const { return m_ocupado > 0; }

  signals:
    // An operation's calls have answered and the dialog shows their outcome.
    void Concluido();

  protected:
    void reject() override;  // Esc and the close button act as "Cancelar"
    void showEvent(QShowEvent* e) override;
    // Checks the web port as typed when its box loses the focus (before the box corrects it); the wheel
    // turns a number box only while it has the focus.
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

    // Saving. "fim" gets whether the dialog may close (false: it stays open with the edits).
    using Fim = std::function<void(bool)>;
    struct TFalha;
    void Salvar(Fim fim);
    void Conectar(bool tentarDeNovo, std::function<void(bool, QString)> fim);
    void LerServico(bool tentarDeNovo, const PlanoGravacao::TDados& dados, Fim fim);
    void Gravar(const PlanoGravacao::TDados& dados, const PlanoGravacao::TEstadoServico& antes, Fim fim);
    void Executar(QList<PlanoGravacao::TPasso> passos, qsizetype i, int feitos,
                  std::function<void(std::optional<TFalha>)> fim);
    void Restaurar(const QList<PlanoGravacao::TPasso>& passos, const TFalha& falha,
                   const PlanoGravacao::TEstadoServico& antes, Fim fim);
    void ExecutarRestauracao(QList<PlanoGravacao::TPasso> passos, qsizetype i, QStringList falhas,
                             std::function<void(QStringList)> fim);
    void LigarLeitura(std::function<void()> fim);
    void Recarregar(std::function<void()> fim);
    void GuardarCarregados();
    bool Alterado() const;
    void Focar(const QString& objeto);
    void Erro(const char* chave);
    void Erro(const RegrasEdicao::TRecusa& recusa);
    bool ChecarPortaWww();
    QString TextoSaldo() const;
    void Comecar();
    void Terminar();

    // Tests, searches, clock.
    void TestarEmail();
    void TestarSms();
    void BloquearTeste(bool bloquear);
    void FimTeste(TFRMMens2* janela, bool ok, const char* falha, const char* sucesso,
                  const QString& motivo = {});
    void ProcurarSensor(const QModelIndex& indice);
    void MudarQuantidade(int n);
    void ProcurarDiscador();
    void ProcurarModulo();
    void Procurar(const QString& tipo, const QString& ip, int porta, const QString& texto,
                  std::function<void(bool)> fim);
    void AtualizarHorario();
    void EscolherPasta(QLineEdit* caixa, const QString& nome);
    // Runs a window action; a failure is logged through the session's exception hook.
    bool Proteger(const std::function<void()>& f);

    TSessaoServico& m_sessao;
    QString m_titulo;
    int m_ocupado = 0;
    std::unique_ptr<TModeloSensores> m_sensores;
    std::unique_ptr<TListaDestinatarios> m_emails;
    std::unique_ptr<TListaDestinatarios> m_sms;
    QHash<QString, QWidget*> m_porChave;  // key-backed controls by configuration key
    QString tstArquivoPadrao;
    QString tstArquivoPadraoUmidade;
    QString tstArquivoPadraoEventos;
    bool m_carregando = false;
    PlanoGravacao::TDados m_carregados;  // the values as the controls showed them when loaded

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

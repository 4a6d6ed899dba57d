#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>

#include "ControleServico.h"
#include "FRFRelTerm.h"
#include "FRMMensAlerta.h"
#include "ModeloGrade.h"
#include "VerificacaoAlerta.h"

class QAction;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class TAtualizacaoGrade;
class TBarraStatus;
class TControladorAlerta;
class TGradeLeituras;
class TReconexaoPainel;
class TSessaoServico;
struct TRecarga;

// The operator's main window: it composes the pieces and opens the other windows. The session with
// the service (TSessaoServico) owns the connection, the cache and the lists; the grid model and its
// refresh (TModeloGrade, TAtualizacaoGrade) the readings; the alert controller the alert window; the
// status bar piece the status labels; TReconexaoPainel the service control and the reconnect. Here live
// the layout, the actions, the notification-area icon and the start-up. Nothing here waits: every
// remote or D-Bus call continues when its answer comes. One per process, alive for the whole run; UI
// thread.
//
//   TFRMPrincipal janela(CriarControleServicoSystemd());
//   janela.show();
//   janela.Iniciar();   // Iniciada(bool) follows
class TFRMPrincipal : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFRMPrincipal(std::unique_ptr<IControleServico> controle, QWidget* pai = nullptr);
    ~TFRMPrincipal() override;

    // The start-up steps that talk to the service; Iniciada tells how they ended. A start-up that cannot
    // reach the service says so in a box, stops the service when this client started it, and ends.
    void Iniciar();
    void GanchoExcecao(const QString& mensagem);
    // A second copy of the program asked for this window: it comes back at once (also while
    // disconnected, when no grid refresh polls RESTOREAPPL).
    void PedidoDeOutraCopia();

    // Configuration reload (LerConfiguracao); "depois" gets whether the configuration was loaded.
    void LerConfiguracao(bool pboAtivarLeitura, std::function<void(bool)> depois = {});
    void ControleServico(bool pboIniciar, bool pboFecharAplicacao, std::function<void()> depois = {});

    // State seen by tests and the benchmark.
    TSessaoServico& Sessao() { return *m_sessao; }
    bool Conectado() const;
    bool AbreConfig() const;
    int Refrescos() const;
    TFRMMensAlerta* JanelaAlerta() const;
    TControladorAlerta& Alerta() { return *m_alerta; }
    const VerificacaoAlerta::TEstado& EstadoAlerta() const;
    TModeloGrade& Modelo() { return m_modelo; }
    QString TituloAplic() const { return tstTituloAplic; }

  signals:
    void Iniciada(bool ok);
    // A grid refresh finished walking the rows (tests and the benchmark wait on it).
    void GradePreenchida();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void MontarJanela();
    void MontarAcoes();
    QAction* NovaAcao(const char* nome, const QString& texto);
    QPushButton* NovoBotao(const char* nome, QAction* acao);
    // Runs one window action or timer step; failures go to the exception hook.
    void Proteger(const std::function<void()>& f);

    void ConcluirInicio(bool ok);
    void AplicarRecarga(const TRecarga& r);
    void AoConectar();
    void AoDesconectar();
    void DefinirTitulo();
    void VerificarRestaurar();
    void MemoriaLog();
    void ChamarSemResposta(const QString& ctrlLeitura);

    void Visualizar();
    void Minimizar();
    void Sair();
    void ParaServico();
    void Desconectar();
    void Configurar();
    void Relatorio();
    bool Confirmar(const QString& texto);
    void AtualizarAcoes();
    void EncerrarPorFalha(const QString& motivo);
    void FecharDeVez();

    std::unique_ptr<TSessaoServico> m_sessao;
    TModeloGrade m_modelo;
    TAtualizacaoGrade* m_atualizacao;
    TControladorAlerta* m_alerta;
    TReconexaoPainel* m_reconexao;
    TGradeLeituras* m_grades;
    TBarraStatus* m_status;

    // Components (their objectName is the name the language files use).
    QAction* actConfig;
    QAction* actRelatorio;
    QAction* actAcessoServico;
    QAction* actDesconectar;
    QAction* actVisualizar;
    QAction* actParaServico;
    QAction* actMinimizar;
    QAction* actSair;
    QAction* mniConfiguracoes;
    QPushButton* abnConfig;
    QPushButton* BitBtn2;
    QPushButton* abbFechar;
    QPushButton* abnSair;
    QPushButton* BitBtn1;
    QPushButton* Button1;
    QSystemTrayIcon* SMTrayIcon1 = nullptr;
    QMenu* PopupMenu1;
    QTimer* STLLimparMemoria;

    // Working values.
    QString tstTituloAplic;
    QString tstIdioma = QStringLiteral("PT_BR.INI");
    QDateTime tdtInicioAppl;
    bool tboDialog = false;
    bool tboFechar = false;
    int tinContador = 1;
    bool m_primeiraExibicao = true;
};

#pragma once

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "ConexaoServico.h"
#include "ContextoConfigurar.h"
#include "ControleServico.h"
#include "FRFRelTerm.h"
#include "FRMMensAlerta.h"
#include "LinhaGrade.h"
#include "LocalUsuario.h"
#include "UntConfigIni.h"
#include "VerificacaoAlerta.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTableWidget;

// The operator's main window: banner, the two readings grids, the status labels, the actions, the
// notification-area icon; it also owns the start-up, the connection to the service and its reloads,
// the grid refresh and the client's alert pop-up. One per process, alive for the whole run.
//
//   TFRMPrincipal janela(CriarControleServicoSystemd());
//   janela.Iniciar();
//   janela.show();
class TFRMPrincipal : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFRMPrincipal(std::unique_ptr<IControleServico> controle, QWidget* pai = nullptr);
    ~TFRMPrincipal() override;

    // The start-up steps that talk to the service; false when one failed (logged).
    bool Iniciar();
    // The exception hook: "[Exception]: <mensagem> Aconteceu um erro durante a execução do sistema."
    void GanchoExcecao(const QString& mensagem);

    // Operations other windows and the alert pop-up call.
    void LerConfiguracao(bool pboAtivarLeitura);
    void ControleExecutarTela(int pinControle);
    void SetarControleAlertaPopup(int pinValor);
    void ControleServico(bool pboIniciar, bool pboFecharAplicacao);

    // State seen by tests and the benchmark.
    bool Conectado() const { return m_conexao.Conectado(); }
    bool AbreConfig() const { return tboAbreConfig; }
    int Refrescos() const { return m_refrescos; }
    TFRMMensAlerta* JanelaAlerta() const { return m_alerta; }
    const VerificacaoAlerta::TEstado& EstadoAlerta() const { return m_estadoAlerta; }
    TConfigIni& Log() { return m_log; }
    QString TituloAplic() const { return tstTituloAplic; }
    // Milliseconds of the alert clock; tests may replace it.
    void DefinirRelogio(std::function<qint64()> relogio) { m_relogio = std::move(relogio); }

  signals:
    // A grid refresh finished walking the rows (tests and the benchmark wait on it).
    void GradePreenchida();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void MontarJanela();
    QAction* NovaAcao(const char* nome, const QString& texto);
    QPushButton* NovoBotao(const char* nome, QAction* acao);
    QTimer* NovoTimer(const char* nome, int intervalo);

    // Runs one window action or timer step; failures go to the exception hook.
    void Proteger(const std::function<void()>& f);

    bool AbreConfigIni();
    void AoConectar();
    void AoDesconectar();
    void Reconectar();
    void DefinirTitulo();
    QString LerIni(const char* chave) const;
    QString Cache(const QString& chave) const;
    bool Ligado(const QString& chave) const { return Cache(chave) == QLatin1String("SIM"); }
    int InteiroCache(const QString& chave) const;
    void LerChaves();

    bool CarregarGrade();
    void LayoutGrade();
    void ResetarCelulas();
    void EscreverLimites(int r, const TLinhaGrade& l);
    void IniciarPreenchimento();
    void PassoPreenchimento();
    void CancelarPreenchimento();
    void TickGrade();
    void FimRefresco();
    void VerificarRestaurar();
    void AtualizarRotuloWeb();
    void AtualizarDiscador();
    void AtualizarModuloRemoto();
    void AtualizarSaldoSms();
    void MemoriaLog();
    void AplicarChavesStatus();

    void VerificarAlerta();
    void GravarLogEventoPopUp(const VerificacaoAlerta::TResultado& r);
    void AbrirAlerta(const QStringList& linhas);

    void Visualizar();
    void Minimizar();
    void Sair();
    void ParaServico();
    void Desconectar();
    void Configurar();
    TContextoConfigurar ContextoConfigurar();
    void Relatorio();
    TOrigemRelatorio OrigemRelatorio();
    bool Confirmar(const QString& texto);
    void AtualizarAcoes();
    void EncerrarPorFalha();
    void FecharDeVez();

    // Components (their objectName is the name the language files use).
    QLabel* Image1;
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
    QTableWidget* asgTemperatura;
    QTableWidget* asgTempCompl;
    QLabel* Label1;
    QLabel* sedServidorWWwStatus;
    QLabel* slaDiscador;
    QLabel* slaDispStatus;
    QLabel* slaSaldoSms;
    QLabel* slaSaldoSmsStatus;
    QLabel* Label2;
    QLabel* slaModuloRemotoS1;
    QLabel* Label3;
    QLabel* slaModuloRemotoS2;
    QLabel* StatusBar1;
    QSystemTrayIcon* SMTrayIcon1 = nullptr;
    QMenu* PopupMenu1;
    QTimer* STLerSensores;
    QTimer* STLAtualizarDiscador;
    QTimer* STLAtualizarModuloRemoto;
    QTimer* STLAtualizarSaldoSms;
    QTimer* STLBotaoReconectar;
    QTimer* STLLimparMemoria;
    QTimer* m_passo;  // walks the rows of one grid fill

    // Working values.
    TConfigIni m_log;
    TConexaoServico m_conexao;
    std::unique_ptr<IControleServico> m_controle;
    TLocalUsuario m_local;
    QString tstAplicationPath;
    QString tstTituloAplic;
    QString tstIpServidorAppl;
    QString tstDebugServico;
    QString tstIdioma;
    QString tstPadraoHoraMinuto;
    QDateTime tdtInicioAppl;
    int tinTempoLimpezaMemoria = 1800000;
    bool tboEditarRel = false;
    bool tboAbreConfig = false;
    bool tboAbreListaSensor = false;
    bool tboAbreListaEmail = false;
    bool tboAbreListaSms = false;
    bool tboAbreListaProvSms = false;
    bool tboDialog = false;
    bool tboFechar = false;
    int tinContador = 1;
    int tinQtdeSensor = 0;
    bool tboAcionarDis = false;
    bool tboMostrarSaldoSms = false;
    bool tboModuloRemoto = false;
    bool tboServidorWww = false;
    bool tboJanelaPopUp = false;
    bool tboBeepJanelaPop = false;
    int tinTempoBEEPWINDOWS = 0;
    VerificacaoAlerta::TAjustes m_ajustesAlerta;
    VerificacaoAlerta::TEstado m_estadoAlerta;
    QPointer<TFRMMensAlerta> m_alerta;
    QHash<QString, QString> m_cache;  // configuration cache, keys in upper case
    TTabelaRemota m_sensores;
    TTabelaRemota m_emails;
    TTabelaRemota m_sms;
    TTabelaRemota m_provedores;
    QList<TLinhaGrade> teTemperatura;
    bool m_gradeAberta = false;
    QList<TLinhaGrade> m_linhasPasso;
    int m_indicePasso = 0;
    bool m_primeiraExibicao = true;
    bool m_emAcao = false;  // a window action or a timer step is running
    int m_refrescos = 0;
    int m_passoMs = 250;
    QElapsedTimer m_monotonico;
    std::function<qint64()> m_relogio;
};

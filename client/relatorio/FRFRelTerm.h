#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QDialog>
#include <QFuture>
#include <QLocale>
#include <QStringList>

#include "LayoutRelatorio.h"
#include "PedidoRelatorio.h"
#include "TabelaRemota.h"

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPrinter;
class QRadioButton;
class QToolButton;
class TMotorRelatorio;
class TPreviaRelatorio;

// What the report window takes from the main window that opens it.
struct TOrigemRelatorio {
    QStringList sensores;               // names, in the order of the main window's sensor table
    bool editarRelatorio = false;       // EDITARREL of the client's settings file
    QString padraoHora = "hh:nn";       // the main window's hour pattern (HORAMINUTOPADRAO)
    QString padraoData = "dd/mm/yyyy";  // the user's short date pattern
    QString formatoHora = "hh:nn";      // the user's short time pattern (sent to the service)
    QLocale local;                      // decimal separator of the numbers
    qint64 intervaloGravacaoS = 0;      // the service's recording interval (TEMPO), 0 when unknown
    QString titulo;                     // the application's title, for message boxes
    QString pastaLayouts;               // tstArquivoTemp: the client's folder, with "/"
    QString pastaExecutavel;            // where the shipped layouts are, with "/"
    // AbrirRelatorio: the rows, fetched off the window's thread; nullopt when the client is not
    // connected (nothing is asked). The future fails when the call fails or the service gives no table.
    std::function<QFuture<std::optional<TTabelaRemota>>(const PedidoRelatorio::TParametros&)> abrirRelatorio;
    // The client's general error handling (the log).
    std::function<void(const QString&)> registrarErro;
};

// "Relatórios e Gráficos": report kind, reading type, sensor and period; preview, print ("Executar"),
// close ("Sair") and the layout designer. Each action fetches the rows afresh (the window stays live
// while they come, its buttons disabled), checks the period, loads the layout file afresh and renders
// with the report engine. Failures are logged and shown; the window stays usable. Modal, UI thread; the
// origin's functions must outlive it.
//
//   TFRFRelTerm janela(origem, this);
//   janela.exec();
class TFRFRelTerm : public QDialog {
    Q_OBJECT
  public:
    explicit TFRFRelTerm(TOrigemRelatorio origem, QWidget* pai = nullptr);
    ~TFRFRelTerm() override;

    // The actions of the tool buttons (tests call them too).
    void Visualizar();
    void Executar();
    void Designer();

    // For tests: prepares the printer of "Executar" and of the preview's "Imprimir" (by default the
    // system's default printer, and the print dialog in the preview), and is called with the preview or
    // designer dialog instead of exec().
    void DefinirImpressora(std::function<void(QPrinter&)> f) { m_prepararImpressora = std::move(f); }
    void DefinirExibicaoPrevia(std::function<void(QDialog&)> f) { m_exibirPrevia = std::move(f); }

    QDateTime tdtIni;
    QDateTime tdtFin;
    QString tstArquivoTemp;

  private:
    void MontarJanela();
    void AoMudarTipo();
    TipoRelatorio Tipo() const;
    TipoLeitura Leitura() const;
    // The fetch of every action; "seguinte" runs when the rows are there (at once when the origin had
    // them ready), not at all when the action is abandoned (a message was shown).
    void Buscar(std::function<void(TTabelaRemota)> seguinte);
    void Preparar(std::function<void(std::unique_ptr<TMotorRelatorio>)> seguinte);
    void Proteger(const std::function<void()>& acao);
    void Erro(const QString& mensagem);
    void HabilitarBotoes(bool sim);
    void AdicionarSaidas(TPreviaRelatorio& previa, TMotorRelatorio& motor);

    TOrigemRelatorio m_origem;
    int m_sensorPedido = 1;  // the sensor number of the last fetch
    std::function<void(QPrinter&)> m_prepararImpressora;
    std::function<void(QDialog&)> m_exibirPrevia;

    QGroupBox* srgTipoRel;
    QRadioButton* m_leituras;
    QRadioButton* m_graficos;
    QRadioButton* m_eventos;
    QGroupBox* srgTipoLeitura;
    QRadioButton* m_temperatura;
    QRadioButton* m_umidade;
    QLabel* lblSensor;
    QComboBox* scbSensores;
    QLabel* lblPeriodo;
    QLabel* lblInicial;
    QLabel* lblFinal;
    QDateEdit* aamInicio;
    QDateEdit* aamFinal;
    QToolButton* abnVisualizar;
    QToolButton* abnExecutar;
    QToolButton* abnSair;
    QToolButton* abnDesigner;
};

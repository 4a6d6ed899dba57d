#pragma once

#include <memory>

#include <QDialog>

#include "LayoutRelatorio.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTimer;
class TDesenhoRelatorio;
class TMotorRelatorio;
class TPaginasRelatorio;

// The layout designer: edits a copy of a report's layout (report title, orientation, margin and font;
// bands added and removed, each band's height, growth, line and fields added, removed and edited with
// their text, width, alignment and font; the chart's title, axis, colour, limit lines and height; the
// CSV columns added, removed and edited) with a live preview of the current rows, and saves it as XML to
// the client's layout file. The engine passed in (its rows and variables) must outlive the
// dialog. UI thread.
class TDesignerLayout : public QDialog {
    Q_OBJECT
  public:
    TDesignerLayout(const TMotorRelatorio& motor, QString arquivo, QWidget* pai = nullptr);
    ~TDesignerLayout() override;

    const LayoutRelatorio::TLayout& Layout() const { return m_layout; }
    // Writes the layout to the file; throws std::runtime_error when it cannot be written.
    void Salvar();
    // Renders the preview now (it is otherwise redrawn shortly after each change).
    void AtualizarPrevia();

  private:
    void MontarJanela();
    void MostrarRelatorio();
    void MostrarBandas(int atual);
    void MostrarBanda();
    void MostrarCsv();
    void LerRelatorio();
    void LerBanda();
    void LerCsv();
    void IncluirBanda();
    void ExcluirBanda();
    void Alterado();
    LayoutRelatorio::TBanda* BandaAtual();

    const TMotorRelatorio& m_motor;
    QString m_arquivo;
    LayoutRelatorio::TLayout m_layout;
    bool m_carregando = false;

    QLineEdit* m_titulo;
    QComboBox* m_orientacao;
    QDoubleSpinBox* m_margem;
    QLineEdit* m_familia;
    QDoubleSpinBox* m_tamanho;
    QListWidget* m_bandas;
    QComboBox* m_novaBanda;  // the kinds of band the layout does not have yet
    QGroupBox* m_banda;
    QDoubleSpinBox* m_altura;
    QCheckBox* m_crescer;
    QCheckBox* m_linha;
    QTableWidget* m_campos;
    QLineEdit* m_graficoTitulo;
    QLineEdit* m_graficoEixo;
    QLineEdit* m_graficoCor;
    QCheckBox* m_graficoLimites;
    QDoubleSpinBox* m_graficoAltura;
    QTableWidget* m_csv;
    TPaginasRelatorio* m_previa;
    // What the preview shows: the rows under the layout being edited, laid out again after each change.
    std::unique_ptr<TMotorRelatorio> m_motorPrevia;
    std::unique_ptr<TDesenhoRelatorio> m_desenhoPrevia;
    QTimer* m_atraso;
};

#pragma once

#include <QWidget>

class QItemSelectionModel;
class QTableView;
class TModeloGrade;

// The two readings grids of the main window as two views of one model (TModeloGrade): on the left
// the sensor, temperature and humidity ("asgTemperatura"), on the right the four limits
// ("asgTempCompl"). They share one selection (a click in either selects the row in both) and one
// vertical scroll, rows are of equal height, the columns widen with the window, and each cell is drawn
// by its state (out of range in the alert colour, missing readings in grey, the service lost greyed).
// UI thread; the model must outlive it.
class TGradeLeituras : public QWidget {
    Q_OBJECT
  public:
    TGradeLeituras(TModeloGrade& modelo, QWidget* pai = nullptr);

    // Selects column 1 of row r in both grids and brings it into view.
    void SelecionarLinha(int r);
    QTableView* Leituras() const { return asgTemperatura; }
    QTableView* Limites() const { return asgTempCompl; }

  private:
    QTableView* NovaVista(const char* nome, int primeira, int ultima);
    void AjustarLarguras();

    TModeloGrade& m_modelo;
    QItemSelectionModel* m_selecao;
    QTableView* asgTemperatura;
    QTableView* asgTempCompl;
};

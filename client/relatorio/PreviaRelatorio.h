#pragma once

#include <memory>

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolBar;
class TDesenhoRelatorio;
class TMotorRelatorio;
class TPaginasRelatorio;

// The report's preview: the pages laid out once when it opens (the first of the two passes) and each
// drawn only when it is looked at, with zoom (fit to width, whole page, in, out, a factor) and page
// navigation on the tool bar; whoever opens it adds the output actions there (Barra). The engine must
// outlive the dialog. UI thread.
//
//   TPreviaRelatorio previa(motor, this);
//   previa.Barra()->addAction("PDF", ...);
//   previa.exec();
class TPreviaRelatorio : public QDialog {
    Q_OBJECT
  public:
    explicit TPreviaRelatorio(TMotorRelatorio& motor, QWidget* pai = nullptr);
    ~TPreviaRelatorio() override;

    QToolBar* Barra() const { return m_barra; }
    TPaginasRelatorio* Paginas() const { return m_paginas; }

  private:
    void MontarBarra();
    void MostrarZoom(double zoom);
    void MostrarPagina(int pagina);

    std::unique_ptr<TDesenhoRelatorio> m_desenho;
    QToolBar* m_barra;
    TPaginasRelatorio* m_paginas;
    QComboBox* m_zoom;
    QSpinBox* m_pagina;
    QLabel* m_total;
};

#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QSizeF>

#include "DadosRelatorio.h"
#include "LayoutRelatorio.h"

class QFontMetricsF;
class QPaintDevice;
class QPainter;

// Lays a report's bands out on pages and draws them, in two passes: Paginar measures every band on the
// target device and places it (so the page count is known), then DesenharPagina draws one page with
// [PAGINA] and [PAGINAS] filled in. Coordinates are millimetres from the paper's corner.
// The layout and the data must outlive the object. UI thread (charts need a QApplication).
//
//   TDesenhoRelatorio desenho(layout, dados);
//   const int paginas = desenho.Paginar(pdf);
//   for (int p = 0; p < paginas; ++p) { if (p) pdf.newPage(); desenho.DesenharPagina(painter, p); }
class TDesenhoRelatorio {
  public:
    TDesenhoRelatorio(const LayoutRelatorio::TLayout& layout, TDadosRelatorio& dados)
        : m_layout(layout), m_dados(dados) {}
    TDesenhoRelatorio(const TDesenhoRelatorio&) = delete;
    TDesenhoRelatorio& operator=(const TDesenhoRelatorio&) = delete;

    // The paper size of the layout (A4, portrait or landscape), in mm.
    QSizeF TamanhoPapel() const;
    int Paginar(QPaintDevice& dispositivo);
    int Paginas() const { return static_cast<int>(m_paginas.size()); }
    void DesenharPagina(QPainter& painter, int pagina);

  private:
    struct TColocacao {
        const LayoutRelatorio::TBanda* banda;
        int linha;  // data row of a detail band, -1 otherwise
        double y;
        double altura;
        int item = -1;  // the excursion or gap of a list band
    };

    double AlturaBanda(const LayoutRelatorio::TBanda& banda, int linha, QPaintDevice& dispositivo,
                       int item = -1) const;
    void DesenharBanda(QPainter& painter, const TColocacao& c) const;
    QList<double> Larguras(const LayoutRelatorio::TBanda& banda) const;
    QFont Fonte(const LayoutRelatorio::TCampo& campo, const QPaintDevice& dispositivo) const;
    // The field's font on the device in use, made once per field.
    const QFont& FonteDe(const LayoutRelatorio::TCampo& campo, const QPaintDevice& dispositivo) const;
    double LarguraUtil() const { return TamanhoPapel().width() - 2 * m_layout.margem; }
    // The width of a one-line text in the field's font on the device in use.
    double Largura(const LayoutRelatorio::TCampo& campo, const QFontMetricsF& m, const QString& texto) const;

    const LayoutRelatorio::TLayout& m_layout;
    TDadosRelatorio& m_dados;
    QList<QList<TColocacao>> m_paginas;
    double m_pontosPorMm = 1;
    mutable QHash<const LayoutRelatorio::TCampo*, QFont> m_fontes;  // for the device of m_pontosPorMm
    mutable QHash<const LayoutRelatorio::TCampo*, QHash<char16_t, double>> m_avancos;  // the same
};

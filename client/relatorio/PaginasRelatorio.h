#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QSet>

class TDesenhoRelatorio;

// The pages of a laid-out report one under the other, each drawn only when it comes into view: a
// visible page is rendered once at the current zoom and kept (a few dozen at most), pages out of view
// cost nothing, so a report of hundreds of pages opens at once. Zoom, fit to width or to the whole
// page, and page navigation. The report given must stay alive until it is replaced. UI thread.
//
//   TPaginasRelatorio paginas;
//   paginas.DefinirDesenho(desenho.get());   // already paginated
//   paginas.IrParaPagina(paginas.Paginas() - 1);
class TPaginasRelatorio : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TPaginasRelatorio(QWidget* pai = nullptr);
    ~TPaginasRelatorio() override;

    // The report to show, nullptr for none (an empty view).
    void DefinirDesenho(TDesenhoRelatorio* desenho);
    int Paginas() const;
    // The page (from 0) at the top of the view.
    int PaginaAtual() const;
    void IrParaPagina(int pagina);

    // 1 is the paper's real size on the screen.
    double Zoom() const { return m_zoom; }
    void DefinirZoom(double zoom);
    void AmpliarZoom();
    void ReduzirZoom();
    // Follow the view's size (kept when the view is resized, until a zoom of its own is chosen).
    void AjustarLargura();
    void AjustarPagina();

    // Where a page that cannot be drawn is reported (it stays blank).
    void DefinirRegistroErro(std::function<void(const QString&)> f) { m_registrarErro = std::move(f); }

  signals:
    // A page was rendered (not shown again from the pages kept).
    void PaginaDesenhada(int pagina);
    void PaginaAtualMudou(int pagina);
    void ZoomMudou(double zoom);

  protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    enum class Ajuste { Nenhum, Largura, Pagina };

    QSizeF TamanhoPagina() const;  // in the view's pixels, at the current zoom
    double Passo() const;          // from a page's top to the next one's
    QRectF Retangulo(int pagina) const;
    void Reajustar();
    void AplicarZoom(double zoom);
    void AtualizarBarras();
    void AvisarPaginaAtual();
    const QImage& Imagem(int pagina);

    TDesenhoRelatorio* m_desenho = nullptr;
    double m_zoom = 1;
    Ajuste m_ajuste = Ajuste::Largura;
    int m_paginaAvisada = -1;
    QCache<int, QImage> m_imagens;
    QSet<int> m_falhas;  // pages already reported as failed
    std::function<void(const QString&)> m_registrarErro;
};

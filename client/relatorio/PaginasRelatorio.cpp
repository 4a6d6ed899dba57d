/*
 * Draws the paginated report as a column of pages inside a scroll area, rendering a page to an
 * image only when paintEvent finds it in the exposed area. Page geometry comes from the paper size
 * in millimetres, the zoom and the logical DPI. Passo is the pitch from one page's top to the
 * next, and Retangulo, PaginaAtual, AtualizarBarras and paintEvent all derive positions from it.
 * Every zoom change goes through AplicarZoom, which drops the cached images because they belong to
 * one zoom. Fit modes are recomputed on each resize through Reajustar, and a page that fails to
 * draw stays blank and is reported once.
 */
#include "PaginasRelatorio.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include "DesenhoRelatorio.h"

namespace {

constexpr double kEspaco = 12;  // pixels around and between pages
// Bounds that AplicarZoom applies to every zoom, including the results of the fit modes, so a tiny
// or huge viewport cannot ask for a degenerate or enormous page image.
constexpr double kZoomMinimo = 0.1;
constexpr double kZoomMaximo = 8;
// One zoom-in or zoom-out step: from 1, zooming in gives 1.25 and then 1.5625, and zooming out
// gives 0.8.
constexpr double kPassoZoom = 1.25;
// Cost limit of the QCache. Each image is inserted with the default cost of 1, so this is the
// number of pages kept; an evicted page is rendered again when it comes back into view.
constexpr int kPaginasGuardadas = 24;

}  // namespace

TPaginasRelatorio::TPaginasRelatorio(QWidget* pai) : QAbstractScrollArea(pai) {
    setObjectName(QStringLiteral("prvPaginas"));
    m_imagens.setMaxCost(kPaginasGuardadas);
    // The dark background is what shows in the kEspaco gaps around and between pages.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

TPaginasRelatorio::~TPaginasRelatorio() = default;

void TPaginasRelatorio::DefinirDesenho(TDesenhoRelatorio* desenho) {
    m_desenho = desenho;
    // Cached images and reported failures belong to the previous report, so they are dropped here.
    m_imagens.clear();
    m_falhas.clear();
    // With -1, the next AvisarPaginaAtual emits even if the new report's current page equals the
    // one last announced.
    m_paginaAvisada = -1;
    // The view is refitted before scrolling back, so the value 0 is set against the new report's
    // range.
    Reajustar();
    verticalScrollBar()->setValue(0);
    AvisarPaginaAtual();
    viewport()->update();
}

int TPaginasRelatorio::Paginas() const {
    return m_desenho ? m_desenho->Paginas() : 0;
}

QSizeF TPaginasRelatorio::TamanhoPagina() const {
    const QSizeF mm = m_desenho ? m_desenho->TamanhoPapel() : QSizeF(210, 297);
    // The size is mm × zoom × dpi / 25.4: A4's 210 mm at zoom 1 and 96 dpi is about 794 px.
    // Without a report, A4 keeps the geometry defined.
    return mm * (m_zoom * logicalDpiX() / 25.4);
}

double TPaginasRelatorio::Passo() const {
    return TamanhoPagina().height() + kEspaco;
}

QRectF TPaginasRelatorio::Retangulo(int pagina) const {
    const QSizeF tamanho = TamanhoPagina();
    const double largura = viewport()->width();
    // A page that fits with both margins is centred and the horizontal bar is ignored. A wider
    // page starts at kEspaco and slides left as the horizontal bar moves.
    const double x = tamanho.width() + 2 * kEspaco <= largura ? (largura - tamanho.width()) / 2
                                                              : kEspaco - horizontalScrollBar()->value();
    return QRectF(QPointF(x, kEspaco + pagina * Passo() - verticalScrollBar()->value()), tamanho);
}

int TPaginasRelatorio::PaginaAtual() const {
    if (Paginas() == 0) {
        return 0;
    }
    // A page is current once its top is within half a pitch of the view's top. With a pitch of
    // 1000, scroll 499 gives page 0 and scroll 500 gives page 1. The clamp keeps the result in
    // range at the bottom.
    const double y = verticalScrollBar()->value() + Passo() / 2;
    return std::clamp(static_cast<int>(std::floor(y / Passo())), 0, Paginas() - 1);
}

void TPaginasRelatorio::IrParaPagina(int pagina) {
    if (Paginas() == 0) {
        return;
    }
    pagina = std::clamp(pagina, 0, Paginas() - 1);
    // setValue clamps to the bar's range, so the last pages may not reach the top. The direct
    // notification covers the case where the value is unchanged and no scroll happens.
    verticalScrollBar()->setValue(static_cast<int>(std::lround(pagina * Passo())));
    AvisarPaginaAtual();
}

void TPaginasRelatorio::AplicarZoom(double zoom) {
    zoom = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
    if (std::abs(zoom - m_zoom) < 1e-9) {
        return;
    }
    // The page in view stays in view.
    const double relativo = verticalScrollBar()->value() / Passo();
    m_zoom = zoom;
    // Cached images were rendered at the old resolution.
    m_imagens.clear();
    AtualizarBarras();
    // The bars get the new range first. The offset is then restored as a fraction of the pitch:
    // scroll 2500 with pitch 1000 is 2.5 pages, and if the pitch doubles to 2000 the scroll
    // becomes 5000.
    verticalScrollBar()->setValue(static_cast<int>(std::lround(relativo * Passo())));
    viewport()->update();
    emit ZoomMudou(m_zoom);
}

void TPaginasRelatorio::DefinirZoom(double zoom) {
    // An explicit zoom ends any fit mode, so later resizes keep it.
    m_ajuste = Ajuste::Nenhum;
    AplicarZoom(zoom);
}

void TPaginasRelatorio::AmpliarZoom() {
    DefinirZoom(m_zoom * kPassoZoom);
}

void TPaginasRelatorio::ReduzirZoom() {
    DefinirZoom(m_zoom / kPassoZoom);
}

void TPaginasRelatorio::AjustarLargura() {
    m_ajuste = Ajuste::Largura;
    Reajustar();
}

void TPaginasRelatorio::AjustarPagina() {
    m_ajuste = Ajuste::Pagina;
    Reajustar();
}

void TPaginasRelatorio::Reajustar() {
    // This is the paper's size at zoom 1, so the factors below are new zooms directly.
    const QSizeF real = TamanhoPagina() / m_zoom;
    // The vertical bar's width is reserved so fitting does not make it come and go.
    const double largura = viewport()->width() - 2 * kEspaco -
                           (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
    const double altura = viewport()->height() - 2 * kEspaco;
    // Width fit: 818 px of usable width for a 794 px page gives a zoom of about 1.03. Non-positive
    // sizes, as in a hidden or tiny viewport, leave the zoom as it is.
    if (m_ajuste == Ajuste::Largura && largura > 0) {
        AplicarZoom(largura / real.width());
    } else if (m_ajuste == Ajuste::Pagina && largura > 0 && altura > 0) {
        // The smaller factor makes the whole page fit both across and down.
        AplicarZoom(std::min(largura / real.width(), altura / real.height()));
    }
    // The bars are refreshed even without a fit, because a resize or a new report changes the
    // viewport or the page count.
    AtualizarBarras();
}

void TPaginasRelatorio::AtualizarBarras() {
    const QSizeF tamanho = TamanhoPagina();
    const QSize vista = viewport()->size();
    // Each page plus the gap after it, plus the top gap. Three pages at pitch 1000 give 3012, so a
    // 700 px view scrolls from 0 to 2312.
    const double alturaTotal = Paginas() * Passo() + kEspaco;
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(alturaTotal)) - vista.height()));
    verticalScrollBar()->setPageStep(vista.height());
    verticalScrollBar()->setSingleStep(std::max(1, vista.height() / 20));
    // Horizontal range exists only when the page with both margins is wider than the viewport,
    // which is the same test as the uncentred case in Retangulo.
    const int larguraTotal = static_cast<int>(std::ceil(tamanho.width() + 2 * kEspaco));
    horizontalScrollBar()->setRange(0, std::max(0, larguraTotal - vista.width()));
    horizontalScrollBar()->setPageStep(vista.width());
    horizontalScrollBar()->setSingleStep(std::max(1, vista.width() / 20));
}

void TPaginasRelatorio::AvisarPaginaAtual() {
    const int atual = PaginaAtual();
    // Emits only on change, so scrolling within one page sends nothing.
    if (atual != m_paginaAvisada) {
        m_paginaAvisada = atual;
        emit PaginaAtualMudou(atual);
    }
}

void TPaginasRelatorio::resizeEvent(QResizeEvent* evento) {
    QAbstractScrollArea::resizeEvent(evento);
    Reajustar();
}

// The deltas are ignored because Retangulo places pages from the bars' values, so a full repaint
// is enough.
void TPaginasRelatorio::scrollContentsBy(int, int) {
    viewport()->update();
    AvisarPaginaAtual();
}

const QImage& TPaginasRelatorio::Imagem(int pagina) {
    // QCache::object returns nullptr for a page that is not kept.
    if (const QImage* guardada = m_imagens.object(pagina)) {
        return *guardada;
    }
    // Drawn on the device's own pixels, at a resolution that makes the paper fill the image.
    const double razao = devicePixelRatioF();
    // Device pixels per mm. On a ratio-2 screen at 96 dpi and zoom 1 this is about 7.56, which
    // makes A4 about 1587×2245 pixels. Each side is at least 1 so the image is never empty.
    const double pontosPorMm = m_zoom * logicalDpiX() / 25.4 * razao;
    const QSizeF papel = m_desenho->TamanhoPapel();
    auto* imagem = new QImage(std::max(1, static_cast<int>(std::lround(papel.width() * pontosPorMm))),
                              std::max(1, static_cast<int>(std::lround(papel.height() * pontosPorMm))),
                              QImage::Format_RGB32);
    // The image's dots per metre are given the same density, so the device reports a resolution
    // that matches its pixel size.
    const int pontosPorMetro = static_cast<int>(std::lround(pontosPorMm * 1000));
    imagem->setDotsPerMeterX(pontosPorMetro);
    imagem->setDotsPerMeterY(pontosPorMetro);
    imagem->fill(Qt::white);
    try {
        QPainter painter(imagem);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_desenho->DesenharPagina(painter, pagina);
    } catch (const std::exception& e) {
        imagem->fill(Qt::white);
        if (!m_falhas.contains(pagina)) {
            m_falhas.insert(pagina);
            if (m_registrarErro) {
                m_registrarErro(QStringLiteral("Página %1 do relatório: %2")
                                    .arg(pagina + 1)
                                    .arg(QString::fromUtf8(e.what())));
            }
        }
    }
    // Marks the image as high-DPI so it is shown at its logical size.
    imagem->setDevicePixelRatio(razao);
    m_imagens.insert(pagina, imagem);
    // Emitted for every fresh render, including a failed one, and never for a cache hit.
    emit PaginaDesenhada(pagina);
    // The cache now owns the image. paintEvent uses the reference at once, before another insert
    // could evict it.
    return *m_imagens.object(pagina);
}

void TPaginasRelatorio::paintEvent(QPaintEvent* evento) {
    QPainter painter(viewport());
    // An empty report leaves only the auto-filled dark background.
    if (Paginas() == 0) {
        return;
    }
    const QRectF area = evento->rect();
    const double topo = verticalScrollBar()->value() + area.top() - kEspaco;
    // Only pages whose pitch slots overlap the exposed rectangle are considered. For scroll 1500,
    // pitch 1000 and exposed rows 0 to 700, topo is 1488, which gives pages 1 to 2.
    const int primeira = std::max(0, static_cast<int>(std::floor(topo / Passo())));
    const int ultima =
        std::min(Paginas() - 1, static_cast<int>(std::floor((topo + area.height()) / Passo())));
    for (int p = primeira; p <= ultima; ++p) {
        const QRectF alvo = Retangulo(p);
        // The slot estimate can include a page that only its gap touches; the exact test skips it
        // before any rendering.
        if (!alvo.intersects(area)) {
            continue;
        }
        // The shadow is offset by 2 px and drawn first, so the page covers all of it except its
        // right and bottom edges.
        painter.fillRect(alvo.translated(2, 2), palette().shadow());
        painter.drawImage(alvo, Imagem(p));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(alvo);
    }
}

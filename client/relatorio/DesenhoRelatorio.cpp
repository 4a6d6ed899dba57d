/*
 * Lays a report's bands out on pages and paints them. Every position is kept in millimetres and
 * scaled to the device by its points per millimetre. Paginar must run first: it resets the font
 * and width caches for the given device, measures every growing band, breaks pages and stores each
 * band's place. DesenharPagina then paints one stored page, after setting the page variables in
 * the data and resetting the caches if the painter's device has another resolution. Fonts and
 * character widths are cached per field, so repeated rows measure cheaply.
 */
#include "DesenhoRelatorio.h"

#include <algorithm>
#include <functional>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include "GraficoRelatorio.h"

using namespace LayoutRelatorio;

namespace {

constexpr double kRespiroMm = 0.8;  // space between a field's border and its text

// Left is also the result for any value not listed.
int Alinhar(Alinhamento a) {
    switch (a) {
        case Alinhamento::Centro:
            return Qt::AlignHCenter;
        case Alinhamento::Direita:
            return Qt::AlignRight;
        case Alinhamento::Esquerda:
            break;
    }
    return Qt::AlignLeft;
}

// One line of text in a box, vertically centred, cut with "…" when it does not fit. Drawn at a
// point: much cheaper than laying the text out in a rectangle, which counts with many thousand rows.
// "largura" measures a text in the painter's font.
void DesenharLinha(QPainter& painter, const QRectF& caixa, Alinhamento alinhamento, const QString& texto,
                   const std::function<double(const QFontMetricsF&, const QString&)>& medir) {
    const QFontMetricsF m(painter.font(), painter.device());
    QString linha = texto;
    // The caller's measurement is used only while the text fits; an elided text is measured by the
    // font metrics instead.
    double largura = medir(m, linha);
    if (largura > caixa.width()) {
        linha = m.elidedText(texto, Qt::ElideRight, caixa.width());
        largura = m.horizontalAdvance(linha);
    }
    double x = caixa.left();
    if (alinhamento == Alinhamento::Direita) {
        x = caixa.right() - largura;
    } else if (alinhamento == Alinhamento::Centro) {
        x = caixa.left() + (caixa.width() - largura) / 2;
    }
    // The baseline puts ascent plus descent centred in the box. For example, with a box 10 tall,
    // ascent 7 and descent 2, y = top + 0.5 + 7.
    const double y = caixa.top() + (caixa.height() - m.ascent() - m.descent()) / 2 + m.ascent();
    painter.drawText(QPointF(x, y), linha);
}

}  // namespace

QSizeF TDesenhoRelatorio::TamanhoPapel() const {
    // A4 in millimetres, with the sides swapped for landscape.
    return m_layout.paisagem ? QSizeF(297, 210) : QSizeF(210, 297);
}

QFont TDesenhoRelatorio::Fonte(const TCampo& campo, const QPaintDevice& dispositivo) const {
    TFonte f = m_layout.fonte;
    if (campo.fonte) {
        if (!campo.fonte->familia.isEmpty()) {
            f.familia = campo.fonte->familia;
        }
        if (campo.fonte->tamanho > 0) {
            f.tamanho = campo.fonte->tamanho;
        }
        // Bold and italic are inherited only when the field leaves them unset, so an explicit
        // false overrides a bold layout font.
        f.negrito = campo.fonte->negrito.has_value() ? campo.fonte->negrito : f.negrito;
        f.italico = campo.fonte->italico.has_value() ? campo.fonte->italico : f.italico;
    }
    QFont fonte(f.familia);
    // Point sizes on the device's own resolution, whatever the screen says.
    fonte.setPixelSize(std::max(1, qRound(f.tamanho * dispositivo.logicalDpiY() / 72.0)));
    fonte.setBold(f.negrito.value_or(false));
    fonte.setItalic(f.italico.value_or(false));
    fonte.setStyleStrategy(QFont::PreferNoShaping);  // no ligatures: the PDF text stays searchable
    return fonte;
}

// Keyed by the field's address in the layout; the cache is cleared by Paginar and on a change of
// resolution.
const QFont& TDesenhoRelatorio::FonteDe(const TCampo& campo, const QPaintDevice& dispositivo) const {
    auto f = m_fontes.find(&campo);
    if (f == m_fontes.end()) {
        f = m_fontes.insert(&campo, Fonte(campo, dispositivo));
    }
    return *f;
}

// Fields with a width of 0 or less share the usable width that remains, evenly. For example, with
// a usable width of 190 mm and fields 40, 0, 30, 0, each free field gets (190 − 70) / 2 = 60 mm.
QList<double> TDesenhoRelatorio::Larguras(const TBanda& banda) const {
    double fixas = 0;
    int livres = 0;
    for (const TCampo& c : banda.campos) {
        fixas += c.largura;
        livres += c.largura <= 0 ? 1 : 0;
    }
    const double resto = livres > 0 ? std::max(0.0, LarguraUtil() - fixas) / livres : 0;
    QList<double> larguras;
    for (const TCampo& c : banda.campos) {
        larguras.append(c.largura > 0 ? c.largura : resto);
    }
    return larguras;
}

double TDesenhoRelatorio::AlturaBanda(const TBanda& banda, int linha, QPaintDevice& dispositivo,
                                      int item) const {
    // A band that does not grow keeps its layout height, whatever its text.
    if (!banda.crescer) {
        return banda.altura;
    }
    const double acima = banda.grafico ? banda.grafico->altura : 0;
    double altura = banda.altura;
    const QList<double> larguras = Larguras(banda);
    for (qsizetype i = 0; i < banda.campos.size(); ++i) {
        const QFontMetricsF m(FonteDe(banda.campos[i], dispositivo), &dispositivo);
        // Each field is measured word-wrapped at its inner width in device points. The band takes
        // the tallest text, plus the chart above it and the padding.
        const double largura = (larguras[i] - 2 * kRespiroMm) * m_pontosPorMm;
        const QRectF r = m.boundingRect(QRectF(0, 0, std::max(1.0, largura), 1e6), Qt::TextWordWrap,
                                        m_dados.Avaliar(linha, banda.campos[i].texto, item));
        // One millimetre to spare: a screen draws with other font metrics than the PDF measured.
        altura = std::max(altura, acima + r.height() / m_pontosPorMm + 2 * kRespiroMm + 1);
    }
    // A band never grows beyond one page.
    return std::max(banda.altura, std::min(altura, TamanhoPapel().height() - 2 * m_layout.margem - 20));
}

int TDesenhoRelatorio::Paginar(QPaintDevice& dispositivo) {
    // The resolution and caches are reset here, so heights are measured with the fonts of the
    // device given.
    m_pontosPorMm = dispositivo.logicalDpiY() / 25.4;
    m_fontes.clear();
    m_avancos.clear();
    m_paginas.clear();
    const double topo = m_layout.margem;
    const TBanda* rodape = m_layout.Banda(TipoBanda::RodapePagina);
    // The footer's room is kept at the bottom of every page, and bands stop above it.
    const double fundo = TamanhoPapel().height() - m_layout.margem - (rodape ? rodape->altura : 0);
    const TBanda* cabecalhoColunas = m_layout.Banda(TipoBanda::CabecalhoColunas);
    double y = topo;

    const auto colocar = [&](const TBanda* b, int linha, double altura, int item = -1) {
        m_paginas.last().append(TColocacao{b, linha, y, altura, item});
        y += altura;
    };
    // Each page starts with the page header, then the title (first page only), then the column
    // header. These are placed without checking whether they fit.
    const auto novaPagina = [&] {
        m_paginas.append(QList<TColocacao>());
        y = topo;
        if (const TBanda* b = m_layout.Banda(TipoBanda::CabecalhoPagina)) {
            colocar(b, -1, b->altura);
        }
        if (m_paginas.size() == 1) {
            if (const TBanda* b = m_layout.Banda(TipoBanda::Titulo)) {
                colocar(b, -1, AlturaBanda(*b, -1, dispositivo));
            }
        }
        if (cabecalhoColunas) {
            colocar(cabecalhoColunas, -1, cabecalhoColunas->altura);
        }
    };
    const auto caber = [&](double altura) {
        // A band that does not fit moves to a new page only if this page already holds something.
        // On an empty page it is placed anyway, so a band taller than a page cannot loop. The 1e-6
        // keeps a band that fills the page exactly, up to rounding.
        if (y + altura > fundo + 1e-6 && m_paginas.last().size() > 0) {
            novaPagina();
        }
    };
    novaPagina();
    if (const TBanda* detalhe = m_layout.Banda(TipoBanda::Detalhe)) {
        for (int i = 0; i < m_dados.Linhas(); ++i) {
            const double altura = AlturaBanda(*detalhe, i, dispositivo);
            caber(altura);
            colocar(detalhe, i, altura);
        }
    }
    if (const TBanda* resumo = m_layout.Banda(TipoBanda::Resumo)) {
        const double altura = AlturaBanda(*resumo, -1, dispositivo);
        caber(altura);
        colocar(resumo, -1, altura);
    }
    // The lists under the summary: a header that does not fit with its first item goes to the next page.
    const auto lista = [&](TipoBanda cabecalho, TipoBanda itemBanda, int itens) {
        const TBanda* c = m_layout.Banda(cabecalho);
        const TBanda* b = m_layout.Banda(itemBanda);
        if (itens == 0 || (!c && !b)) {
            return;
        }
        if (c) {
            // The header is moved together with the height of item 0, so it never ends a page
            // alone.
            const double alturaPrimeiro = b ? AlturaBanda(*b, -1, dispositivo, 0) : 0;
            const double altura = AlturaBanda(*c, -1, dispositivo);
            caber(altura + alturaPrimeiro);
            colocar(c, -1, altura);
        }
        for (int i = 0; b && i < itens; ++i) {
            const double altura = AlturaBanda(*b, -1, dispositivo, i);
            caber(altura);
            colocar(b, -1, altura, i);
        }
    };
    lista(TipoBanda::CabecalhoExcursoes, TipoBanda::Excursao, static_cast<int>(m_dados.excursoes.size()));
    lista(TipoBanda::CabecalhoLacunas, TipoBanda::Lacuna, static_cast<int>(m_dados.lacunas.size()));
    if (rodape) {
        for (QList<TColocacao>& pagina : m_paginas) {
            // Footers are added once all pages exist, each at the same y, the bottom of the band
            // area.
            pagina.append(TColocacao{rodape, -1, fundo, rodape->altura});
        }
    }
    return Paginas();
}

void TDesenhoRelatorio::DesenharPagina(QPainter& painter, int pagina) {
    // PAGINA is one-based, and both page variables are set before any band is evaluated.
    m_dados.pagina = pagina + 1;
    m_dados.paginas = Paginas();
    const double pontosPorMm = painter.device()->logicalDpiY() / 25.4;
    // A painter at another resolution than Paginar's invalidates the cached fonts and widths. The
    // stored millimetre positions still hold.
    if (pontosPorMm != m_pontosPorMm) {
        m_fontes.clear();
        m_avancos.clear();
        m_pontosPorMm = pontosPorMm;
    }
    // value() gives an empty list for a page out of range, so nothing is painted.
    for (const TColocacao& c : m_paginas.value(pagina)) {
        DesenharBanda(painter, c);
    }
}

double TDesenhoRelatorio::Largura(const TCampo& campo, const QFontMetricsF& m, const QString& texto) const {
    // Sums of cached character widths: the rows repeat the same few characters thousands of times.
    // Text beyond Latin and its diacritics is measured whole.
    QHash<char16_t, double>& avancos = m_avancos[&campo];
    double soma = 0;
    for (const QChar c : texto) {
        // From U+2000 up, and for combining marks, the whole text is measured at once, since such
        // a character's width can depend on its neighbours.
        if (c.unicode() >= 0x2000 || c.isMark()) {
            return m.horizontalAdvance(texto);
        }
        auto a = avancos.constFind(c.unicode());
        if (a == avancos.cend()) {
            a = avancos.insert(c.unicode(), m.horizontalAdvance(c));
        }
        soma += *a;
    }
    return soma;
}

void TDesenhoRelatorio::DesenharBanda(QPainter& painter, const TColocacao& c) const {
    const double k = m_pontosPorMm;
    // Millimetres times k give device units. At 600 dpi k ≈ 23.6, so a 5 mm band is about 118
    // units tall.
    const QRectF faixa(m_layout.margem * k, c.y * k, LarguraUtil() * k, c.altura * k);
    if (c.banda->fundo) {
        painter.fillRect(faixa, *c.banda->fundo);
    }
    double acima = 0;
    // The chart takes the top of the band, and the fields are drawn below it.
    if (c.banda->grafico) {
        acima = c.banda->grafico->altura;
        const QRectF area(faixa.topLeft(), QSizeF(faixa.width(), acima * k));
        GraficoRelatorio::Desenhar(painter, area, *c.banda->grafico, m_dados, LarguraUtil());
    }
    const QList<double> larguras = Larguras(*c.banda);
    double x = m_layout.margem;
    for (qsizetype i = 0; i < c.banda->campos.size(); ++i) {
        const TCampo& campo = c.banda->campos[i];
        const QRectF caixa(x * k, (c.y + acima) * k, larguras[i] * k, (c.altura - acima) * k);
        x += larguras[i];
        if (campo.moldura) {
            painter.setPen(QPen(Qt::black, 0.2 * k));
            painter.drawRect(caixa);
        }
        const QString texto = m_dados.Avaliar(c.linha, campo.texto, c.item);
        // An empty text skips the font and pen changes below.
        if (texto.isEmpty()) {
            continue;
        }
        const QFont& fonte = FonteDe(campo, *painter.device());
        // Font and pen are set only when they differ, sparing state changes across many rows.
        if (painter.font() != fonte) {
            painter.setFont(fonte);
        }
        if (painter.pen().color() != Qt::black || painter.pen().style() != Qt::SolidLine) {
            painter.setPen(Qt::black);
        }
        const QRectF dentro = caixa.adjusted(kRespiroMm * k, 0, -kRespiroMm * k, 0);
        // Growing bands, and texts with line breaks, are word-wrapped from the top, as AlturaBanda
        // measured them. Other text is one centred line cut with an ellipsis.
        if (c.banda->crescer || texto.contains('\n')) {
            painter.drawText(dentro.adjusted(0, kRespiroMm * k, 0, 0),
                             Alinhar(campo.alinhamento) | Qt::AlignTop | Qt::TextWordWrap, texto);
        } else {
            DesenharLinha(painter, dentro, campo.alinhamento, texto,
                          [&](const QFontMetricsF& m, const QString& t) { return Largura(campo, m, t); });
        }
    }
    // The bottom rule spans the whole usable width, not just the fields.
    if (c.banda->linhaInferior) {
        painter.setPen(QPen(Qt::black, 0.25 * k));
        painter.drawLine(faixa.bottomLeft(), faixa.bottomRight());
    }
}

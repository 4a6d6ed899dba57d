/*
 * Turns a TLayout into indented XML. The relatorio root holds the title, orientation and margin,
 * followed by the report font, one resumo element per summary, and one banda element per band with
 * its chart and fields nested inside. A csv element follows when CSV columns are set. Optional
 * values that are empty, zero or unset are left out rather than written as defaults. Numbers pass
 * through Numero and booleans through SimNao.
 */
#include "EscritorLayout.h"

#include <QXmlStreamWriter>

namespace EscritorLayout {

namespace {

using namespace LayoutRelatorio;

// Writes up to 6 significant digits in the shortest form: 12.5 gives "12.5", 210.0 gives "210",
// and 1234567 gives "1.23457e+06".
QString Numero(double v) {
    return QString::number(v, 'g', 6);
}

QString SimNao(bool v) {
    return v ? QStringLiteral("sim") : QStringLiteral("nao");
}

// Unset optionals, an empty family and a size of 0 or less are omitted. An explicit false is
// written as nao, so unset and false stay distinct in the file.
void Fonte(QXmlStreamWriter& x, const TFonte& f) {
    x.writeStartElement(QStringLiteral("fonte"));
    if (!f.familia.isEmpty()) {
        x.writeAttribute(QStringLiteral("familia"), f.familia);
    }
    if (f.tamanho > 0) {
        x.writeAttribute(QStringLiteral("tamanho"), Numero(f.tamanho));
    }
    if (f.negrito) {
        x.writeAttribute(QStringLiteral("negrito"), SimNao(*f.negrito));
    }
    if (f.italico) {
        x.writeAttribute(QStringLiteral("italico"), SimNao(*f.italico));
    }
    x.writeEndElement();
}

void Campo(QXmlStreamWriter& x, const TCampo& c) {
    x.writeStartElement(QStringLiteral("campo"));
    if (!c.nome.isEmpty()) {
        x.writeAttribute(QStringLiteral("nome"), c.nome);
    }
    x.writeAttribute(QStringLiteral("largura"), Numero(c.largura));
    // Esquerda is left implicit; any other alignment is written as centro or direita.
    if (c.alinhamento != Alinhamento::Esquerda) {
        x.writeAttribute(QStringLiteral("alinhamento"), c.alinhamento == Alinhamento::Centro
                                                            ? QStringLiteral("centro")
                                                            : QStringLiteral("direita"));
    }
    if (c.moldura) {
        x.writeAttribute(QStringLiteral("moldura"), SimNao(true));
    }
    // The text is written even when empty, unlike the name.
    x.writeAttribute(QStringLiteral("texto"), c.texto);
    if (c.fonte) {
        Fonte(x, *c.fonte);
    }
    x.writeEndElement();
}

void Grafico(QXmlStreamWriter& x, const TGrafico& g) {
    x.writeStartElement(QStringLiteral("grafico"));
    // Altura, valor, eixo, cor and limites are always written, while minimo, maximo and titulo are
    // written only when non-empty. cor.name() gives the #rrggbb form, so any alpha is dropped.
    x.writeAttribute(QStringLiteral("altura"), Numero(g.altura));
    x.writeAttribute(QStringLiteral("valor"), g.valor);
    if (!g.limiteMinimo.isEmpty()) {
        x.writeAttribute(QStringLiteral("minimo"), g.limiteMinimo);
    }
    if (!g.limiteMaximo.isEmpty()) {
        x.writeAttribute(QStringLiteral("maximo"), g.limiteMaximo);
    }
    if (!g.titulo.isEmpty()) {
        x.writeAttribute(QStringLiteral("titulo"), g.titulo);
    }
    x.writeAttribute(QStringLiteral("eixo"), g.eixo);
    x.writeAttribute(QStringLiteral("cor"), g.cor.name());
    x.writeAttribute(QStringLiteral("limites"), SimNao(g.mostrarLimites));
    x.writeEndElement();
}

void Banda(QXmlStreamWriter& x, const TBanda& b) {
    x.writeStartElement(QStringLiteral("banda"));
    x.writeAttribute(QStringLiteral("tipo"), NomeTipoBanda(b.tipo));
    x.writeAttribute(QStringLiteral("altura"), Numero(b.altura));
    if (b.crescer) {
        x.writeAttribute(QStringLiteral("crescer"), SimNao(true));
    }
    if (b.linhaInferior) {
        x.writeAttribute(QStringLiteral("linha"), SimNao(true));
    }
    if (b.fundo) {
        x.writeAttribute(QStringLiteral("fundo"), b.fundo->name());
    }
    // The chart comes before the fields, and each field is written as its own campo element in
    // list order.
    if (b.grafico) {
        Grafico(x, *b.grafico);
    }
    for (const TCampo& c : b.campos) {
        Campo(x, c);
    }
    x.writeEndElement();
}

}  // namespace

QByteArray Escrever(const TLayout& l) {
    QByteArray saida;
    QXmlStreamWriter x(&saida);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("relatorio"));
    x.writeAttribute(QStringLiteral("titulo"), l.titulo);
    x.writeAttribute(QStringLiteral("orientacao"),
                     l.paisagem ? QStringLiteral("paisagem") : QStringLiteral("retrato"));
    x.writeAttribute(QStringLiteral("margem"), Numero(l.margem));
    Fonte(x, l.fonte);
    // Summaries are written back as the layout holds them; mkt is always present, as sim or nao.
    for (const TResumoDef& r : l.resumos) {
        x.writeStartElement(QStringLiteral("resumo"));
        x.writeAttribute(QStringLiteral("prefixo"), r.prefixo);
        x.writeAttribute(QStringLiteral("valor"), r.valor);
        if (!r.limiteMinimo.isEmpty()) {
            x.writeAttribute(QStringLiteral("minimo"), r.limiteMinimo);
        }
        if (!r.limiteMaximo.isEmpty()) {
            x.writeAttribute(QStringLiteral("maximo"), r.limiteMaximo);
        }
        x.writeAttribute(QStringLiteral("mkt"), SimNao(r.mkt));
        if (!r.nome.isEmpty()) {
            x.writeAttribute(QStringLiteral("nome"), r.nome);
        }
        if (!r.unidade.isEmpty()) {
            x.writeAttribute(QStringLiteral("unidade"), r.unidade);
        }
        x.writeEndElement();
    }
    for (const TBanda& b : l.bandas) {
        Banda(x, b);
    }
    // No csv element is written for an empty list. ExportacaoTexto reads an empty list as "every
    // field".
    if (!l.colunasCsv.isEmpty()) {
        x.writeStartElement(QStringLiteral("csv"));
        for (const TColunaCsv& c : l.colunasCsv) {
            x.writeStartElement(QStringLiteral("coluna"));
            x.writeAttribute(QStringLiteral("titulo"), c.titulo);
            x.writeAttribute(QStringLiteral("texto"), c.texto);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return saida;
}

}  // namespace EscritorLayout

/*
 * Turns a layout and its data into two exports: a semicolon-separated CSV with one line per data
 * row, and a plain-text report. Both take their columns from the layout's CSV list, or, when that
 * list is empty, from every name in NomesRelatorio::Campos as "[name]". Each text template is
 * evaluated through TDadosRelatorio::Avaliar. The text report covers only the title, column
 * header, detail and summary bands and the excursion and gap lists. It pads fields to widths
 * derived from their millimetre widths and prints a chart band as a table of the column values.
 */
#include "ExportacaoTexto.h"

#include <QRegularExpression>
#include <QStringList>

#include "NomesRelatorio.h"

namespace ExportacaoTexto {

namespace {

using namespace LayoutRelatorio;

// Field widths in mm become text widths at 2 mm per character, so a 40 mm field pads to 20
// characters.
constexpr double kCaracteresPorMm = 0.5;

QList<TColunaCsv> Colunas(const TLayout& layout) {
    if (!layout.colunasCsv.isEmpty()) {
        return layout.colunasCsv;
    }
    QList<TColunaCsv> colunas;
    for (const QString& c : NomesRelatorio::Campos()) {
        colunas.append({c, '[' + c + ']'});
    }
    return colunas;
}

// Control characters would break the line structure of both outputs.
QString Limpo(QString s) {
    // Tabs and carriage returns become spaces too; only \n is kept.
    for (QChar& c : s) {
        if (c.category() == QChar::Other_Control && c != '\n') {
            c = ' ';
        }
    }
    return s;
}

QString Linha(const TBanda& banda, const TDadosRelatorio& dados, int linha, int item = -1) {
    if (banda.campos.size() == 1) {  // a lone field keeps its own line breaks
        QStringList linhas = Limpo(dados.Avaliar(linha, banda.campos[0].texto, item)).split('\n');
        for (QString& l : linhas) {
            l = l.trimmed();
        }
        return linhas.join('\n');
    }
    QStringList partes;
    for (const TCampo& c : banda.campos) {
        // With several fields, each one is flattened to a single line and padded. Direita pads on
        // the left, and anything else, including Centro, pads on the right. Longer text is not
        // cut, so it pushes later fields along.
        QString t = Limpo(dados.Avaliar(linha, c.texto, item)).replace('\n', ' ');
        const int largura = static_cast<int>(c.largura * kCaracteresPorMm);
        if (largura > 0) {
            t = c.alinhamento == Alinhamento::Direita ? t.rightJustified(largura) : t.leftJustified(largura);
        }
        partes.append(t);
    }
    // Trimming drops the padding of the last field and the blanks of empty leading fields.
    return partes.join(' ').trimmed();
}

void Pontos(QStringList& linhas, const TLayout& layout, const TDadosRelatorio& dados) {
    const QList<TColunaCsv> colunas = Colunas(layout);
    QStringList titulos;
    for (const TColunaCsv& c : colunas) {
        // Titles and values are padded to 22 characters, so columns line up as long as the values
        // fit.
        titulos.append(c.titulo.leftJustified(22));
    }
    linhas.append(titulos.join(' ').trimmed());
    for (int i = 0; i < dados.Linhas(); ++i) {
        QStringList partes;
        for (const TColunaCsv& c : colunas) {
            partes.append(Limpo(dados.Avaliar(i, c.texto)).replace('\n', ' ').leftJustified(22));
        }
        linhas.append(partes.join(' ').trimmed());
    }
}

// What a spreadsheet would read as the start of a formula. A signed number is a number, not a
// formula ("-18,3", "+5", "-1.234,5", "-1e3"); "-1+1" or "+A1" are formulas.
bool PareceFormula(const QString& valor) {
    if (valor.isEmpty()) {
        return false;
    }
    const QChar c = valor.front();
    if (c == '=' || c == '@' || c == '\t' || c == '\r') {
        return true;
    }
    if (c != '+' && c != '-') {
        return false;
    }
    // Matches a sign, a digit, then digits, dots and commas, with an optional exponent. A lone "-"
    // does not match and counts as a formula.
    static const QRegularExpression numero(QStringLiteral("^[+-]\\d[\\d.,]*(?:[eE][+-]?\\d+)?$"));
    return !numero.match(valor).hasMatch();
}

}  // namespace

QString CampoCsv(const QString& original) {
    // A formula-like value gets a leading apostrophe: "=SUM(A1)" becomes "'=SUM(A1)", while
    // "-18,3" is left alone.
    const QString valor = PareceFormula(original) ? '\'' + original : original;
    // A value is quoted only when it holds the separator, a quote or a line break, and its quotes
    // are doubled: a"b;c becomes "a""b;c".
    if (!valor.contains(';') && !valor.contains('"') && !valor.contains('\n') && !valor.contains('\r')) {
        return valor;
    }
    return '"' + QString(valor).replace('"', QLatin1String("\"\"")) + '"';
}

QByteArray Csv(const TLayout& layout, const TDadosRelatorio& dados) {
    const QList<TColunaCsv> colunas = Colunas(layout);
    QStringList linhas;
    QStringList titulos;
    for (const TColunaCsv& c : colunas) {
        titulos.append(CampoCsv(c.titulo));
    }
    linhas.append(titulos.join(';'));
    for (int i = 0; i < dados.Linhas(); ++i) {
        QStringList valores;
        for (const TColunaCsv& c : colunas) {
            valores.append(CampoCsv(dados.Avaliar(i, c.texto)));
        }
        linhas.append(valores.join(';'));
    }
    // The output starts with a UTF-8 byte order mark and ends every line, the last one included,
    // with CRLF. CSV values skip Limpo; quoting keeps their line breaks intact.
    return QByteArray("\xEF\xBB\xBF") + (linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

QString Texto(const TLayout& layout, const TDadosRelatorio& dados) {
    QStringList linhas;
    // A chart band emits the point table before its own fields. A missing band, or one with
    // neither chart nor fields, adds nothing.
    const auto banda = [&](TipoBanda tipo, int linha) {
        if (const TBanda* b = layout.Banda(tipo)) {
            if (b->grafico) {
                Pontos(linhas, layout, dados);
            }
            if (!b->campos.isEmpty()) {
                linhas.append(Linha(*b, dados, linha));
            }
        }
    };
    banda(TipoBanda::Titulo, -1);
    banda(TipoBanda::CabecalhoColunas, -1);
    if (const TBanda* detalhe = layout.Banda(TipoBanda::Detalhe)) {
        for (int i = 0; i < dados.Linhas(); ++i) {
            linhas.append(Linha(*detalhe, dados, i));
        }
    }
    banda(TipoBanda::Resumo, -1);
    // A list with no items is left out entirely, header included. Item bands are evaluated with
    // row -1 and the item index.
    const auto lista = [&](TipoBanda cabecalho, TipoBanda item, qsizetype itens) {
        if (itens == 0) {
            return;
        }
        banda(cabecalho, -1);
        if (const TBanda* b = layout.Banda(item)) {
            for (int i = 0; i < itens; ++i) {
                linhas.append(Linha(*b, dados, -1, i));
            }
        }
    };
    lista(TipoBanda::CabecalhoExcursoes, TipoBanda::Excursao, dados.excursoes.size());
    lista(TipoBanda::CabecalhoLacunas, TipoBanda::Lacuna, dados.lacunas.size());
    return linhas.join('\n') + '\n';
}

}  // namespace ExportacaoTexto

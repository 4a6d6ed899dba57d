#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QString>

// A report layout as the XML file describes it (LeitorLayout reads it, EscritorLayout writes it back).
// Lengths are millimetres, font sizes points. Plain values.
namespace LayoutRelatorio {

// Font of a field or of the whole report; an unset member takes the enclosing one.
struct TFonte {
    QString familia;
    double tamanho = 0;
    std::optional<bool> negrito;
    std::optional<bool> italico;
};

enum class Alinhamento { Esquerda, Centro, Direita };

// One text box of a band: literal text with [NAME] or [NAME:0.00] references (row fields, the report's
// variables, the summary figures). Fields of a band sit side by side; width 0 takes what is left.
struct TCampo {
    QString nome;  // optional object name ("Memo3")
    QString texto;
    double largura = 0;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    std::optional<TFonte> fonte;
    bool moldura = false;
    int linhaArquivo = 0;
};

// A line chart of one value over DTGRAVACAO, with the lower and upper limits as lines.
struct TGrafico {
    QString valor = QStringLiteral("VALOR");
    QString limiteMinimo;  // a row field, empty for no line
    QString limiteMaximo;
    QString titulo;
    QString eixo;  // unit of the vertical axis
    QColor cor = QColor(0x1f, 0x5f, 0xa8);
    bool mostrarLimites = true;
    double altura = 120;  // the chart takes the top of its band; the band's fields go below it
};

// After the summary come the list of excursions (its header, then one band per excursion) and the
// list of stretches without data; a list's header is drawn only when the list has items.
enum class TipoBanda {
    CabecalhoPagina,
    Titulo,
    CabecalhoColunas,
    Detalhe,
    Resumo,
    CabecalhoExcursoes,
    Excursao,
    CabecalhoLacunas,
    Lacuna,
    RodapePagina
};

struct TBanda {
    TipoBanda tipo = TipoBanda::Detalhe;
    double altura = 6;
    bool crescer = false;  // the band grows to the height of its wrapped texts
    bool linhaInferior = false;
    std::optional<QColor> fundo;
    QList<TCampo> campos;
    std::optional<TGrafico> grafico;  // a chart fills the band
    int linhaArquivo = 0;
};

// The figures of one value for the period (see ResumoPeriodo), offered as <prefixo>_MINIMO, _MAXIMO,
// _MEDIA, _MKT, _FORA, _LEITURAS and the others of NomesRelatorio::FigurasResumo; its excursions join
// the excursion list under its name and unit.
struct TResumoDef {
    QString prefixo;
    QString valor;
    QString limiteMinimo;
    QString limiteMaximo;
    bool mkt = false;
    QString nome;     // "Temperatura" (the prefix when not given)
    QString unidade;  // "°C"
};

struct TColunaCsv {
    QString titulo;
    QString texto;
};

struct TLayout {
    QString titulo;
    bool paisagem = false;
    double margem = 12;
    TFonte fonte{QStringLiteral("DejaVu Sans"), 9, false, false};
    QList<TResumoDef> resumos;
    QList<TBanda> bandas;
    QList<TColunaCsv> colunasCsv;  // empty: every field of the rows

    const TBanda* Banda(TipoBanda tipo) const {
        for (const TBanda& b : bandas) {
            if (b.tipo == tipo) {
                return &b;
            }
        }
        return nullptr;
    }
};

// The element names of the band kinds in the file.
QString NomeTipoBanda(TipoBanda tipo);
std::optional<TipoBanda> TipoBandaDeNome(const QString& nome);

}  // namespace LayoutRelatorio

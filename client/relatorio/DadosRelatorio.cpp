/*
 * Builds the values a report's fields are filled from. The constructor computes one summary per
 * summary definition in the layout and collects their excursions and gaps. Resolver turns each
 * field name into text, trying in turn the fixed variables, the excursion and gap items, the date
 * and event type, the summary figures, and finally the row's own column. Avaliar parses a field's
 * text once and calls Resolver for each name in it. Numbers pass through Numero, and a value that
 * cannot be given becomes a dash.
 */
#include "DadosRelatorio.h"

#include <algorithm>

#include "ExpressaoCampo.h"
#include "FormatoDataHora.h"
#include "VariaveisRelatorio.h"

namespace {

// Shown where a value cannot be given: no summary, no limits, or a figure that was not computed.
const QString kSemValor = QString::fromUtf8("—");

std::optional<ResumoPeriodo::TResumo> Resumir(const TTabelaRemota& t, const LayoutRelatorio::TResumoDef& def,
                                              const ResumoPeriodo::TPeriodo& periodo) {
    // A summary needs both the recording-time column and the value column; without either, this
    // definition gets no summary.
    const int iData = t.IndiceColuna(QStringLiteral("DTGRAVACAO"));
    const int iValor = t.IndiceColuna(def.valor);
    if (iData < 0 || iValor < 0) {
        return std::nullopt;
    }
    QList<ResumoPeriodo::TAmostra> amostras;
    amostras.reserve(t.QuantidadeLinhas());
    for (int i = 0; i < t.QuantidadeLinhas(); ++i) {
        const QVariantList& linha = t.Linha(i);
        // Rows whose value is null are left out of the samples rather than taken as zeros.
        if (!linha.at(iValor).isNull()) {
            amostras.append({linha.at(iData).toDateTime(), linha.at(iValor).toDouble()});
        }
    }
    std::optional<ResumoPeriodo::TLimites> limites;
    // Limits come from the first row only, and only when the definition names both limit columns.
    if (!def.limiteMinimo.isEmpty() && !def.limiteMaximo.isEmpty() && t.QuantidadeLinhas() > 0) {
        limites = ResumoPeriodo::TLimites{t.Valor(0, def.limiteMinimo).toDouble(),
                                          t.Valor(0, def.limiteMaximo).toDouble()};
    }
    return ResumoPeriodo::Calcular(amostras, limites, def.mkt, periodo);
}

// The partner of a limit field: both 0 means the sensor has no limits (it is not in the list).
QString ParLimite(const QString& nome) {
    static const QHash<QString, QString> pares{
        {"TEMPMIN", "TEMPMAX"}, {"TEMPMAX", "TEMPMIN"}, {"UMIDMIN", "UMIDMAX"}, {"UMIDMAX", "UMIDMIN"}};
    return pares.value(nome);
}

}  // namespace

TDadosRelatorio::TDadosRelatorio(TTabelaRemota t, const LayoutRelatorio::TLayout& layout,
                                 const ResumoPeriodo::TPeriodo& p)
    : tabela(std::move(t)), periodo(p) {
    // The first summary actually computed supplies the gap list; a definition skipped for a
    // missing column does not count as first.
    bool primeiro = true;
    for (const LayoutRelatorio::TResumoDef& def : layout.resumos) {
        const auto r = Resumir(tabela, def, periodo);
        if (!r) {
            continue;
        }
        resumos.insert(def.prefixo, *r);
        for (const ResumoPeriodo::TExcursao& e : r->excursoes) {
            // Each excursion is labelled with the definition's name, or with its prefix when the
            // name is empty.
            excursoes.append({e, def.nome.isEmpty() ? def.prefixo : def.nome, def.unidade});
        }
        if (primeiro) {
            lacunas = r->lacunas;
            primeiro = false;
        }
    }
    // stable_sort keeps excursions that start at the same instant in the order of the layout's
    // summaries.
    std::stable_sort(excursoes.begin(), excursoes.end(), [](const TItemExcursao& a, const TItemExcursao& b) {
        return a.excursao.inicioMs < b.excursao.inicioMs;
    });
}

QString TDadosRelatorio::Numero(double v, const QString& formato) const {
    if (!m_localNumeros || m_localNumeros->first != local) {  // made once, not once per number
        QLocale semGrupos = local;
        // Numbers never get group separators: 1234.5 in a German locale prints "1234,5", not
        // "1.234,5".
        semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
        m_localNumeros.emplace(local, semGrupos);
    }
    const QLocale& l = m_localNumeros->second;
    const auto casas = ExpressaoCampo::CasasDecimais(formato);
    // When the format gives a number of decimals, that many fixed digits are used. Otherwise the
    // shortest text that reads back as the same double is used, so 0.1 stays "0.1".
    return casas ? l.toString(v, 'f', *casas) : l.toString(v, 'g', QLocale::FloatingPointShortest);
}

QString TDadosRelatorio::Sensor() const {
    return Linhas() > 0 ? tabela.Valor(0, QStringLiteral("TERMOMETRO")).toString() : QString();
}

QString TDadosRelatorio::Momento(qint64 instanteMs) const {
    return VariaveisRelatorio::DataHora(QDateTime::fromMSecsSinceEpoch(instanteMs, periodo.fuso), padraoData,
                                        padraoHora);
}

QString TDadosRelatorio::Avaliar(int linha, const QString& texto, int item) const {
    // Parsed expressions are cached by their text. A text that does not parse is cached as a
    // one-part expression built from the text itself, so it is never parsed again.
    auto e = m_expressoes.constFind(texto);
    if (e == m_expressoes.cend()) {
        const auto analisada = ExpressaoCampo::Analisar(texto);
        e = m_expressoes.insert(texto, analisada.value_or(ExpressaoCampo::TExpressao{{false, texto, {}}}));
    }
    return ExpressaoCampo::Avaliar(*e, [&](const QString& nome, const QString& formato) {
        return Resolver(linha, nome, formato, item);
    });
}

QString TDadosRelatorio::Resolver(int linha, const QString& nome, const QString& formato, int item) const {
    static const QHash<QString, int> variaveis{
        {"TITREL", 0},  {"DIAATUAL", 1}, {"VARSENSOR", 2}, {"PAGINA", 3},  {"PAGINAS", 4},
        {"PERIODO", 5}, {"FUSO", 6},     {"VERSAO", 7},    {"USUARIO", 8}, {"SHA256", 9}};
    // Fixed variables come first, so a column with one of these names can never be reached by that
    // name.
    switch (variaveis.value(nome, -1)) {
        case 0:
            return titrel;
        case 1:
            return diaAtual;
        case 2:
            return Sensor();
        case 3:
            return QString::number(pagina);
        case 4:
            return QString::number(paginas);
        case 5:
            return periodoTexto;
        case 6:
            // An invalid time zone is shown as "UTC".
            return periodo.fuso.isValid() ? QString::fromUtf8(periodo.fuso.id()) : QStringLiteral("UTC");
        case 7:
            return versao;
        case 8:
            return usuario;
        case 9:
            return sha256;
        default:
            break;
    }
    // These prefixes are tested before the general '_' test below, so EXC_ and LAC_ names never
    // reach the summaries.
    if (nome.startsWith(QLatin1String("EXC_"))) {
        return CampoExcursao(item, nome, formato);
    }
    if (nome.startsWith(QLatin1String("LAC_"))) {
        return CampoLacuna(item, nome);
    }
    // With no row (-1), row fields come from the first row.
    const int l = linha < 0 ? 0 : linha;
    if (nome == QLatin1String("DT")) {
        return l < Linhas()
                   ? VariaveisRelatorio::DataHora(tabela.Valor(l, QStringLiteral("DTGRAVACAO")).toDateTime(),
                                                  padraoData, padraoHora)
                   : QString();
    }
    if (nome == QLatin1String("TIPOEVENTO")) {
        const QVariant tipo = l < Linhas() ? tabela.Valor(l, QStringLiteral("TPEVENTO")) : QVariant();
        return tipo.isNull() ? QString() : VariaveisRelatorio::TextoTipoEvento(tipo.toInt());
    }
    // Any other name with an underscore is read as <prefix>_<figure> of a summary, so a column
    // whose name contains '_' is never shown from the rows.
    if (nome.contains('_')) {
        return FiguraResumo(nome, formato);
    }
    return ValorCampo(l, nome, formato);
}

QString TDadosRelatorio::ValorCampo(int linha, const QString& nome, const QString& formato) const {
    if (linha >= Linhas()) {
        return {};
    }
    const QVariant v = tabela.Valor(linha, nome);
    if (v.isNull()) {
        return {};
    }
    // A limit of 0 whose partner is also 0 means no limits and shows the dash. A single 0 is shown
    // as a number.
    if (const QString par = ParLimite(nome); !par.isEmpty()) {
        if (v.toDouble() == 0 && tabela.Valor(linha, par).toDouble() == 0) {
            return kSemValor;
        }
    }
    // Numeric columns go through Numero. A date without a format uses the date and hour patterns
    // joined by a space.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return Numero(v.toDouble(), formato);
        case QMetaType::QDateTime:
            return FormatoDataHora::Formatar(formato.isEmpty() ? padraoData + ' ' + padraoHora : formato,
                                             v.toDateTime());
        default:
            return v.toString();
    }
}

QString TDadosRelatorio::FiguraResumo(const QString& nome, const QString& formato) const {
    // The prefix is everything before the last '_', so "T_1_MEDIA" is figure MEDIA of prefix
    // "T_1".
    const qsizetype sep = nome.lastIndexOf('_');
    const auto r = resumos.constFind(nome.left(sep));
    if (r == resumos.cend()) {
        return kSemValor;
    }
    const QString figura = nome.mid(sep + 1);
    const auto duracao = [](const std::optional<qint64>& s) {
        return s ? ResumoPeriodo::TextoDuracao(*s) : kSemValor;
    };
    if (figura == QLatin1String("LEITURAS")) {
        return QString::number(r->leituras);
    }
    if (figura == QLatin1String("MINIMO")) {
        return Numero(r->minimo, formato);
    }
    if (figura == QLatin1String("MAXIMO")) {
        return Numero(r->maximo, formato);
    }
    if (figura == QLatin1String("MEDIA")) {
        return Numero(r->media, formato);
    }
    if (figura == QLatin1String("MKT")) {
        return r->mkt ? Numero(*r->mkt, formato) : kSemValor;
    }
    if (figura == QLatin1String("FORA")) {
        return duracao(r->segundosFora);
    }
    if (figura == QLatin1String("SEMDADOS")) {
        return duracao(r->segundosSemDados);
    }
    if (figura == QLatin1String("ESPERADAS")) {
        return r->esperadas ? QString::number(*r->esperadas) : kSemValor;
    }
    if (figura == QLatin1String("COMPLETUDE")) {
        const auto c = r->Completude();
        // The fraction is multiplied by 100, so the text is a percentage without the sign.
        return c ? Numero(*c * 100, formato) : kSemValor;
    }
    if (figura == QLatin1String("INTERVALO")) {
        return r->intervaloS > 0 ? ResumoPeriodo::TextoIntervalo(r->intervaloS) : kSemValor;
    }
    if (figura == QLatin1String("EXCURSOES")) {
        // The count is shown only when segundosFora has a value; otherwise the dash stands in for
        // it.
        return r->segundosFora ? QString::number(r->excursoes.size()) : kSemValor;
    }
    if (figura == QLatin1String("LACUNAS")) {
        // Gaps are counted only when the recording interval is known.
        return r->intervaloS > 0 ? QString::number(r->lacunas.size()) : kSemValor;
    }
    return kSemValor;
}

QString TDadosRelatorio::CampoExcursao(int item, const QString& nome, const QString& formato) const {
    // With no item (-1), or an item past the list, every EXC_ field is empty rather than a dash.
    if (item < 0 || item >= excursoes.size()) {
        return {};
    }
    const TItemExcursao& i = excursoes[item];
    const ResumoPeriodo::TExcursao& e = i.excursao;
    if (nome == QLatin1String("EXC_GRANDEZA")) {
        return i.grandeza;
    }
    if (nome == QLatin1String("EXC_UNIDADE")) {
        return i.unidade;
    }
    if (nome == QLatin1String("EXC_INICIO")) {
        return Momento(e.inicioMs);
    }
    if (nome == QLatin1String("EXC_FIM")) {
        return Momento(e.fimMs);
    }
    if (nome == QLatin1String("EXC_DURACAO")) {
        // Milliseconds are truncated to whole seconds, so an excursion of 90999 ms lasts 90 s.
        return ResumoPeriodo::TextoDuracao((e.fimMs - e.inicioMs) / 1000);
    }
    if (nome == QLatin1String("EXC_EXTREMO")) {
        return Numero(e.extremo, formato);
    }
    if (nome == QLatin1String("EXC_LIMITE")) {
        return Numero(e.limite, formato);
    }
    if (nome == QLatin1String("EXC_LADO")) {
        return e.acima ? QString::fromUtf8("máximo") : QString::fromUtf8("mínimo");
    }
    return {};
}

QString TDadosRelatorio::CampoLacuna(int item, const QString& nome) const {
    // Gap fields follow the same rule: with no item or an item out of range, they are empty.
    if (item < 0 || item >= lacunas.size()) {
        return {};
    }
    const ResumoPeriodo::TLacuna& l = lacunas[item];
    if (nome == QLatin1String("LAC_INICIO")) {
        return Momento(l.inicioMs);
    }
    if (nome == QLatin1String("LAC_FIM")) {
        return Momento(l.fimMs);
    }
    if (nome == QLatin1String("LAC_DURACAO")) {
        return ResumoPeriodo::TextoDuracao((l.fimMs - l.inicioMs) / 1000);
    }
    return {};
}

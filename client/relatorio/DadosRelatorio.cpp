#include "DadosRelatorio.h"

#include "ExpressaoCampo.h"
#include "FormatoDataHora.h"
#include "VariaveisRelatorio.h"

namespace {

const QString kSemValor = QString::fromUtf8("—");

ResumoPeriodo::TResumo Resumir(const TTabelaRemota& t, const LayoutRelatorio::TResumoDef& def, bool* ok) {
    QList<ResumoPeriodo::TAmostra> amostras;
    amostras.reserve(t.QuantidadeLinhas());
    for (int i = 0; i < t.QuantidadeLinhas(); ++i) {
        const QVariant v = t.Valor(i, def.valor);
        if (!v.isNull()) {
            amostras.append({t.Valor(i, QStringLiteral("DTGRAVACAO")).toDateTime(), v.toDouble()});
        }
    }
    std::optional<ResumoPeriodo::TLimites> limites;
    if (!def.limiteMinimo.isEmpty() && !def.limiteMaximo.isEmpty() && t.QuantidadeLinhas() > 0) {
        limites = ResumoPeriodo::TLimites{t.Valor(0, def.limiteMinimo).toDouble(),
                                          t.Valor(0, def.limiteMaximo).toDouble()};
    }
    const auto r = ResumoPeriodo::Calcular(amostras, limites, def.mkt);
    *ok = r.has_value();
    return r.value_or(ResumoPeriodo::TResumo{});
}

}  // namespace

TDadosRelatorio::TDadosRelatorio(TTabelaRemota t, const LayoutRelatorio::TLayout& layout)
    : tabela(std::move(t)) {
    for (const LayoutRelatorio::TResumoDef& def : layout.resumos) {
        bool ok = false;
        const ResumoPeriodo::TResumo r = Resumir(tabela, def, &ok);
        if (ok) {
            resumos.insert(def.prefixo, r);
        }
    }
}

QString TDadosRelatorio::Numero(double v, const QString& formato) const {
    QLocale l = local;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto casas = ExpressaoCampo::CasasDecimais(formato);
    return casas ? l.toString(v, 'f', *casas) : l.toString(v, 'g', QLocale::FloatingPointShortest);
}

QString TDadosRelatorio::Sensor() const {
    return Linhas() > 0 ? tabela.Valor(0, QStringLiteral("TERMOMETRO")).toString() : QString();
}

QString TDadosRelatorio::Avaliar(int linha, const QString& texto) const {
    auto e = m_expressoes.constFind(texto);
    if (e == m_expressoes.cend()) {
        const auto analisada = ExpressaoCampo::Analisar(texto);
        e = m_expressoes.insert(texto, analisada.value_or(ExpressaoCampo::TExpressao{{false, texto, {}}}));
    }
    return ExpressaoCampo::Avaliar(
        *e, [&](const QString& nome, const QString& formato) { return Resolver(linha, nome, formato); });
}

QString TDadosRelatorio::Resolver(int linha, const QString& nome, const QString& formato) const {
    if (nome == QLatin1String("TITREL")) {
        return titrel;
    }
    if (nome == QLatin1String("DIAATUAL")) {
        return diaAtual;
    }
    if (nome == QLatin1String("VARSENSOR")) {
        return Sensor();
    }
    if (nome == QLatin1String("PAGINA")) {
        return QString::number(pagina);
    }
    if (nome == QLatin1String("PAGINAS")) {
        return QString::number(paginas);
    }
    if (nome == QLatin1String("ALTERACOESLIMITES")) {
        return alteracoesLimites;
    }
    if (nome == QLatin1String("ESTADOTRILHA")) {
        return estadoTrilha;
    }
    const int l = linha < 0 ? 0 : linha;
    if (nome == QLatin1String("DT")) {
        return l < Linhas()
                   ? VariaveisRelatorio::DataHora(tabela.Valor(l, QStringLiteral("DTGRAVACAO")).toDateTime(),
                                                  padraoData, padraoHora)
                   : QString();
    }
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
    const qsizetype sep = nome.lastIndexOf('_');
    const auto r = resumos.constFind(nome.left(sep));
    if (r == resumos.cend()) {
        return kSemValor;
    }
    const QString figura = nome.mid(sep + 1);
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
        return r->segundosFora ? ResumoPeriodo::TextoDuracao(*r->segundosFora) : kSemValor;
    }
    return kSemValor;
}

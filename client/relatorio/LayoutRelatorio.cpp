/*
 * Converts between band kinds and their element names in the layout file. Both directions search
 * the same table, so they cannot disagree.
 */
#include "LayoutRelatorio.h"

#include <array>
#include <utility>

namespace LayoutRelatorio {

namespace {

// Each of the ten TipoBanda values appears once; a kind left out would get an empty name and could
// never be read from a file.
constexpr std::array<std::pair<TipoBanda, const char*>, 10> kNomes{{
    {TipoBanda::CabecalhoPagina, "cabecalho-pagina"},
    {TipoBanda::Titulo, "titulo"},
    {TipoBanda::CabecalhoColunas, "cabecalho-colunas"},
    {TipoBanda::Detalhe, "detalhe"},
    {TipoBanda::Resumo, "resumo"},
    {TipoBanda::CabecalhoExcursoes, "cabecalho-excursoes"},
    {TipoBanda::Excursao, "excursao"},
    {TipoBanda::CabecalhoLacunas, "cabecalho-lacunas"},
    {TipoBanda::Lacuna, "lacuna"},
    {TipoBanda::RodapePagina, "rodape-pagina"},
}};

}  // namespace

QString NomeTipoBanda(TipoBanda tipo) {
    for (const auto& [t, nome] : kNomes) {
        if (t == tipo) {
            return QLatin1String(nome);
        }
    }
    // Reached only for a value that is not in the table.
    return {};
}

std::optional<TipoBanda> TipoBandaDeNome(const QString& nome) {
    for (const auto& [t, n] : kNomes) {
        // The match is case-sensitive, so "Titulo" gives nullopt.
        if (nome == QLatin1String(n)) {
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace LayoutRelatorio

/*
 * Keeps one table pairing each behaviour with its scenario name and uses it in both directions.
 * DeNome scans the table case-insensitively, Nome does the reverse lookup, and Nomes lists the
 * names in table order.
 */
#include "ComportamentoDispositivo.h"

#include <array>
#include <utility>

namespace {

// The array size must match the number of entries written here, eight.
const std::array<std::pair<TComportamento, const char*>, 8> kNomes = {{
    {TComportamento::Normal, "normal"},
    {TComportamento::SemResposta, "sem_resposta"},
    {TComportamento::NoveBytes, "nove_bytes"},
    {TComportamento::PrimeiroByteErrado, "primeiro_byte_errado"},
    {TComportamento::FalhaSonda, "falha_sonda"},
    {TComportamento::Lento, "lento"},
    {TComportamento::FechaAoConectar, "fecha_ao_conectar"},
    {TComportamento::NaoEscuta, "nao_escuta"},
}};

}  // namespace

namespace ComportamentoDispositivo {

std::optional<TComportamento> DeNome(const QString& nome) {
    for (const auto& [comportamento, texto] : kNomes) {
        // Case is ignored, so "LENTO" reads as Lento.
        if (nome.compare(QLatin1String(texto), Qt::CaseInsensitive) == 0) {
            return comportamento;
        }
    }
    return std::nullopt;
}

QString Nome(TComportamento comportamento) {
    for (const auto& [c, texto] : kNomes) {
        if (c == comportamento) {
            return QLatin1String(texto);
        }
    }
    // Empty for a behaviour missing from the table.
    return {};
}

bool ValidoParaDiscadorEModulo(TComportamento comportamento) {
    // Excludes the three behaviours that only change a sensor's reading bytes.
    return comportamento != TComportamento::NoveBytes &&
           comportamento != TComportamento::PrimeiroByteErrado && comportamento != TComportamento::FalhaSonda;
}

QStringList Nomes() {
    QStringList nomes;
    for (const auto& par : kNomes) {
        nomes << QLatin1String(par.second);
    }
    return nomes;
}

}  // namespace ComportamentoDispositivo

/*
 * Describes the main grid as a twelve-column table and converts between grid rows and table rows:
 * by position when the service fills a table, and by column name when the client reads one.
 */
#include "GradeRemota.h"

namespace GradeRemota {

QList<TColunaRemota> Colunas() {
    // Text columns carry a maximum length that TTabelaRemota applies when a row is added, so a
    // temperature text longer than 15 characters is cut to 15; real columns have no length, and no
    // column is marked obligatory.
    const auto texto = [](const char* nome, int tamanho) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Texto, tamanho, false};
    };
    const auto real = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Real, 0, false};
    };
    return {texto("Termometro", 2),       texto("Temperatura", 15),    texto("TemperaturaMostrar", 15),
            texto("Umidade", 15),         texto("UmidadeMostrar", 15), texto("ForaFaixa", 1),
            texto("ForaFaixaUmidade", 1), texto("NomeSensor", 20),     real("TemperaturaMinima"),
            real("TemperaturaMaxima"),    real("UmidadeMinima"),       real("UmidadeMaxima")};
}

// The values must follow the column order of Colunas, because the table converts each value by its
// position.
QVariantList Valores(const TLinhaGrade& l) {
    return {l.Termometro,        l.Temperatura,       l.TemperaturaMostrar, l.Umidade,
            l.UmidadeMostrar,    l.ForaFaixa,         l.ForaFaixaUmidade,   l.NomeSensor,
            l.TemperaturaMinima, l.TemperaturaMaxima, l.UmidadeMinima,      l.UmidadeMaxima};
}

QList<TLinhaGrade> Linhas(const TTabelaRemota& tabela) {
    // Indices are looked up by name once per table, so a table with its columns in another order
    // still reads; a missing name gives -1.
    const int colunas[] = {
        tabela.IndiceColuna(QStringLiteral("Termometro")),
        tabela.IndiceColuna(QStringLiteral("Temperatura")),
        tabela.IndiceColuna(QStringLiteral("TemperaturaMostrar")),
        tabela.IndiceColuna(QStringLiteral("Umidade")),
        tabela.IndiceColuna(QStringLiteral("UmidadeMostrar")),
        tabela.IndiceColuna(QStringLiteral("ForaFaixa")),
        tabela.IndiceColuna(QStringLiteral("ForaFaixaUmidade")),
        tabela.IndiceColuna(QStringLiteral("NomeSensor")),
        tabela.IndiceColuna(QStringLiteral("TemperaturaMinima")),
        tabela.IndiceColuna(QStringLiteral("TemperaturaMaxima")),
        tabela.IndiceColuna(QStringLiteral("UmidadeMinima")),
        tabela.IndiceColuna(QStringLiteral("UmidadeMaxima")),
    };
    QList<TLinhaGrade> linhas;
    linhas.reserve(tabela.QuantidadeLinhas());
    for (int i = 0; i < tabela.QuantidadeLinhas(); ++i) {
        const QVariantList& v = tabela.Linha(i);
        const auto texto = [&](int c) {
            // A missing column yields an empty text or 0.0 instead of an out-of-range read; the
            // positions 0 to 11 follow the order of colunas[].
            return colunas[c] < 0 ? QString() : v.at(colunas[c]).toString().trimmed();
        };
        const auto numero = [&](int c) { return colunas[c] < 0 ? 0.0 : v.at(colunas[c]).toDouble(); };
        linhas.append({texto(0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6), texto(7),
                       numero(8), numero(9), numero(10), numero(11)});
    }
    return linhas;
}

}  // namespace GradeRemota

/*
 * Builds the small pieces the remote methods share: splitting a stored standard message into rows,
 * choosing the decimal locale, and describing the columns of each table handed to clients. Each
 * column layout is a list of name, type, size and required flag. Integer columns carry size 0. Of
 * all the tables, only the first SENSOR column, DSCHAVE and both e-mail columns are marked
 * required.
 */
#include "RegrasMetodos.h"

#include <iterator>

#include <QLocale>

#include "ColunasSensor.h"
#include "UntControleVersao.h"

namespace RegrasMetodos {

QStringList SegmentosMensagem(const QString& texto) {
    // The loop runs over the trimmed length but reads the untrimmed text, and characters after the
    // last '#' are never returned: "A#B#C" has length 5 and gives "A" and "B", while "C" is
    // dropped.
    const qsizetype tamanho = texto.trimmed().size();
    if (tamanho == 0) {
        // Blank text gives one row holding the stored text unchanged, so "  " gives ["  "] rather
        // than no rows.
        return {texto};
    }
    QStringList linhas;
    QString segmento;
    for (qsizetype i = 0; i < tamanho; ++i) {
        if (texto.at(i) == u'#') {
            linhas.append(segmento);
            segmento.clear();
        } else {
            segmento.append(texto.at(i));
        }
    }
    return linhas;
}

QLocale LocalDecimalServico() {
    return UntControleVersao::LerInfoLocal(1) == QLatin1String("0416")
               ? QLocale(QLocale::Portuguese, QLocale::Brazil)
               : QLocale::c();
}

QList<TColunaRemota> ColunasMensagem(int tamanho) {
    return {{QStringLiteral("DSMENSAGEM"), TipoColuna::Texto, tamanho, false}};
}

QList<TColunaRemota> ColunasConfiguracao() {
    return {{QStringLiteral("DSCHAVE"), TipoColuna::Texto, 200, true},
            {QStringLiteral("CDVALOR"), TipoColuna::Texto, 32000, false}};
}

QList<TColunaRemota> ColunasSensor() {
    // Type, size and required flag of each column of SENSOR, in the table's order.
    const struct {
        TipoColuna tipo;
        int tamanho;
        bool obrigatorio;
    } formato[] = {
        {TipoColuna::Inteiro, 0, true},   {TipoColuna::Texto, 255, false},  {TipoColuna::Decimal, 15, false},
        {TipoColuna::Decimal, 15, false}, {TipoColuna::Decimal, 15, false}, {TipoColuna::Decimal, 15, false},
        {TipoColuna::Texto, 255, false},  {TipoColuna::Inteiro, 0, false},  {TipoColuna::Texto, 255, false},
        {TipoColuna::Texto, 255, false},  {TipoColuna::Texto, 1, false}};
    // formato is matched to Nomes() by position, so Nomes() must list SENSOR's columns in the same
    // order and no more of them than formato's 11 entries, which the static_assert pins.
    const QStringList& nomes = ColunasSensor::Nomes();
    static_assert(std::size(formato) == 11);
    QList<TColunaRemota> colunas;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        colunas.append({nomes.at(i), formato[i].tipo, formato[i].tamanho, formato[i].obrigatorio});
    }
    return colunas;
}

QList<TColunaRemota> ColunasEmail() {
    return {{QStringLiteral("NomeConta"), TipoColuna::Texto, 30, true},
            {QStringLiteral("dsPara"), TipoColuna::Texto, 50, true}};
}

QList<TColunaRemota> ColunasSms() {
    return {{QStringLiteral("NomeConta"), TipoColuna::Texto, 30, false},
            {QStringLiteral("Telefone1"), TipoColuna::Texto, 50, false},
            {QStringLiteral("nrDDD"), TipoColuna::Inteiro, 0, false}};
}

QList<TColunaRemota> ColunasProvedorSms() {
    return {{QStringLiteral("CdProvedor"), TipoColuna::Inteiro, 0, false},
            {QStringLiteral("NmProvedor"), TipoColuna::Texto, 50, false},
            {QStringLiteral("dsUrlProvedor"), TipoColuna::Texto, 2000, false},
            {QStringLiteral("dsUrlConsultaSaldo"), TipoColuna::Texto, 2000, false}};
}

}  // namespace RegrasMetodos

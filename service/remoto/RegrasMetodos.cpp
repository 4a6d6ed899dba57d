#include "RegrasMetodos.h"

#include <iterator>

#include <QLocale>

#include "ColunasSensor.h"
#include "UntControleVersao.h"

namespace RegrasMetodos {

QStringList SegmentosMensagem(const QString& texto) {
    const qsizetype tamanho = texto.trimmed().size();
    if (tamanho == 0) {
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
    const QStringList& nomes = ColunasSensor::Nomes();
    static_assert(std::size(formato) == 11);
    QList<TColunaRemota> colunas;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        colunas.append({nomes.at(i), formato[i].tipo, formato[i].tamanho, formato[i].obrigatorio});
    }
    return colunas;
}

// The recipient tables end with the recipient's level (1 to 3), after the columns older clients read.
QList<TColunaRemota> ColunasEmail() {
    return {{QStringLiteral("NomeConta"), TipoColuna::Texto, 30, true},
            {QStringLiteral("dsPara"), TipoColuna::Texto, 50, true},
            {QStringLiteral("Nivel"), TipoColuna::Inteiro, 0, false}};
}

QList<TColunaRemota> ColunasSms() {
    return {{QStringLiteral("NomeConta"), TipoColuna::Texto, 30, false},
            {QStringLiteral("Telefone1"), TipoColuna::Texto, 50, false},
            {QStringLiteral("nrDDD"), TipoColuna::Inteiro, 0, false},
            {QStringLiteral("Nivel"), TipoColuna::Inteiro, 0, false}};
}

QList<TColunaRemota> ColunasProvedorSms() {
    return {{QStringLiteral("CdProvedor"), TipoColuna::Inteiro, 0, false},
            {QStringLiteral("NmProvedor"), TipoColuna::Texto, 50, false},
            {QStringLiteral("dsUrlProvedor"), TipoColuna::Texto, 2000, false},
            {QStringLiteral("dsUrlConsultaSaldo"), TipoColuna::Texto, 2000, false}};
}

QList<TColunaRemota> ColunasAlarmes() {
    const auto texto = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Texto, 0, false};
    };
    const auto inteiro = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Inteiro, 0, false};
    };
    const auto data = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::DataHora, 0, false};
    };
    return {texto("CHAVE"),
            texto("TERMOMETRO"),
            texto("NOME"),
            texto("FRASE"),
            data("ABERTOEM"),
            inteiro("NIVELEMAIL"),
            inteiro("NIVELSMS"),
            texto("RECONHECIDO"),
            data("RECONHECIDOEM"),
            texto("RECONHECIDOPOR"),
            texto("HOSTRECONHECIMENTO"),
            texto("COMENTARIO")};
}

QList<TColunaRemota> ColunasTrilha() {
    const auto texto = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Texto, 0, false};
    };
    return {{QStringLiteral("ID"), TipoColuna::Inteiro, 0, true},
            {QStringLiteral("MOMENTO"), TipoColuna::DataHora, 0, true},
            texto("USUARIO"),
            texto("HOST"),
            texto("ORIGEM"),
            texto("TIPO"),
            texto("OBJETO"),
            texto("VALORANTERIOR"),
            texto("VALORNOVO"),
            texto("HASH")};
}

QList<TColunaRemota> ColunasVerificacaoTrilha() {
    const auto inteiro = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Inteiro, 0, false};
    };
    return {{QStringLiteral("ESTADO"), TipoColuna::Texto, 0, true},
            inteiro("ELO"),
            {QStringLiteral("MOMENTO"), TipoColuna::DataHora, 0, false},
            {QStringLiteral("MOTIVO"), TipoColuna::Texto, 0, false},
            inteiro("REGISTROS"),
            inteiro("LOTES"),
            inteiro("LEITURAS"),
            {QStringLiteral("HASHFINAL"), TipoColuna::Texto, 0, false}};
}

}  // namespace RegrasMetodos

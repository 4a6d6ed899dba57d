/*
 * Turns reading texts into numbers and runs the two range tests on them. Every test first goes
 * through ValorLeitura, so a sentinel or a garbled text is never out of range. The simple test
 * compares raw doubles against the limits. The widened test compares rounded hundredths against
 * the outer limits that DefinirLimites derives with MARGEM_FAIXA, and AtualizarFlags writes its
 * result into the row's "S"/"N" flags.
 */
#include "FaixaLeitura.h"

#include <cmath>
#include <stdexcept>

#include <QLocale>

#include "LinhaGrade.h"
#include "NumeroDecimal.h"

namespace FaixaLeitura {

std::optional<double> ValorLeitura(const QString& valor) {
    // Sentinels are checked before parsing, so a sentinel that would parse as a number is still
    // never used as a reading.
    if (LeituraGrade::EhSentinela(valor)) {
        return std::nullopt;
    }
    return NumeroDecimal::Ler(valor);
}

double ValorNumerico(const QString& valor) {
    const std::optional<double> numero = ValorLeitura(valor);
    if (!numero) {
        throw std::runtime_error(
            QStringLiteral("Valor de leitura inválido: \"%1\" não é um número").arg(valor).toStdString());
    }
    return *numero;
}

bool FaixaSimples(double valor, double minimo, double maximo) {
    // Both ends count: with limits 2 and 8, the readings 8.0 and 2.0 are out of range and 7.9 is
    // not.
    return valor >= maximo || valor <= minimo;
}

bool TemperaturaForaDaFaixa(const TLinhaLeitura& linha) {
    const std::optional<double> valor = ValorLeitura(linha.Temperatura);
    return valor && FaixaSimples(*valor, linha.TemperaturaMinima, linha.TemperaturaMaxima);
}

bool UmidadeForaDaFaixa(const TLinhaLeitura& linha, bool alertarUmidade) {
    const std::optional<double> valor = ValorLeitura(linha.Umidade);
    return alertarUmidade && valor && FaixaSimples(*valor, linha.UmidadeMinima, linha.UmidadeMaxima);
}

namespace {

long long Centesimos(double valor) {
    // The result is rounded to the nearest integer, so both 2.3000000000000003 * 100 and 2.3 * 100
    // become 230 and compare as equal.
    return std::llround(valor * 100);
}

bool ForaAmpliada(const QString& texto, double minimoInferior, double maximoSuperior) {
    const std::optional<double> valor = ValorLeitura(texto);
    return valor && FaixaAmpliada(*valor, minimoInferior, maximoSuperior);
}

}  // namespace

bool FaixaAmpliada(double valor, double minimoInferior, double maximoSuperior) {
    const long long v = Centesimos(valor);
    // With a maximum of 8, the widened maximum is 8.1, or 810 hundredths; a reading of 8.1 gives
    // 810 >= 810 and is out of range.
    return v >= Centesimos(maximoSuperior) || v <= Centesimos(minimoInferior);
}

void AtualizarFlags(TLinhaLeitura& linha, bool alertarUmidade) {
    // Both flags are reset first, so a row that came back into range loses an earlier "S".
    linha.ForaFaixa = QStringLiteral("N");
    linha.ForaFaixaUmidade = QStringLiteral("N");
    if (ForaAmpliada(linha.Temperatura, linha.TemperaturaMinimaInferior, linha.TemperaturaMaximaSuperior)) {
        linha.ForaFaixa = QStringLiteral("S");
    }
    // With humidity alerts off, the humidity flag stays "N" whatever the reading is.
    if (alertarUmidade &&
        ForaAmpliada(linha.Umidade, linha.UmidadeMinimaInferior, linha.UmidadeMaximaSuperior)) {
        linha.ForaFaixaUmidade = QStringLiteral("S");
    }
}

QString TextoNumero(double valor) {
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits drop the binary remainder of a sum, so 2.2 + 0.1 is written as
    // "2.3" and not as 2.3000000000000003.
    return local.toString(valor, 'g', 15);
}

void DefinirLimites(TLinhaLeitura& l, double tMin, double tMax, double uMin, double uMax) {
    l.TemperaturaMinima = tMin;
    l.TemperaturaMaxima = tMax;
    // AtualizarFlags reads the outer pair (MinimaInferior, MaximaSuperior). The inner pair
    // (MinimaSuperior, MaximaInferior) is written to the configuration log of TabelaLeituras.
    l.TemperaturaMinimaInferior = tMin - MARGEM_FAIXA;
    l.TemperaturaMinimaSuperior = tMin + MARGEM_FAIXA;
    l.TemperaturaMaximaInferior = tMax - MARGEM_FAIXA;
    l.TemperaturaMaximaSuperior = tMax + MARGEM_FAIXA;
    l.UmidadeMinima = uMin;
    l.UmidadeMaxima = uMax;
    l.UmidadeMinimaInferior = uMin - MARGEM_FAIXA;
    l.UmidadeMinimaSuperior = uMin + MARGEM_FAIXA;
    l.UmidadeMaximaInferior = uMax - MARGEM_FAIXA;
    l.UmidadeMaximaSuperior = uMax + MARGEM_FAIXA;
}

}  // namespace FaixaLeitura

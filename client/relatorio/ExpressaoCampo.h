#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

// The text of a layout field: literal text with references "[NOME]" or "[NOME:formato]" ("[[" is a
// literal "["). Pure: parsed once, evaluated with whatever resolves the names.
//
//   auto e = ExpressaoCampo::Analisar("Mín.: [T_MINIMO:0.0] °C", &erro);
//   QString s = ExpressaoCampo::Avaliar(*e, resolver);
namespace ExpressaoCampo {

struct TParte {
    bool referencia = false;
    QString texto;    // the literal, or the upper-case name
    QString formato;  // after ":" (number format "0.00"), empty when none
};
using TExpressao = QList<TParte>;

// nullopt and the reason in "erro" for an unclosed or empty reference.
std::optional<TExpressao> Analisar(const QString& texto, QString* erro = nullptr);

using Resolver = std::function<QString(const QString& nome, const QString& formato)>;
QString Avaliar(const TExpressao& e, const Resolver& resolver);

// Decimals asked by a number format: the zeros after the "." ("0.00" -> 2); nullopt for no format.
std::optional<int> CasasDecimais(const QString& formato);

}  // namespace ExpressaoCampo

#pragma once

#include <chrono>
#include <optional>

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantList>

#include "LimitesMetodos.h"

enum class TipoArgumento { Texto, Inteiro };
enum class TipoResultado { Inteiro, Texto, Tabela };

// The signature of one remote method: its name (without "TServerMethods."), the types of its positional
// arguments, the kind of its result and how long the service may take over it (LimitesMetodos).
struct TAssinaturaMetodo {
    QString nome;
    QList<TipoArgumento> argumentos;
    TipoResultado resultado = TipoResultado::Inteiro;
    std::chrono::milliseconds limite = LimitesMetodos::kPadrao;
};

// The method catalogue both ends agree on, in declaration order. Immutable; thread-safe.
namespace CatalogoRemoto {

const QList<TAssinaturaMetodo>& Metodos();
// The signature for a bare name ("GetGridPrincipal"); nullptr when the name is unknown.
const TAssinaturaMetodo* Procurar(const QString& nome);
// "TServerMethods.GetGridPrincipal" -> "GetGridPrincipal"; empty when the prefix is missing.
QString NomeSemPrefixo(const QString& nomeCompleto);
QString NomeCompleto(const QString& nome);
// How long the client waits for an answer to the method: the service's allowance plus the margin.
std::chrono::milliseconds TempoLimiteCliente(const TAssinaturaMetodo& assinatura);

// Checks JSON params against a signature: an array of exactly the right length and types (texts as
// strings, integers as whole numbers within 32 bits). A method without arguments also accepts absent
// params. nullopt and a reason in "erro" otherwise.
std::optional<QVariantList> ConverterArgumentos(const TAssinaturaMetodo& assinatura, const QJsonValue& params,
                                                QString* erro);

}  // namespace CatalogoRemoto

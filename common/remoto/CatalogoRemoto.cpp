/*
 * Turns the compile-time method list into runtime signatures and checks incoming JSON arguments
 * against them. AssinaturaDe reads each method's traits, Criar collects the signatures in macro
 * order, and Metodos builds that list once and keeps it. Assinatura, Procurar and
 * ConverterArgumentos all read that list, and the name helpers add or strip the method prefix.
 */
#include "CatalogoRemoto.h"

#include <cmath>

#include <QJsonArray>

#include "ProtocoloRemoto.h"

namespace {

// Maps a C++ argument type to its tag; any type other than QString or int stops the build rather
// than producing a wrong tag.
template <typename T>
TipoArgumento TipoDeArgumento() {
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, int>,
                  "argumento de tipo sem representação");
    return std::is_same_v<T, int> ? TipoArgumento::Inteiro : TipoArgumento::Texto;
}

template <typename R>
TipoResultado TipoDeResultado() {
    static_assert(std::is_same_v<R, int> || std::is_same_v<R, QString> || std::is_same_v<R, TTabelaOpcional>,
                  "resultado de tipo sem representação");
    return std::is_same_v<R, int>       ? TipoResultado::Inteiro
           : std::is_same_v<R, QString> ? TipoResultado::Texto
                                        : TipoResultado::Tabela;
}

template <MetodoRemoto M>
TAssinaturaMetodo AssinaturaDe() {
    using T = TMetodoRemoto<M>;
    TAssinaturaMetodo a;
    a.nome = QString::fromLatin1(T::kNome);
    a.resultado = TipoDeResultado<typename T::Resultado>();
    a.limite = T::kLimite;
    // Default-constructs the argument tuple and folds over its elements, so a method with
    // (QString, QString, int) gets the tags Texto, Texto, Inteiro in that order.
    std::apply([&](auto... tipos) { (a.argumentos.append(TipoDeArgumento<decltype(tipos)>()), ...); },
               typename T::Argumentos{});
    return a;
}

// The list is appended in the same macro order that numbers MetodoRemoto, so position i holds the
// signature of the enumerator whose value is i; Assinatura indexes on that.
QList<TAssinaturaMetodo> Criar() {
    QList<TAssinaturaMetodo> metodos;
#define ARVALIS_ASSINATURA(nome, ...) metodos.append(AssinaturaDe<MetodoRemoto::nome>());
    ARVALIS_METODOS_REMOTOS(ARVALIS_ASSINATURA)
#undef ARVALIS_ASSINATURA
    return metodos;
}

// True for a JSON number that is a whole value in the int range: 7.0 passes, while 7.5, infinity
// and 2147483648 do not.
bool Inteiro32(const QJsonValue& v) {
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    return std::isfinite(d) && std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0;
}

}  // namespace

namespace CatalogoRemoto {

const QList<TAssinaturaMetodo>& Metodos() {
    static const QList<TAssinaturaMetodo> metodos = Criar();
    return metodos;
}

const TAssinaturaMetodo& Assinatura(MetodoRemoto metodo) {
    return Metodos().at(static_cast<int>(metodo));
}

const TAssinaturaMetodo* Procurar(const QString& nome) {
    for (const TAssinaturaMetodo& m : Metodos()) {
        if (m.nome == nome) {
            return &m;
        }
    }
    return nullptr;
}

QString NomeSemPrefixo(const QString& nomeCompleto) {
    const QLatin1String prefixo(ProtocoloRemoto::kPrefixoMetodo);
    return nomeCompleto.startsWith(prefixo) ? nomeCompleto.mid(prefixo.size()) : QString();
}

QString NomeCompleto(const QString& nome) {
    return QLatin1String(ProtocoloRemoto::kPrefixoMetodo) + nome;
}

// For a method with the kPadrao allowance, 60 s plus the 15 s margin gives 75 s.
std::chrono::milliseconds TempoLimiteCliente(const TAssinaturaMetodo& assinatura) {
    return assinatura.limite + LimitesMetodos::kMargemCliente;
}

std::optional<QVariantList> ConverterArgumentos(const TAssinaturaMetodo& assinatura, const QJsonValue& params,
                                                QString* erro) {
    // Absent params pass only for a method without arguments. Null params and an object fall
    // through and fail the array check below, because toArray of a non-array gives an empty array.
    if (params.isUndefined() && assinatura.argumentos.isEmpty()) {
        return QVariantList();
    }
    const QJsonArray lista = params.toArray();
    if (!params.isArray() || lista.size() != assinatura.argumentos.size()) {
        *erro = QStringLiteral("%1 espera %2 argumento(s) por posição")
                    .arg(assinatura.nome)
                    .arg(assinatura.argumentos.size());
        return std::nullopt;
    }
    QVariantList argumentos;
    for (int i = 0; i < lista.size(); ++i) {
        const QJsonValue& v = lista.at(i);
        if (assinatura.argumentos[i] == TipoArgumento::Texto && v.isString()) {
            argumentos.append(v.toString());
        } else if (assinatura.argumentos[i] == TipoArgumento::Inteiro && Inteiro32(v)) {
            argumentos.append(static_cast<int>(v.toDouble()));
        } else {
            *erro = QStringLiteral("argumento %1 de %2 tem tipo errado").arg(i + 1).arg(assinatura.nome);
            return std::nullopt;
        }
    }
    return argumentos;
}

}  // namespace CatalogoRemoto

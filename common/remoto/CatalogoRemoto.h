#pragma once

#include <chrono>
#include <optional>
#include <tuple>
#include <type_traits>

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantList>

#include "LimitesMetodos.h"
#include "TabelaRemota.h"

// The method catalogue of the remote interface: the one list of the 34 methods, in declaration order (the
// alarm acknowledgement and audit-trail methods after the original 29), with each method's result type,
// how long the service may take over it (LimitesMetodos) and its positional argument types. Text is QString,
// an integer int, a table std::optional<TTabelaRemota> (nullopt: the method failed and answered no table).
// Both ends are checked against this list when they are compiled: the service's dispatch is generated from it
// (DespachanteMetodos), and the client proxy calls each method through Chamada<MetodoRemoto::...>, whose
// arguments must match.
//
//   X(nome, resultado, allowance in LimitesMetodos, argument types...)
#define ARVALIS_METODOS_REMOTOS(X)                                                                       \
    X(GetLerConfiguracaoDecodificar, QString, kPadrao, QString)                                          \
    X(GetListaSensor, TTabelaOpcional, kPadrao)                                                          \
    X(GetGridPrincipal, TTabelaOpcional, kEsperaGrade)                                                   \
    X(GetListaSms, TTabelaOpcional, kPadrao)                                                             \
    X(GetListaEmail, TTabelaOpcional, kPadrao)                                                           \
    X(GetListaProvedorSms, TTabelaOpcional, kPadrao)                                                     \
    X(GetLerConfiguracao, TTabelaOpcional, kPadrao)                                                      \
    X(SetGravarLogEventoPopUp, int, kPadrao, QString, QString)                                           \
    X(SetGravarConfiguracaoCodificar, int, kPadrao, QString, QString)                                    \
    X(SetGravarConfiguracao, int, kPadrao, QString, QString)                                             \
    X(SetGravarConfiguracao2, int, kPadrao, QString, QString, QString)                                   \
    X(SetGravarConfiguracao3, int, kPadrao, QString, QString, QString, int)                              \
    X(SetApagarSessaoSms, int, kPadrao)                                                                  \
    X(SetApagarSessaoEmail, int, kPadrao)                                                                \
    X(SetApagarSessaoMensagemEmail, int, kPadrao)                                                        \
    X(SetApagarSessaoMensagemSms, int, kPadrao)                                                          \
    X(SetGravarDadosSensor, int, kPadrao, QString, QString, QString, QString, QString, QString, QString, \
      QString, QString, QString, QString)                                                                \
    X(GetProcurarSensorIp, int, kProcurarDispositivo, QString, QString, QString, QString)                \
    X(GetStatusDiscador, QString, kPadrao)                                                               \
    X(GetStatusModuloRemotoS1, QString, kPadrao)                                                         \
    X(GetStatusModuloRemotoS2, QString, kPadrao)                                                         \
    X(GetSaldoSms, QString, kPadrao)                                                                     \
    X(SetCtrlLeitura, int, kPadrao, QString)                                                             \
    X(SetAtualizarHorario, int, kAtualizarHorario)                                                       \
    X(GetLerMensagemEmailPad, TTabelaOpcional, kPadrao)                                                  \
    X(GetLerMensagemSms, TTabelaOpcional, kPadrao)                                                       \
    X(SetTesteEmail, int, kTesteEmail, QString, QString, QString, QString, QString, QString, QString,    \
      QString, QString, QString)                                                                         \
    X(SetTesteSms, int, kTesteSms, QString, QString, QString, QString, QString)                          \
    X(GetRelatorio_Temp_Umid, TTabelaOpcional, kPadrao, QString, QString, QString, QString, QString,     \
      QString, QString, QString)                                                                         \
    X(SetIdentificarCliente, int, kPadrao, QString, QString)                                             \
    X(GetAlarmesAbertos, TTabelaOpcional, kPadrao)                                                       \
    X(SetReconhecerAlarme, int, kPadrao, QString, QString)                                               \
    X(GetTrilhaAuditoria, TTabelaOpcional, kPadrao, QString, QString)                                    \
    X(GetVerificarTrilha, TTabelaOpcional, kVerificarTrilha, QString, QString)

using TTabelaOpcional = std::optional<TTabelaRemota>;

enum class MetodoRemoto {
#define ARVALIS_ENUMERAR_METODO(nome, ...) nome,
    ARVALIS_METODOS_REMOTOS(ARVALIS_ENUMERAR_METODO)
#undef ARVALIS_ENUMERAR_METODO
};

// The types of one method, at compile time: TMetodoRemoto<MetodoRemoto::SetCtrlLeitura>::Argumentos is
// std::tuple<QString>.
template <MetodoRemoto M>
struct TMetodoRemoto;

#define ARVALIS_TRACOS_METODO(nome_, resultado, limite_, ...)                         \
    template <>                                                                       \
    struct TMetodoRemoto<MetodoRemoto::nome_> {                                       \
        using Resultado = resultado;                                                  \
        using Argumentos = std::tuple<__VA_ARGS__>;                                   \
        static constexpr const char* kNome = #nome_;                                  \
        static constexpr std::chrono::milliseconds kLimite = LimitesMetodos::limite_; \
    };
ARVALIS_METODOS_REMOTOS(ARVALIS_TRACOS_METODO)
#undef ARVALIS_TRACOS_METODO

// A member function whose signature is the method's: results as they are, text arguments by const
// reference, integers by value (TServerMethods and TServerMethodsClient both declare theirs so).
template <typename T>
using TParametroMembro = std::conditional_t<std::is_same_v<T, QString>, const QString&, T>;
template <typename Classe, typename Resultado, typename Tupla>
struct TMembroMetodo;
template <typename Classe, typename Resultado, typename... A>
struct TMembroMetodo<Classe, Resultado, std::tuple<A...>> {
    using Tipo = Resultado (Classe::*)(TParametroMembro<A>...);
};
template <typename Classe, MetodoRemoto M>
using TMembroDe = typename TMembroMetodo<Classe, typename TMetodoRemoto<M>::Resultado,
                                         typename TMetodoRemoto<M>::Argumentos>::Tipo;

enum class TipoArgumento { Texto, Inteiro };
enum class TipoResultado { Inteiro, Texto, Tabela };

// The signature of one remote method as data: its name (without "TServerMethods."), the types of its
// positional arguments, the kind of its result and how long the service may take over it.
struct TAssinaturaMetodo {
    QString nome;
    QList<TipoArgumento> argumentos;
    TipoResultado resultado = TipoResultado::Inteiro;
    std::chrono::milliseconds limite = LimitesMetodos::kPadrao;
};

// The catalogue as data, in declaration order. Immutable; thread-safe.
namespace CatalogoRemoto {

const QList<TAssinaturaMetodo>& Metodos();
// The signature for a bare name ("GetGridPrincipal"); nullptr when the name is unknown.
const TAssinaturaMetodo* Procurar(const QString& nome);
const TAssinaturaMetodo& Assinatura(MetodoRemoto metodo);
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

/*
 * Turns a remote call's name and JSON params into a call on a TServerMethods member. A static
 * table, built once from the ARVALIS_METODOS_REMOTOS list, maps each name to a function that
 * converts the checked arguments to the member's parameter types, calls the member and converts
 * its result to JSON. Executar checks the name against both the catalogue and the table and
 * converts the params. It makes the method object on first use, then returns a success or an error
 * response.
 */
#include "DespachanteMetodos.h"

#include <functional>
#include <utility>

#include <QHash>

#include "CatalogoRemoto.h"
#include "ProtocoloRemoto.h"
#include "RecusaMetodo.h"

namespace {

using Argumentos = QVariantList;
using Chamada = std::function<QJsonValue(TServerMethods&, const Argumentos&)>;

// One overload per result type a member returns; a member that returns any other type fails to
// compile in Ligar.
QJsonValue Json(int r) {
    return QJsonValue(r);
}
QJsonValue Json(const QString& r) {
    return QJsonValue(r);
}
QJsonValue Json(const std::optional<TTabelaRemota>& t) {
    // A table that is absent is sent as JSON null.
    return t ? QJsonValue(t->ParaJson()) : QJsonValue(QJsonValue::Null);
}

template <typename T>
T Argumento(const Argumentos& a, std::size_t i) {
    // Any parameter type other than int is read as text.
    if constexpr (std::is_same_v<T, int>) {
        return a.at(static_cast<qsizetype>(i)).toInt();
    } else {
        return a.at(static_cast<qsizetype>(i)).toString();
    }
}

// The member that serves method M, with its arguments taken from the converted params in order. The
// member's signature must be the catalogue's (a method changed on one side only does not compile).
template <MetodoRemoto M>
Chamada Ligar(TMembroDe<TServerMethods, M> membro) {
    using Tipos = typename TMetodoRemoto<M>::Argumentos;
    return [membro](TServerMethods& m, const Argumentos& a) {
        // The index pack expands to one Argumento call per parameter, in order. For parameters
        // (int, QString) it calls membro(a[0].toInt(), a[1].toString()).
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return Json((m.*membro)(Argumento<std::tuple_element_t<I, Tipos>>(a, I)...));
        }
        (std::make_index_sequence<std::tuple_size_v<Tipos>>{});
    };
}

// Each method of the catalogue bound to the member of the same name.
QHash<QString, Chamada> CriarTabela() {
    QHash<QString, Chamada> c;
// Each catalogue entry expands to one insert, keyed by the method's name as text.
#define ARVALIS_LIGAR_METODO(nome, ...) \
    c.insert(QStringLiteral(#nome), Ligar<MetodoRemoto::nome>(&TServerMethods::nome));
    ARVALIS_METODOS_REMOTOS(ARVALIS_LIGAR_METODO)
#undef ARVALIS_LIGAR_METODO
    return c;
}

const QHash<QString, Chamada>& Tabela() {
    // Built on first use with thread-safe static initialisation, then shared read-only by every
    // dispatcher.
    static const QHash<QString, Chamada> tabela = CriarTabela();
    return tabela;
}

// The report's rows are written as JSON text as they come from the database, never held as a table.
bool ResultadoEmTexto(const QString& nome) {
    return nome == QLatin1String("GetRelatorio_Temp_Umid");
}

TRespostaMetodo Erro(int codigo, const QString& mensagem) {
    // A failure carries no value and no raw text, only the code and the message.
    return {false, {}, codigo, mensagem, {}};
}

}  // namespace

TDespachanteMetodos::TDespachanteMetodos(TVinculoServico& vinculo, TConfigIni& log, TTemposMetodos tempos,
                                         QString conexao, QString origem)
    : m_vinculo(vinculo),
      m_log(log),
      m_tempos(tempos),
      m_conexao(std::move(conexao)),
      m_origem(std::move(origem)) {}

TDespachanteMetodos::~TDespachanteMetodos() = default;

TRespostaMetodo TDespachanteMetodos::Executar(const QString& metodo, const QJsonValue& params) {
    // The lookup uses the name without its prefix, but the error quotes the name as received, cut
    // to 200 characters.
    const QString nome = CatalogoRemoto::NomeSemPrefixo(metodo);
    const TAssinaturaMetodo* assinatura = CatalogoRemoto::Procurar(nome);
    const auto chamada = Tabela().constFind(nome);
    if (!assinatura || chamada == Tabela().constEnd()) {
        return Erro(ProtocoloRemoto::kErroMetodoDesconhecido, "método desconhecido: " + metodo.left(200));
    }
    QString erro;
    const auto argumentos = CatalogoRemoto::ConverterArgumentos(*assinatura, params, &erro);
    if (!argumentos) {
        return Erro(ProtocoloRemoto::kErroArgumentos, erro);
    }
    if (!m_metodos) {
        // Created only after the first call that passes the checks, then reused for every later
        // call of this dispatcher.
        m_metodos = std::make_unique<TServerMethods>(m_vinculo, m_log, m_tempos, m_conexao, m_origem);
    }
    // The reason from the previous call is cleared so it is not reported with this one.
    m_metodos->LimparMotivo();
    // The report bypasses the table. Its arguments are passed as strings, and its JSON text goes
    // into the response's raw field, or "null" when there is none. Only here is a refusal turned
    // into an error response.
    if (ResultadoEmTexto(nome)) {
        QStringList texto;
        for (const QVariant& v : *argumentos) {
            texto.append(v.toString());
        }
        try {
            const std::optional<QByteArray> json = m_metodos->GetRelatorio_Temp_UmidJson(texto);
            return {true, QJsonValue::Null, 0, {}, json.value_or(QByteArray("null"))};
        } catch (const TRecusaMetodo& r) {
            return Erro(r.Codigo(), r.Mensagem());
        }
    }
    // Every other method returns a JSON value, together with the reason the member left.
    TRespostaMetodo r{true, (*chamada)(*m_metodos, *argumentos), 0, {}, {}};
    r.motivo = m_metodos->Motivo();
    return r;
}

/*
 * Fetches the audit trail and its chain check for a period, and turns them into report rows and
 * texts. Buscar makes the two remote calls and tells an older service without the methods apart
 * from other failures. Linhas renames the trail's columns for the report layout. AlteracoesLimites
 * picks one sensor's rows and describes how its limits changed, through Mudanca and Faixa. Integra
 * and TextoEstado read the check's table, whose first row holds the totals.
 */
#include "TrilhaRelatorio.h"

#include <QStringList>

#include "CamposTrilha.h"
#include "ErroRemoto.h"
#include "ProtocoloRemoto.h"
#include "UntClientMethods.h"
#include "VariaveisRelatorio.h"

namespace TrilhaRelatorio {

namespace {

// Qt date pattern in which the service's trail methods receive both dates.
const QString kDataServico = QStringLiteral("dd/MM/yyyy");

// "2,00 a 8,00 °C" of a row's two limits; empty when the row has neither.
QString Faixa(const CamposTrilha::TCampos& campos, const char* minimo, const char* maximo,
              const QString& unidade, const QLocale& local) {
    // Limits are read as text from the stored row; when only one of the two is present, the other
    // is formatted as zero, because an empty text converts to 0.
    const QString a = CamposTrilha::Valor(campos, QLatin1String(minimo));
    const QString b = CamposTrilha::Valor(campos, QLatin1String(maximo));
    if (a.isEmpty() && b.isEmpty()) {
        return {};
    }
    const auto numero = [&](const QString& t) { return local.toString(t.toDouble(), 'f', 2); };
    return numero(a) + " a " + numero(b) + ' ' + unidade;
}

// What changed in one sensor row: "temperatura de A para B; umidade de C para D"; empty when no limit
// changed. A row written for the first time gives its limits.
QString Mudanca(const QString& anterior, const QString& novo, const QLocale& local) {
    const CamposTrilha::TCampos antes = CamposTrilha::Separar(anterior);
    const CamposTrilha::TCampos depois = CamposTrilha::Separar(novo);
    QStringList partes;
    const struct {
        const char* nome;
        const char* minimo;
        const char* maximo;
        const char* unidade;
    } grandezas[] = {{"temperatura", "TEMPERATURAMINIMA", "TEMPERATURAMAXIMA", "°C"},
                     {"umidade", "UMIDADEMINIMA", "UMIDADEMAXIMA", "%"}};
    for (const auto& g : grandezas) {
        const QString unidade = QString::fromUtf8(g.unidade);
        const QString a = Faixa(antes, g.minimo, g.maximo, unidade, local);
        const QString b = Faixa(depois, g.minimo, g.maximo, unidade, local);
        // Ranges are compared as formatted text, so a change that disappears at two decimals is
        // not reported, and a quantity whose range is unchanged is left out.
        if (a == b) {
            continue;
        }
        // A row with no earlier range, such as a first write, gives only the new range:
        // "temperatura de 2,00 a 8,00 °C".
        partes << (a.isEmpty() ? QString::fromLatin1(g.nome) + " de " + b
                               : QString::fromLatin1(g.nome) + " de " + a + " para " + b);
    }
    return partes.join(QStringLiteral("; "));
}

}  // namespace

std::optional<TTrilha> Buscar(TServerMethodsClient& proxy, const QDate& de, const QDate& ate) {
    try {
        // Both calls take the same dates; if either returns nothing, the whole result is nullopt.
        auto registros = proxy.GetTrilhaAuditoria(de.toString(kDataServico), ate.toString(kDataServico));
        auto verificacao = proxy.GetVerificarTrilha(de.toString(kDataServico), ate.toString(kDataServico));
        if (!registros || !verificacao) {
            return std::nullopt;
        }
        return TTrilha{std::move(*registros), std::move(*verificacao)};
    } catch (const TErroRemoto& e) {
        // A service that does not know the method is treated as having no trail to show; any other
        // remote error, transport failures included, goes up to the caller.
        if (e.Codigo() == ProtocoloRemoto::kErroMetodoDesconhecido) {
            return std::nullopt;
        }
        throw;
    }
}

TTabelaRemota Linhas(const TTabelaRemota& registros) {
    const auto texto = [](const char* nome) {
        return TColunaRemota{QString::fromLatin1(nome), TipoColuna::Texto, 0, false};
    };
    // Column order here must match the positional values added below: MOMENTO becomes DTGRAVACAO,
    // ID becomes REGISTRO, USUARIO becomes AUTOR, and VALORANTERIOR and VALORNOVO become ANTERIOR
    // and NOVO.
    TTabelaRemota t({{QStringLiteral("DTGRAVACAO"), TipoColuna::DataHora, 0, false},
                     {QStringLiteral("REGISTRO"), TipoColuna::Inteiro, 0, false},
                     texto("AUTOR"),
                     texto("HOST"),
                     texto("ORIGEM"),
                     texto("TIPO"),
                     texto("OBJETO"),
                     texto("ANTERIOR"),
                     texto("NOVO"),
                     texto("HASH")});
    for (int i = 0; i < registros.QuantidadeLinhas(); ++i) {
        const auto v = [&](const char* nome) { return registros.Valor(i, QString::fromLatin1(nome)); };
        t.AdicionarLinha({v("MOMENTO"), v("ID"), v("USUARIO"), v("HOST"), v("ORIGEM"), v("TIPO"), v("OBJETO"),
                          v("VALORANTERIOR"), v("VALORNOVO"), v("HASH")});
    }
    return t;
}

QString AlteracoesLimites(const TTabelaRemota& registros, int sensor, const QString& padraoData,
                          const QString& padraoHora, const QLocale& local) {
    QStringList linhas;
    for (int i = 0; i < registros.QuantidadeLinhas(); ++i) {
        // Only rows of type SENSOR whose object is exactly the sensor number as text count; rows
        // where no limit changed are dropped below, so other edits to the sensor stay out.
        if (registros.Valor(i, QStringLiteral("TIPO")).toString() != QLatin1String("SENSOR") ||
            registros.Valor(i, QStringLiteral("OBJETO")).toString() != QString::number(sensor)) {
            continue;
        }
        const QString mudanca = Mudanca(registros.Valor(i, QStringLiteral("VALORANTERIOR")).toString(),
                                        registros.Valor(i, QStringLiteral("VALORNOVO")).toString(), local);
        if (mudanca.isEmpty()) {
            continue;
        }
        // Lines keep the trail's row order, each stamped with the row's moment, user and host.
        linhas << VariaveisRelatorio::DataHora(registros.Valor(i, QStringLiteral("MOMENTO")).toDateTime(),
                                               padraoData, padraoHora) +
                      " (" + registros.Valor(i, QStringLiteral("USUARIO")).toString() + ", " +
                      registros.Valor(i, QStringLiteral("HOST")).toString() + "): " + mudanca;
    }
    if (linhas.isEmpty()) {
        return QString::fromUtf8("Limites sem alteração no período.");
    }
    return QString::fromUtf8("Alterações de limites no período:\n") + linhas.join(u'\n');
}

bool Integra(const TTabelaRemota& verificacao) {
    // An empty check table counts as not whole.
    return verificacao.QuantidadeLinhas() > 0 &&
           verificacao.Valor(0, QStringLiteral("ESTADO")).toString() == QLatin1String("INTEGRA");
}

QString TextoEstado(const TTabelaRemota& verificacao, const QString& padraoData, const QString& padraoHora) {
    if (verificacao.QuantidadeLinhas() == 0) {
        return QString::fromUtf8("Estado da cadeia desconhecido.");
    }
    const auto v = [&](int linha, const char* nome) {
        return verificacao.Valor(linha, QString::fromLatin1(nome));
    };
    // The totals always come from the first row, whether the chain is whole or not.
    const QString conferido =
        QString::fromUtf8("%1 registros, %2 lotes com %3 leituras conferidos; último hash %4")
            .arg(v(0, "REGISTROS").toLongLong())
            .arg(v(0, "LOTES").toLongLong())
            .arg(v(0, "LEITURAS").toLongLong())
            .arg(v(0, "HASHFINAL").toString());
    if (Integra(verificacao)) {
        return QString::fromUtf8("Cadeia íntegra: ") + conferido;
    }
    QStringList linhas;
    for (int i = 0; i < verificacao.QuantidadeLinhas(); ++i) {
        const QDateTime momento = v(i, "MOMENTO").toDateTime();
        // ELO above zero names the trail record where the problem was found; zero or missing means
        // the problem is not tied to a record.
        const QString onde = v(i, "ELO").toLongLong() > 0
                                 ? QStringLiteral("no registro %1").arg(v(i, "ELO").toLongLong())
                                 : QStringLiteral("fora da trilha");
        // The first row opens with "Cadeia QUEBRADA" and each later one with "Também"; the moment
        // is added only when valid, e.g. "Cadeia QUEBRADA no registro 42: <motivo>".
        linhas << (i == 0 ? QStringLiteral("Cadeia QUEBRADA ") : QStringLiteral("Também ")) + onde +
                      (momento.isValid()
                           ? " (" + VariaveisRelatorio::DataHora(momento, padraoData, padraoHora) + ")"
                           : QString()) +
                      ": " + v(i, "MOTIVO").toString();
    }
    // The totals line comes last, after every problem line.
    return linhas.join(u'\n') + '\n' + conferido;
}

}  // namespace TrilhaRelatorio

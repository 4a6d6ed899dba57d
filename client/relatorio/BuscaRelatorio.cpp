/*
 * Reads the report's rows and two configuration keys through the service proxy, and picks which
 * copy of a layout file to load by checking which copies exist on disk.
 */
#include "BuscaRelatorio.h"

#include <QDir>
#include <QFileInfo>

#include "UntClientMethods.h"

namespace BuscaRelatorio {

std::optional<TTabelaRemota> Buscar(TServerMethodsClient& proxy, const PedidoRelatorio::TParametros& p) {
    const QStringList a = PedidoRelatorio::Argumentos(p);
    // Argumentos must return at least eight entries; they are passed in order as the remote
    // method's parameters.
    return proxy.GetRelatorio_Temp_Umid(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

TConfiguracaoRelatorio LerConfiguracao(TServerMethodsClient& proxy) {
    TConfiguracaoRelatorio c;
    const auto t = proxy.GetLerConfiguracao();
    // A missing table leaves the defaults. Keys are trimmed and upper-cased before matching, and
    // when a key repeats, the last row wins.
    for (int i = 0; t && i < t->QuantidadeLinhas(); ++i) {
        const QString chave = t->Valor(i, QStringLiteral("DSCHAVE")).toString().trimmed().toUpper();
        const QString valor = t->Valor(i, QStringLiteral("CDVALOR")).toString().trimmed();
        if (chave == QLatin1String("HORAMINUTOPADRAO")) {
            c.horaMinutoPadrao = valor;
        } else if (chave == QLatin1String("TEMPO")) {
            bool ok = false;
            const qint64 minutos = valor.toLongLong(&ok);
            // Minutes become seconds: "10" gives 600, while "0", "-5" or "1.5" give 0.
            c.intervaloGravacaoS = ok && minutos > 0 ? minutos * 60 : 0;
        }
    }
    return c;
}

QString CaminhoLayout(const QString& pastaPrograma, const QString& pastaExecutavel, const QString& arquivo) {
    const QString proprio = pastaPrograma + arquivo;
    // With no executable folder there is nothing to fall back to, so the program folder's path is
    // returned whether it exists or not.
    if (QFileInfo::exists(proprio) || pastaExecutavel.isEmpty()) {
        return proprio;
    }
    const QString entregue = pastaExecutavel + arquivo;
    if (QFileInfo::exists(entregue)) {
        return entregue;
    }
    // The folders are joined by plain concatenation, so pastaExecutavel must end with a separator.
    // For example, "/opt/x/bin/" becomes "/opt/x/share/arvalis/<arquivo>" after cleanPath folds
    // "bin/..".
    const QString instalado =
        QDir::cleanPath(pastaExecutavel + QStringLiteral("../share/arvalis/") + arquivo);
    return QFileInfo::exists(instalado) ? instalado : proprio;
}

}  // namespace BuscaRelatorio

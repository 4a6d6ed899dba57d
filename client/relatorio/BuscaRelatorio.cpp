#include "BuscaRelatorio.h"

#include <QDir>
#include <QFileInfo>

#include "UntClientMethods.h"

namespace BuscaRelatorio {

std::optional<TTabelaRemota> Buscar(TServerMethodsClient& proxy, const PedidoRelatorio::TParametros& p) {
    const QStringList a = PedidoRelatorio::Argumentos(p);
    return proxy.GetRelatorio_Temp_Umid(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

QString HoraMinutoPadrao(TServerMethodsClient& proxy) {
    const auto t = proxy.GetLerConfiguracao();
    if (t) {
        for (int i = 0; i < t->QuantidadeLinhas(); ++i) {
            if (t->Valor(i, QStringLiteral("DSCHAVE")).toString().trimmed().toUpper() ==
                QLatin1String("HORAMINUTOPADRAO")) {
                return t->Valor(i, QStringLiteral("CDVALOR")).toString().trimmed();
            }
        }
    }
    return QStringLiteral("24 H");
}

QString CaminhoLayout(const QString& pastaPrograma, const QString& pastaExecutavel, const QString& arquivo) {
    const QString proprio = pastaPrograma + arquivo;
    if (QFileInfo::exists(proprio) || pastaExecutavel.isEmpty()) {
        return proprio;
    }
    const QString entregue = pastaExecutavel + arquivo;
    if (QFileInfo::exists(entregue)) {
        return entregue;
    }
    const QString instalado =
        QDir::cleanPath(pastaExecutavel + QStringLiteral("../share/arvalis/") + arquivo);
    return QFileInfo::exists(instalado) ? instalado : proprio;
}

}  // namespace BuscaRelatorio

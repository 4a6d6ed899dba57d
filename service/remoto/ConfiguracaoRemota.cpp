/*
 * Builds the remote listener's settings. It starts from the struct's defaults and overrides only
 * what the ini file sets: the access key, the port and the per-address limit. A value that is
 * present but out of range is logged, and the default is kept.
 */
#include "ConfiguracaoRemota.h"

#include <QFile>

#include "ArquivoIni.h"
#include "ProtocoloRemoto.h"
#include "UntConfigIni.h"
#include "UntConst.h"

namespace {

constexpr const char* kChaveConexoesPorEndereco = "REMOTOCONEXOESPORENDERECO";

}  // namespace

TConfiguracaoRemota TConfiguracaoRemota::LerArquivoIni(const QString& pastaPrograma, TConfigIni& log) {
    TConfiguracaoRemota c;
    const QString caminho = pastaPrograma + QLatin1String(UntConst::kArquivoIniServico);
    const TArquivoIni ini(caminho);
    const QString secao = QLatin1String(UntConst::kSecaoIni);
    // Surrounding whitespace is removed, so a key made only of spaces counts as no key.
    c.chaveAcesso = ini.Ler(secao, QLatin1String(ProtocoloRemoto::kChaveAcesso)).trimmed();
    const QString porta = ini.Ler(secao, QLatin1String(ProtocoloRemoto::kChavePorta)).trimmed();
    if (!porta.isEmpty()) {
        bool ok = false;
        const int numero = porta.toInt(&ok);
        if (ok && numero >= 1 && numero <= 65535) {
            c.porta = static_cast<quint16>(numero);
        } else {
            // Only the first 20 characters of the bad value are logged, which bounds the line. For
            // example, "70000" is logged and the port stays 35000.
            log.GravarLog(QStringLiteral("Interface remota: PORTAREMOTA inválida (%1), usando a porta %2")
                              .arg(porta.left(20))
                              .arg(c.porta));
        }
    }
    const QString porEndereco = ini.Ler(secao, QLatin1String(kChaveConexoesPorEndereco)).trimmed();
    if (!porEndereco.isEmpty()) {
        bool ok = false;
        const int numero = porEndereco.toInt(&ok);
        // The per-address limit cannot exceed the total number of connections (256 by default), so
        // a value of 300 is refused.
        if (ok && numero >= 1 && numero <= c.maximoConexoes) {
            c.conexoesPorEndereco = numero;
        } else {
            log.GravarLog(QStringLiteral("Interface remota: %1 inválido (%2), usando %3")
                              .arg(QLatin1String(kChaveConexoesPorEndereco), porEndereco.left(20))
                              .arg(c.conexoesPorEndereco));
        }
    }
    const auto outros = QFile::ReadGroup | QFile::ReadOther;
    // The warning is given only when a key is set, since otherwise the file holds no secret.
    if (!c.chaveAcesso.isEmpty() && (QFile::permissions(caminho) & outros)) {
        log.GravarLog(QStringLiteral("Interface remota: aviso: %1 pode ser lido por outros usuários; "
                                     "proteja a chave de acesso (chmod 600)")
                          .arg(QLatin1String(UntConst::kArquivoIniServico)));
    }
    return c;
}

/*
 * Builds the SMS provider table, each provider's base address taken from the service INI file or
 * from its built-in default, and finds a provider in that table by its numeric code.
 */
#include "ProvedoresSms.h"

#include "ArquivoIni.h"
#include "UntConst.h"

namespace ProvedoresSms {

namespace {

QString Base(const TArquivoIni& ini, const char* chave, const char* padrao) {
    QString url = ini.Ler(QLatin1String(UntConst::kSecaoIni), QLatin1String(chave)).trimmed();
    if (url.isEmpty()) {
        return QLatin1String(padrao);
    }
    return url.endsWith('/') ? url : url + '/';
}

}  // namespace

QList<TProvedorSms> CarregarProvedoresSms(const QString& pastaPrograma) {
    const TArquivoIni ini(pastaPrograma + QLatin1String(UntConst::kArquivoIniServico));
    // Each provider gets the same base for sending and for the balance query.
    const QString directCall = Base(ini, "SMSURLDIRECTCALL", kUrlDirectCall);
    const QString tww = Base(ini, "SMSURLTWW", kUrlTww);
    const QString zenvia = Base(ini, "SMSURLZENVIA", kUrlZenvia);
    return {
        TProvedorSms{1, QStringLiteral("DirectCall (www.directcallsoft.com)"), directCall, directCall},
        TProvedorSms{2, QStringLiteral("TWW (www.tww.com.br)"), tww, tww},
        TProvedorSms{3, QStringLiteral("Zenvia (www.zenvia.com)"), zenvia, zenvia},
    };
}

// A linear scan where the first row with the code wins. An unknown code gives nullopt.
std::optional<TProvedorSms> Procurar(const QList<TProvedorSms>& tabela, int codigo) {
    for (const TProvedorSms& p : tabela) {
        if (p.CdProvedor == codigo) {
            return p;
        }
    }
    return std::nullopt;
}

// " 2 " gives 2. An empty or non-numeric text gives 0, which matches none of the codes 1 to 3 in
// the table.
int CodigoProvedor(const QString& tstSmsCodProvedor) {
    bool ok = false;
    const int codigo = tstSmsCodProvedor.trimmed().toInt(&ok);
    return ok ? codigo : 0;
}

}  // namespace ProvedoresSms

/*
 * Builds the service ini path from the program folder and reads each setting afresh from that
 * file's fixed section at every call. Values are trimmed, and a blank or absent key gives the
 * default the caller supplies. Whole-number settings are also checked against a range by Inteiro.
 */
#include "ConfiguracaoLocal.h"

#include "ArquivoIni.h"
#include "UntConst.h"

TConfiguracaoLocal::TConfiguracaoLocal(QString pastaPrograma) : m_pasta(std::move(pastaPrograma)) {}

QString TConfiguracaoLocal::Arquivo() const {
    return m_pasta + QLatin1String(UntConst::kArquivoIniServico);
}

QString TConfiguracaoLocal::Ler(const QString& chave, const QString& padrao) const {
    const QString valor = TArquivoIni(Arquivo()).Ler(QLatin1String(UntConst::kSecaoIni), chave).trimmed();
    return valor.isEmpty() ? padrao : valor;
}

QString TConfiguracaoLocal::SenhaBanco() const {
    return Ler(QStringLiteral("SENHABANCO"), QStringLiteral("bluecanto"));
}

QString TConfiguracaoLocal::BancoConfiguracao() const {
    return Ler(QStringLiteral("BANCOCONFIGURACAO"), m_pasta + QLatin1String(UntConst::kBancoConfiguracao));
}

QString TConfiguracaoLocal::BancoLeituras() const {
    return Ler(QStringLiteral("BANCOLEITURAS"), m_pasta + QLatin1String(UntConst::kBancoLeituras));
}

QString TConfiguracaoLocal::ChaveCifra() const {
    return Ler(QStringLiteral("CHAVECIFRA"), QStringLiteral("LUMAFRESCO"));
}

int TConfiguracaoLocal::Inteiro(const QString& chave, int minimo, int maximo, int padrao) const {
    bool ok = false;
    const int valor = Ler(chave).toInt(&ok);
    // Text that is not a whole number, or is out of range, gives the default. For example,
    // LOGTAMANHOMB "2000" is above 1024, so it gives 10.
    return ok && valor >= minimo && valor <= maximo ? valor : padrao;
}

TRotacaoLog TConfiguracaoLocal::RotacaoLog() const {
    // MiB is converted to bytes: the default of 10 gives 10485760, and 0 gives 0.
    const qint64 megas = Inteiro(QStringLiteral("LOGTAMANHOMB"), 0, 1024, kLogTamanhoMbPadrao);
    return {megas * 1024 * 1024, Inteiro(QStringLiteral("LOGARQUIVOS"), 1, 99, kLogArquivosPadrao)};
}

int TConfiguracaoLocal::ConexoesWebPorEndereco() const {
    return Inteiro(QStringLiteral("WWWCONEXOESPORENDERECO"), 1, 256, kConexoesWebPorEnderecoPadrao);
}

bool TConfiguracaoLocal::ServidorWwwTls() const {
    // Only the exact trimmed text "SIM" switches the setting on; "sim" or "S" leaves it off.
    return Ler(QStringLiteral("SERVIDORWWWTLS")) == QLatin1String("SIM");
}

bool TConfiguracaoLocal::AutServidorWwwHttp() const {
    return Ler(QStringLiteral("AUTSERVIDORWWWHTTP")) == QLatin1String("SIM");
}

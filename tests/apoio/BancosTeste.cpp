/*
 * Creates throwaway databases in a test folder through the install step's own creator and runs
 * small catalog and count queries on them; Criar is the common path, and CriarConfiguracao and
 * CriarLeituras only choose the file name and the creator's table list.
 */
#include "BancosTeste.h"

#include <gtest/gtest.h>

#include "CriadorBancos.h"

namespace BancosTeste {

TParametrosBanco Parametros(const TPastaTeste& pasta, const QString& arquivo) {
    return {pasta.Arquivo(arquivo), QStringLiteral("SYSDBA"), QStringLiteral("bluecanto")};
}

TParametrosBanco Criar(const TPastaTeste& pasta, const QString& arquivo, const QStringList& ddl) {
    const TParametrosBanco banco = Parametros(pasta, arquivo);
    // Forced writes off: the tests' files need no durability, and every commit would wait for the disk.
    EXPECT_EQ(CriadorBancos::CriarSeAusente(banco, ddl, CriadorBancos::Escrita::Assincrona),
              CriadorBancos::Resultado::Criado);
    return banco;
}

TParametrosBanco CriarConfiguracao(const TPastaTeste& pasta) {
    return Criar(pasta, "config.gdb", CriadorBancos::TabelasConfiguracao());
}

TParametrosBanco CriarLeituras(const TPastaTeste& pasta) {
    return Criar(pasta, "Termometro.gdb", CriadorBancos::TabelasLeituras());
}

int ContarLinhas(TConexaoBanco& banco, const QString& tabela) {
    // The table name is pasted into the statement because a bound parameter cannot stand for a
    // table name.
    return banco.Consultar("select count(*) from " + tabela).first().value(0).toInt();
}

int VersaoFormato(TConexaoBanco& banco, const QString& tabela) {
    const auto linhas =
        banco.Consultar("select RDB$FORMAT from RDB$RELATIONS where RDB$RELATION_NAME = :T", {{"T", tabela}});
    // -1 when the catalog has no relation with exactly that name.
    return linhas.isEmpty() ? -1 : linhas.first().value(0).toInt();
}

}  // namespace BancosTeste

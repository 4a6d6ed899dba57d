/*
 * Checks that local settings fall back to built-in defaults when the folder has no ini file, and
 * that keys in the INICIALIZAR section override them.
 */
#include <gtest/gtest.h>

#include "ConfiguracaoLocal.h"
#include "PastaTeste.h"

namespace {

TEST(ConfiguracaoLocal, PadroesSemArquivo) {
    TPastaTeste pasta;
    TConfiguracaoLocal local(pasta.Caminho());
    EXPECT_EQ(local.SenhaBanco(), "bluecanto");
    EXPECT_EQ(local.ChaveCifra(), "LUMAFRESCO");
    // The database defaults are file names joined to the folder given to the constructor.
    EXPECT_EQ(local.BancoConfiguracao(), pasta.Arquivo("config.gdb"));
    EXPECT_EQ(local.BancoLeituras(), pasta.Arquivo("Termometro.gdb"));
}

TEST(ConfiguracaoLocal, ValoresDoArquivo) {
    TPastaTeste pasta;
    pasta.Gravar("ArvalisServico.ini",
                 "[INICIALIZAR]\r\nSENHABANCO=outra\r\nBANCOCONFIGURACAO=servidor:/dados/config.gdb\r\n"
                 "BANCOLEITURAS=\r\nCHAVECIFRA=XYZ\r\n");
    TConfiguracaoLocal local(pasta.Caminho());
    EXPECT_EQ(local.SenhaBanco(), "outra");
    EXPECT_EQ(local.BancoConfiguracao(), "servidor:/dados/config.gdb");
    EXPECT_EQ(local.BancoLeituras(), pasta.Arquivo("Termometro.gdb"));  // empty value: default
    EXPECT_EQ(local.ChaveCifra(), "XYZ");
}

}  // namespace

/*
 * Exercises TArquivoIni on files written by TPastaTeste. Writes must leave comments, other keys
 * and CRLF endings byte for byte in place. Reads match sections and keys regardless of case.
 * Broken, missing or absent-file input reads as empty, and deleting a section removes only its own
 * lines.
 */
#include <gtest/gtest.h>

#include "ArquivoIni.h"
#include "PastaTeste.h"

namespace {

TEST(ArquivoIni, GravacaoPreservaOutrasLinhasEFormatoComum) {
    TPastaTeste pasta;
    pasta.Gravar(
        "s.ini",
        "; comentario\r\n[INICIALIZAR]\r\nA=1\r\nCaminho=C:\\dados\\x\r\n\r\n[SENSOR1]\r\nIP=10.0.0.1\r\n");
    TArquivoIni ini(pasta.Arquivo("s.ini"));
    // A new key goes after the section's last key and before the blank line that closes it. The
    // accented value is stored as one byte per character.
    ini.Gravar("INICIALIZAR", "B", QStringLiteral("ação % # ;"));
    ini.Gravar("INICIALIZAR", "A", "2");
    // An unknown section is appended at the end of the file, followed by its key.
    ini.Gravar("Nova", "K", "v");
    EXPECT_EQ(pasta.LerBytes("s.ini"),
              QByteArray(
                  "; comentario\r\n[INICIALIZAR]\r\nA=2\r\nCaminho=C:\\dados\\x\r\nB=a\xE7\xE3o % # ;\r\n\r\n"
                  "[SENSOR1]\r\nIP=10.0.0.1\r\n[Nova]\r\nK=v\r\n"));
    EXPECT_EQ(ini.Ler("inicializar", "caminho"), "C:\\dados\\x");
    EXPECT_EQ(ini.Ler("INICIALIZAR", "B"), QStringLiteral("ação % # ;"));
}

TEST(ArquivoIni, LinhasQuebradasEChavesDuplicadasNaoDerrubam) {
    TPastaTeste pasta;
    pasta.Gravar("q.ini",
                 "lixo sem igual\r\n=sem chave\r\n[X\r\n[S]\r\nK=primeiro\r\nK=segundo\r\n\x01\x02\xFF\r\n");
    TArquivoIni ini(pasta.Arquivo("q.ini"));
    // With a duplicated key the first one wins. The junk lines and the unclosed "[X" before [S]
    // are ignored.
    EXPECT_EQ(ini.Ler("S", "K"), "primeiro");
    EXPECT_EQ(ini.Ler("S", "nada"), "");
    EXPECT_EQ(ini.Ler("SemSecao", "K"), "");
    EXPECT_EQ(TArquivoIni(pasta.Arquivo("nao-existe.ini")).Ler("S", "K"), "");
}

TEST(ArquivoIni, ApagarSecaoRemoveSoEla) {
    TPastaTeste pasta;
    pasta.Gravar("r.ini", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n");
    TArquivoIni ini(pasta.Arquivo("r.ini"));
    // The section name is matched regardless of case, so "b" removes [B] and its key.
    ini.ApagarSecao("b");
    EXPECT_EQ(pasta.LerBytes("r.ini"), QByteArray("[A]\r\nx=1\r\n[C]\r\nz=3\r\n"));
    EXPECT_EQ(ini.Secoes(), (QStringList{"A", "C"}));
}

}  // namespace

/*
 * Tests AutenticacaoWeb. Conferir checks a Basic Authorization header against a user and password
 * and reports Ausente, Ok or Falhou. The other tests cover the constant-time comparison and the
 * challenge text.
 */
#include <gtest/gtest.h>

#include "ApoioWeb.h"
#include "AutenticacaoWeb.h"

namespace {

using AutenticacaoWeb::Resultado;

QByteArray Basic(const QByteArray& credenciais) {
    return "Basic " + credenciais.toBase64();
}

// Only an empty header gives Ausente, and every malformed header gives Falhou. The scheme name is
// case-insensitive, while the user name and password are compared exactly.
TEST(AutenticacaoWeb, Conferir) {
    struct Caso {
        const char* nome;
        QByteArray cabecalho;
        Resultado esperado;
    };
    const Caso casos[] = {
        {"sem cabecalho", "", Resultado::Ausente},
        {"certo", Basic("admin:s3nh@"), Resultado::Ok},
        {"esquema em minusculas", "basic " + QByteArray("admin:s3nh@").toBase64(), Resultado::Ok},
        {"usuario com outra caixa", Basic("Admin:s3nh@"), Resultado::Falhou},
        {"senha errada", Basic("admin:s3nh"), Resultado::Falhou},
        {"senha mais longa", Basic("admin:s3nh@x"), Resultado::Falhou},
        {"sem dois pontos", Basic("admins3nh@"), Resultado::Falhou},
        {"nao e Base64", "Basic ###!!!", Resultado::Falhou},
        {"Base64 vazio", "Basic ", Resultado::Falhou},
        {"Digest", "Digest username=\"admin\"", Resultado::Falhou},
        {"so o esquema", "Basic", Resultado::Falhou},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(AutenticacaoWeb::Conferir(c.cabecalho, "admin", "s3nh@"), c.esperado) << c.nome;
    }
}

TEST(AutenticacaoWeb, SenhaComDoisPontosEAcentos) {
    const QString senha = QString::fromUtf8("a:çã");
    // The credentials split at the first colon, so the password may contain colons. It matches
    // whether its bytes came as UTF-8 or as Latin-1.
    EXPECT_EQ(AutenticacaoWeb::Conferir(Basic("jose:" + senha.toUtf8()), "jose", senha), Resultado::Ok);
    // Older browsers send Latin-1.
    EXPECT_EQ(AutenticacaoWeb::Conferir(Basic("jose:" + senha.toLatin1()), "jose", senha), Resultado::Ok);
    // The accents must match, so "a:ca" fails against "a:çã".
    EXPECT_EQ(AutenticacaoWeb::Conferir(Basic("jose:a:ca"), "jose", senha), Resultado::Falhou);
}

TEST(AutenticacaoWeb, IguaisTempoConstante) {
    EXPECT_TRUE(AutenticacaoWeb::IguaisTempoConstante("", ""));
    EXPECT_TRUE(AutenticacaoWeb::IguaisTempoConstante("abc", "abc"));
    EXPECT_FALSE(AutenticacaoWeb::IguaisTempoConstante("abc", "abd"));
    EXPECT_FALSE(AutenticacaoWeb::IguaisTempoConstante("abc", "ab"));
    // Different lengths give false, even for an empty string against one zero byte.
    EXPECT_FALSE(AutenticacaoWeb::IguaisTempoConstante("", QByteArray(1, '\0')));
}

TEST(AutenticacaoWeb, Desafio) {
    // The realm is wrapped in double quotes after "Basic realm=".
    EXPECT_EQ(AutenticacaoWeb::Desafio("Arvalis v4.35"), "Basic realm=\"Arvalis v4.35\"");
}

}  // namespace

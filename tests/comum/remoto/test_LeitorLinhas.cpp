/*
 * Checks the reader that splits a byte stream into lines: joining pieces across calls, dropping CR
 * before LF, and keeping empty lines. It also covers the per-line size limit, which keeps failing
 * once exceeded, and that lines already taken do not stay buffered.
 */
#include <QList>
#include <gtest/gtest.h>

#include "LeitorLinhas.h"

namespace {

using Estado = TLeitorLinhas::Estado;

// Takes lines until the reader returns anything other than Linha, whether Incompleta or
// LongaDemais.
QList<QByteArray> Todas(TLeitorLinhas& l) {
    QList<QByteArray> linhas;
    QByteArray linha;
    while (l.Proxima(&linha) == Estado::Linha) {
        linhas.append(linha);
    }
    return linhas;
}

TEST(LeitorLinhas, JuntaPedacosESeparaVariasLinhas) {
    TLeitorLinhas l;
    l.Acrescentar("{\"a\":");
    EXPECT_TRUE(Todas(l).isEmpty());
    l.Acrescentar("1}\n{\"b\":2}\r\n\n{\"c\"");
    // "\r\n" ends a line like "\n" and the CR is dropped; the blank line comes out as an empty
    // line; {"c" stays pending with no newline yet.
    EXPECT_EQ(Todas(l), (QList<QByteArray>{"{\"a\":1}", "{\"b\":2}", ""}));
    l.Acrescentar(":3}\n");
    EXPECT_EQ(Todas(l), QList<QByteArray>{"{\"c\":3}"});
    EXPECT_EQ(l.Pendentes(), 0);
}

TEST(LeitorLinhas, LinhaNoLimiteAceitaEUmByteAMaisRecusada) {
    // The limit counts the line's bytes without the newline: 8 bytes plus LF are accepted, 9 are
    // refused.
    TLeitorLinhas noLimite(8);
    noLimite.Acrescentar("12345678\n");
    EXPECT_EQ(Todas(noLimite), QList<QByteArray>{"12345678"});

    TLeitorLinhas longa(8);
    longa.Acrescentar("123456789\nok\n");
    QByteArray linha;
    EXPECT_EQ(longa.Proxima(&linha), Estado::LongaDemais);
    // The framing is lost: nothing after it is taken as a line.
    EXPECT_EQ(longa.Proxima(&linha), Estado::LongaDemais);
}

TEST(LeitorLinhas, LinhaSemFimQueExcedeOLimiteEhRecusadaSemEsperarOFim) {
    TLeitorLinhas l(8);
    l.Acrescentar("12345");
    QByteArray linha;
    EXPECT_EQ(l.Proxima(&linha), Estado::Incompleta);
    l.Acrescentar("6789");
    // 5 + 4 = 9 buffered bytes with no newline already exceed 8, so the refusal comes before the
    // end of the line arrives.
    EXPECT_EQ(l.Proxima(&linha), Estado::LongaDemais);
}

TEST(LeitorLinhas, MuitasLinhasPequenasNaoAcumulamMemoria) {
    TLeitorLinhas l(16);
    for (int i = 0; i < 100000; ++i) {
        l.Acrescentar("{\"n\":1}\n");
        QByteArray linha;
        ASSERT_EQ(l.Proxima(&linha), Estado::Linha);
    }
    EXPECT_EQ(l.Pendentes(), 0);
}

TEST(LeitorLinhas, LimitePadraoEhDezesseisMiB) {
    TLeitorLinhas l;
    // 16 * 1024 * 1024 = 16777216 bytes are accepted as one line, and one byte more is refused.
    QByteArray grande(16 * 1024 * 1024, 'x');
    l.Acrescentar(grande + '\n');
    QByteArray linha;
    ASSERT_EQ(l.Proxima(&linha), Estado::Linha);
    EXPECT_EQ(linha.size(), grande.size());
    TLeitorLinhas excesso;
    excesso.Acrescentar(grande + "x\n");
    EXPECT_EQ(excesso.Proxima(&linha), Estado::LongaDemais);
}

}  // namespace

/*
 * Checks the logo writer. Gravar writes a 601×79 JPEG into an existing folder once and returns
 * false if the file is already there. The embedded bytes must equal a fresh rendering, and a
 * folder that does not exist throws.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "DesenhoLogoNorvex.h"
#include "LogoNorvex.h"
#include "PastaTeste.h"

namespace {

TEST(LogoNorvex, GravaJpegDoTamanhoDaPaginaUmaVezSo) {
    TPastaTeste pasta;
    ASSERT_TRUE(QDir(pasta.Caminho()).mkdir("wwwroot"));
    EXPECT_TRUE(LogoNorvex::Gravar(pasta.Arquivo("wwwroot")));
    const QString arquivo = pasta.Arquivo("wwwroot/norvexlogo.jpg");
    QImageReader leitor(arquivo);
    EXPECT_EQ(leitor.format(), "jpeg");
    const QImage imagem = leitor.read();
    // The size matches the WIDTH and HEIGHT of the IMG tag in the page banner.
    EXPECT_EQ(imagem.size(), QSize(601, 79));
    // Drawn, not blank: the band and the strokes differ.
    EXPECT_NE(imagem.pixelColor(5, 5), imagem.pixelColor(37, 60));

    // An existing logo (perhaps the customer's own) is left alone.
    pasta.Gravar("wwwroot/norvexlogo.jpg", "meu logo");
    EXPECT_FALSE(LogoNorvex::Gravar(pasta.Arquivo("wwwroot")));
    EXPECT_EQ(pasta.LerBytes("wwwroot/norvexlogo.jpg"), "meu logo");
}

TEST(LogoNorvex, ProgramaLevaODesenhoAtual) {
    // The bytes built into the program must equal a fresh rendering, so any change to the drawing
    // means regenerating them.
    EXPECT_EQ(LogoNorvex::Jpeg(), LogoNorvex::DesenharJpeg());
}

TEST(LogoNorvex, PastaInexistenteFalha) {
    TPastaTeste pasta;
    EXPECT_THROW(LogoNorvex::Gravar(pasta.Arquivo("naoexiste")), std::runtime_error);
}

}  // namespace

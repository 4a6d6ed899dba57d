/*
 * Exercises TFDMPagWeb::GerarLayoutHtmlUmidade writing index.html into a temporary web folder. The
 * expected bytes are built from GeradorPaginaWeb::Linhas joined with CRLF and encoded with Cp1252,
 * so page content and file encoding are checked as one byte string. Other tests cover an empty
 * reading table, failing generation, and a writer thread racing a reader. After every run the
 * page-read flag tboBloquearLerPaginaWeb must be false again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>
#include <QFile>

#include "ApoioWeb.h"
#include "Cp1252.h"
#include "FDMPaginaWeb.h"
#include "GeradorPaginaWeb.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"

namespace {

class PaginaWebArquivo : public ::testing::Test {
  protected:
    // The log goes into the temporary folder. The state holds one row whose sensor name has a
    // non-ASCII letter, so the encoding shows up in the written bytes.
    void SetUp() override {
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        QDir(m_pasta.Caminho()).mkdir("wwwroot");
        m_estado.tstVersao = "4.35";
        m_estado.tstFormatoData = "dd/mm/yyyy";
        m_estado.tstSeparadorDecimal = ",";
        TLinhaLeitura r;
        r.NomeSensor = QString::fromUtf8("Câmara");
        r.Temperatura = "4.5";
        r.Umidade = "80";
        r.TemperaturaMaxima = 8;
        r.UmidadeMaxima = 90;
        m_estado.TeTemperatura = {r};
    }
    QString Web() const { return m_pasta.Arquivo("wwwroot"); }

    TPastaTeste m_pasta;
    TConfigIni m_log;
    TFDMPagWeb m_web{m_log};
    TEstadoPagina m_estado;
};

TEST_F(PaginaWebArquivo, GravaAsLinhasEmWindows1252ComCrLf) {
    m_web.GerarLayoutHtmlUmidade(m_estado, Web());
    const QByteArray bytes = m_pasta.LerBytes("wwwroot/index.html");
    const QStringList linhas = GeradorPaginaWeb::Linhas(m_estado);
    EXPECT_EQ(bytes, Cp1252::Codificar(linhas.join("\r\n") + "\r\n"));
    // Non-ASCII letters must appear as single Windows-1252 bytes, not as UTF-8 pairs.
    EXPECT_TRUE(bytes.contains("> Vers\xE3o 4.35<"));
    EXPECT_TRUE(bytes.contains("C\xE2mara"));
    EXPECT_TRUE(bytes.endsWith("</BODY>\r\n"));
    EXPECT_FALSE(m_web.tboBloquearLerPaginaWeb.load());
    // Nothing but the page is left in the folder.
    EXPECT_EQ(QDir(Web()).entryList(QDir::Files), QStringList{"index.html"});
}

// With no rows nothing is written, so the earlier file content stays byte for byte.
TEST_F(PaginaWebArquivo, TabelaVaziaNaoMexeNaPagina) {
    m_pasta.Gravar("wwwroot/index.html", "anterior");
    m_estado.TeTemperatura.clear();
    m_web.GerarLayoutHtmlUmidade(m_estado, Web());
    EXPECT_EQ(m_pasta.LerBytes("wwwroot/index.html"), "anterior");
}

TEST_F(PaginaWebArquivo, FalhaDeixaAPaginaAnteriorInteiraESoltaATrava) {
    m_pasta.Gravar("wwwroot/index.html", "anterior");
    m_estado.TeTemperatura[0].Temperatura = "x1";  // cannot be formatted
    // The value that cannot be formatted makes generation throw before the old page is replaced,
    // and the flag is still cleared on the way out.
    EXPECT_THROW(m_web.GerarLayoutHtmlUmidade(m_estado, Web()), std::runtime_error);
    EXPECT_EQ(m_pasta.LerBytes("wwwroot/index.html"), "anterior");
    EXPECT_FALSE(m_web.tboBloquearLerPaginaWeb.load());

    m_estado.TeTemperatura[0].Temperatura = "5";
    // A target folder that does not exist also throws, and the folder must not be created as a
    // side effect.
    EXPECT_THROW(m_web.GerarLayoutHtmlUmidade(m_estado, m_pasta.Arquivo("naoexiste")), std::runtime_error);
    EXPECT_FALSE(m_web.tboBloquearLerPaginaWeb.load());
    EXPECT_FALSE(QFile::exists(m_pasta.Arquivo("naoexiste")));
}

// While the worker rewrites the page over and over, every read sees one whole page.
TEST_F(PaginaWebArquivo, LeitorNuncaVeMeiaPagina) {
    // A first page exists before the reader starts, so no read ever meets a missing file.
    m_web.GerarLayoutHtmlUmidade(m_estado, Web());
    std::atomic<bool> fim{false};
    std::thread escritor([&] {
        TEstadoPagina e = m_estado;
        for (int i = 0; i < 300; ++i) {
            e.TeTemperatura[0].Temperatura = QString::number(i % 40);
            m_web.GerarLayoutHtmlUmidade(e, Web());
        }
        fim = true;
    });
    int leituras = 0;
    // The reader keeps reading until the writer is done, and reads at least once even if the
    // writer finishes first.
    while (!fim.load() || leituras == 0) {
        const QByteArray pagina = m_pasta.LerBytes("wwwroot/index.html");
        // Checking both ends of the file catches a page that is cut short or still being written.
        // ASSERT stops at the first torn read and reports its number.
        ASSERT_TRUE(pagina.startsWith("<!DOCTYPE HTML")) << "leitura " << leituras;
        ASSERT_TRUE(pagina.endsWith("</BODY>\r\n")) << "leitura " << leituras;
        ++leituras;
    }
    escritor.join();
    EXPECT_FALSE(m_web.tboBloquearLerPaginaWeb.load());
}

}  // namespace

/*
 * Tests CaminhoWeb, which maps request paths to files under a web root. Separar splits and checks
 * the path text. Resolver finds the real file case-insensitively and rejects anything that ends up
 * outside the root. TipoConteudo picks the MIME type by extension.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ApoioWeb.h"
#include "CaminhoWeb.h"
#include "PastaTeste.h"

namespace {

using CaminhoWeb::Situacao;

TEST(CaminhoWeb, Separar) {
    struct Caso {
        QString caminho;
        Situacao situacao;
        QStringList nomes;
    };
    // "/" or a trailing slash appends the default name, and empty and "." segments are dropped. A
    // ".." segment with either separator gives Proibido in every case shown, even "/a\\..", while
    // "a.." and "b..c" are plain names. NUL, CR/LF, "*", an empty path and a path without a
    // leading slash are Invalido.
    const Caso casos[] = {
        {"/", Situacao::Arquivo, {"Index.html"}},
        {"/index.html", Situacao::Arquivo, {"index.html"}},
        {"/sub/", Situacao::Arquivo, {"sub", "Index.html"}},
        {"//a//./b", Situacao::Arquivo, {"a", "b"}},
        {"/a../b..c", Situacao::Arquivo, {"a..", "b..c"}},
        {"/sub/.", Situacao::Arquivo, {"sub", "Index.html"}},
        {"/../etc/passwd", Situacao::Proibido, {}},
        {"/a/../../b", Situacao::Proibido, {}},
        {"/..\\..\\b", Situacao::Proibido, {}},
        {"/a\\..", Situacao::Proibido, {}},
        {QString("/index.html") + QChar(0) + ".jpg", Situacao::Invalido, {}},
        {"/a\r\nb", Situacao::Invalido, {}},
        {"*", Situacao::Invalido, {}},
        {"", Situacao::Invalido, {}},
        {"index.html", Situacao::Invalido, {}},
    };
    for (const Caso& c : casos) {
        const CaminhoWeb::TPartes p = CaminhoWeb::Separar(c.caminho, "Index.html");
        EXPECT_EQ(p.situacao, c.situacao) << c.caminho.toStdString();
        EXPECT_EQ(p.nomes, c.nomes) << c.caminho.toStdString();
    }
}

class CaminhoWebPasta : public ::testing::Test {
  protected:
    // This builds wwwroot with index.html, Imagens/Logo.JPG and an empty subfolder, and puts
    // segredo.txt outside the root. It adds three links: one to that outside file, one to the test
    // folder itself (above the root) and one to a file inside.
    void SetUp() override {
        QDir(m_pasta.Caminho()).mkpath("wwwroot/Imagens/vazia");
        m_pasta.Gravar("wwwroot/index.html", "pagina");
        m_pasta.Gravar("wwwroot/Imagens/Logo.JPG", "logo");
        m_pasta.Gravar("segredo.txt", "segredo");
        QFile::link(m_pasta.Arquivo("segredo.txt"), m_pasta.Arquivo("wwwroot/fora.txt"));
        QFile::link(m_pasta.Caminho(), m_pasta.Arquivo("wwwroot/acima"));
        QFile::link(m_pasta.Arquivo("wwwroot/index.html"), m_pasta.Arquivo("wwwroot/atalho.html"));
    }
    // The default name "Index.html" differs in case from the real "index.html", so "/" also
    // exercises the case-insensitive lookup.
    CaminhoWeb::TResultado Resolver(const QString& caminho) {
        return CaminhoWeb::Resolver(m_pasta.Arquivo("wwwroot"), caminho, "Index.html");
    }
    // The expected file is compared as a canonical path, so a link inside the root resolves to its
    // target's real path.
    QString Real(const QString& nome) { return QFileInfo(m_pasta.Arquivo(nome)).canonicalFilePath(); }

    TPastaTeste m_pasta;
};

TEST_F(CaminhoWebPasta, NomesSemDiferencaDeCaixaDentroDaPasta) {
    struct Caso {
        QString caminho;
        Situacao situacao;
        QString arquivo;  // relative to the test folder
    };
    const Caso casos[] = {
        {"/", Situacao::Arquivo, "wwwroot/index.html"},
        {"/INDEX.HTML", Situacao::Arquivo, "wwwroot/index.html"},
        {"/imagens/logo.jpg", Situacao::Arquivo, "wwwroot/Imagens/Logo.JPG"},
        {"/atalho.html", Situacao::Arquivo, "wwwroot/index.html"},  // a link that stays inside
        {"/Imagens", Situacao::NaoEncontrado, ""},                  // folders are never listed
        {"/Imagens/", Situacao::NaoEncontrado, ""},
        {"/Imagens/vazia/", Situacao::NaoEncontrado, ""},
        {"/nada.html", Situacao::NaoEncontrado, ""},
        {"/index.html/x", Situacao::NaoEncontrado, ""},
        {"/fora.txt", Situacao::NaoEncontrado, ""},  // link leading out
        {"/acima/segredo.txt", Situacao::NaoEncontrado, ""},
        {"/../segredo.txt", Situacao::Proibido, ""},
    };
    for (const Caso& c : casos) {
        const CaminhoWeb::TResultado r = Resolver(c.caminho);
        EXPECT_EQ(r.situacao, c.situacao) << c.caminho.toStdString();
        // An empty expected file means the result's arquivo must be a null QString.
        EXPECT_EQ(r.arquivo, c.arquivo.isEmpty() ? QString() : Real(c.arquivo)) << c.caminho.toStdString();
    }
}

TEST_F(CaminhoWebPasta, PastaInexistenteNaoServeNada) {
    // A missing root gives NaoEncontrado rather than an error.
    EXPECT_EQ(CaminhoWeb::Resolver(m_pasta.Arquivo("naoexiste"), "/", "Index.html").situacao,
              Situacao::NaoEncontrado);
}

TEST(CaminhoWeb, TipoConteudo) {
    // The extension is matched case-insensitively, ".htm" counts as HTML too, and a name without
    // an extension gives application/octet-stream.
    EXPECT_EQ(CaminhoWeb::TipoConteudo("/x/index.html"), "text/html");
    EXPECT_EQ(CaminhoWeb::TipoConteudo("/x/INDEX.HTM"), "text/html");
    EXPECT_EQ(CaminhoWeb::TipoConteudo("/x/norvexlogo.jpg"), "image/jpeg");
    EXPECT_EQ(CaminhoWeb::TipoConteudo("/x/a.PNG"), "image/png");
    EXPECT_EQ(CaminhoWeb::TipoConteudo("/x/dados"), "application/octet-stream");
}

}  // namespace

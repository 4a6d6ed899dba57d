#include <QFile>
#include <gtest/gtest.h>

#include "InstaladorServico.h"
#include "PastaTeste.h"

namespace {

TEST(InstaladorServico, InstalaUmaVezERemoveSoOQueEhNosso) {
    TPastaTeste pasta;
    qputenv("ARVALIS_PASTA_SYSTEMD", pasta.Caminho().toUtf8());
    const QString unidade = pasta.Arquivo("FRMServMonitor.service");

    auto r = InstaladorServico::Instalar("/opt/arvalis/ArvalisServico", "/opt/arvalis");
    EXPECT_EQ(r.codigo, 0);
    const QByteArray texto = pasta.LerBytes("FRMServMonitor.service");
    EXPECT_TRUE(texto.contains("ExecStart=/opt/arvalis/ArvalisServico\n"));
    EXPECT_TRUE(texto.contains("Environment=ARVALIS_PASTA=/opt/arvalis\n"));

    r = InstaladorServico::Instalar("/outro/ArvalisServico", "/outro");
    EXPECT_NE(r.codigo, 0);
    EXPECT_EQ(pasta.LerBytes("FRMServMonitor.service"), texto);  // never replaced

    EXPECT_EQ(InstaladorServico::Desinstalar().codigo, 0);
    EXPECT_FALSE(QFile::exists(unidade));
    EXPECT_NE(InstaladorServico::Desinstalar().codigo, 0);

    pasta.Gravar("FRMServMonitor.service", "[Unit]\nDescription=de outro\n");
    EXPECT_NE(InstaladorServico::Desinstalar().codigo, 0);
    EXPECT_TRUE(QFile::exists(unidade));
    qunsetenv("ARVALIS_PASTA_SYSTEMD");
}

}  // namespace

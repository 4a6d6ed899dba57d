/*
 * Tests InstaladorServico: Instalar writes the FRMServMonitor.service unit, Desinstalar removes
 * only a unit the installer wrote, and TextoUnidade produces the unit text. The overloads without
 * a folder argument take the unit folder from ARVALIS_PASTA_SYSTEMD, which the tests point at a
 * temporary folder and unset at the end. The overloads taking PastasUnidades get a writable folder
 * and a list of package folders. Results carry codigo, 0 on success, and a mensagem. The last test
 * passes a generated unit to systemd-analyze verify when that tool is installed.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "InstaladorServico.h"
#include "PastaTeste.h"

namespace {

// One sequence: install, a refused second install, removal, a refused second removal, then a
// foreign unit of the same name that is neither removed nor claimed.
TEST(InstaladorServico, InstalaUmaVezERemoveSoOQueEhNosso) {
    TPastaTeste pasta;
    // Set before any Instalar or Desinstalar call, since the overloads used here read it.
    qputenv("ARVALIS_PASTA_SYSTEMD", pasta.Caminho().toUtf8());
    const QString unidade = pasta.Arquivo("FRMServMonitor.service");

    auto r = InstaladorServico::Instalar("/opt/arvalis/ArvalisServico", "/opt/arvalis");
    EXPECT_EQ(r.codigo, 0);
    const QByteArray texto = pasta.LerBytes("FRMServMonitor.service");
    EXPECT_TRUE(texto.contains("ExecStart=/opt/arvalis/ArvalisServico\n"));
    EXPECT_TRUE(texto.contains("Environment=ARVALIS_PASTA=/opt/arvalis\n"));

    // Refused even though the paths differ, and the file stays byte for byte the same.
    r = InstaladorServico::Instalar("/outro/ArvalisServico", "/outro");
    EXPECT_NE(r.codigo, 0);
    EXPECT_EQ(pasta.LerBytes("FRMServMonitor.service"), texto);  // never replaced

    EXPECT_EQ(InstaladorServico::Desinstalar().codigo, 0);
    EXPECT_FALSE(QFile::exists(unidade));
    // Nothing is left to remove, so the call reports a failure.
    EXPECT_NE(InstaladorServico::Desinstalar().codigo, 0);

    // Lacks the installer's marker line, so it counts as someone else's unit.
    pasta.Gravar("FRMServMonitor.service", "[Unit]\nDescription=de outro\n");
    EXPECT_NE(InstaladorServico::Desinstalar().codigo, 0);
    EXPECT_TRUE(QFile::exists(unidade));
    qunsetenv("ARVALIS_PASTA_SYSTEMD");
}

// The package's unit lives in a package folder: installing over it is refused, and --desinstalar says
// that it goes with the package instead of "not installed".
TEST(InstaladorServico, UnidadeDoPacotePertenceAoPacote) {
    TPastaTeste pasta;
    QDir().mkpath(pasta.Arquivo("etc"));
    QDir().mkpath(pasta.Arquivo("lib"));
    // "etc" plays the writable folder and "lib" the one package folder.
    const InstaladorServico::PastasUnidades pastas{pasta.Arquivo("etc"), {pasta.Arquivo("lib")}, false};
    // The package unit differs from an installer-written one only in its marker line.
    pasta.Gravar("lib/FRMServMonitor.service",
                 InstaladorServico::TextoUnidade("/usr/sbin/ArvalisServico", "/var/lib/arvalis")
                     .replace("# Arvalis: written by ArvalisServico --instalar",
                              "# Arvalis: installed by the package arvalis-servico")
                     .toUtf8());

    const auto remocao = InstaladorServico::Desinstalar(pastas);
    // Code 1, and the message names the package and the apt command that removes it.
    EXPECT_EQ(remocao.codigo, 1);
    EXPECT_TRUE(remocao.mensagem.contains("pertence ao pacote arvalis-servico"))
        << remocao.mensagem.toStdString();
    EXPECT_TRUE(remocao.mensagem.contains("apt remove arvalis-servico"));
    EXPECT_TRUE(QFile::exists(pasta.Arquivo("lib/FRMServMonitor.service")));

    // Refused while a package folder holds the unit, and nothing is written to the writable
    // folder.
    EXPECT_EQ(InstaladorServico::Instalar("/opt/arvalis/ArvalisServico", "/opt/arvalis", pastas).codigo, 1);
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("etc/FRMServMonitor.service")));

    // A unit of that name from elsewhere is not claimed for the package.
    pasta.Gravar("lib/FRMServMonitor.service", "[Unit]\nDescription=de outro\n");
    // Without the package marker, the unit is reported as not installed instead of as the
    // package's.
    const auto outra = InstaladorServico::Desinstalar(pastas);
    EXPECT_EQ(outra.codigo, 1);
    EXPECT_TRUE(outra.mensagem.contains("não está instalado")) << outra.mensagem.toStdString();
}

TEST(InstaladorServico, UnidadeNotifyComWatchdogEmSandbox) {
    // WatchdogSec is checked only by its prefix, so its value is free.
    const QString texto = InstaladorServico::TextoUnidade("/usr/sbin/ArvalisServico", "/var/lib/arvalis");
    for (const char* linha :
         {"Type=notify\n", "WatchdogSec=", "Restart=on-failure\n", "User=arvalis\n", "Group=arvalis\n",
          "Environment=ARVALIS_PASTA=/var/lib/arvalis\n", "ProtectSystem=strict\n",
          "ReadWritePaths=/var/lib/arvalis\n", "PrivateTmp=yes\n", "NoNewPrivileges=yes\n",
          "ProtectHome=yes\n", "CapabilityBoundingSet=\n", "WantedBy=multi-user.target\n"}) {
        EXPECT_TRUE(texto.contains(QLatin1String(linha))) << linha;
    }
    // Any "@ARVALIS_" left would be a template placeholder that was not substituted.
    EXPECT_FALSE(texto.contains(QLatin1String("@ARVALIS_"))) << "placeholder left in the unit";
}

// systemd would split, expand ("%h", "$X") or unquote these: the unit would name another file.
TEST(InstaladorServico, CaminhoQueOSystemdLeriaDiferenteEhRecusado) {
    TPastaTeste pasta;
    qputenv("ARVALIS_PASTA_SYSTEMD", pasta.Caminho().toUtf8());
    // Each path is tried both as the executable and as the data folder: a space, a "%h" specifier,
    // a "$" variable, a quote and a relative path.
    for (const char* caminho : {"/opt/meu arvalis", "/opt/%h", "/opt/$HOME", "/opt/a\"b", "relativa"}) {
        EXPECT_NE(InstaladorServico::Instalar("/usr/sbin/ArvalisServico", caminho).codigo, 0) << caminho;
        EXPECT_NE(InstaladorServico::Instalar(caminho, "/var/lib/arvalis").codigo, 0) << caminho;
    }
    // None of the ten refused calls left a unit behind.
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("FRMServMonitor.service")));
    qunsetenv("ARVALIS_PASTA_SYSTEMD");
}

TEST(InstaladorServico, SystemdAnalyzeVerifyAceitaAUnidade) {
    const QString analisador = QStandardPaths::findExecutable("systemd-analyze");
    if (analisador.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze não instalado";
    }
    TPastaTeste pasta;
    // Caminho ends in a separator, which chopped(1) drops, so ReadWritePaths names the folder as a
    // plain path.
    pasta.Gravar("FRMServMonitor.service",
                 InstaladorServico::TextoUnidade(ARVALIS_SERVICO_EXE, pasta.Caminho().chopped(1)).toUtf8());
    QProcess verificacao;
    verificacao.setProcessChannelMode(QProcess::MergedChannels);
    // --man=no keeps verify from checking the man pages the unit refers to.
    verificacao.start(analisador, {"verify", "--man=no", pasta.Arquivo("FRMServMonitor.service")});
    ASSERT_TRUE(verificacao.waitForFinished(60000));
    const QString saida = QString::fromUtf8(verificacao.readAll());
    EXPECT_EQ(verificacao.exitCode(), 0) << saida.toStdString();
    // Also checked apart from the exit code, so that a warning naming a line of the unit fails the
    // test.
    EXPECT_FALSE(saida.contains("FRMServMonitor.service:"))
        << saida.toStdString();  // no complaint about a line
}

}  // namespace

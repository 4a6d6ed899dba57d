// Where the client keeps its files and how copies of it meet: the real program as a child process.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLockFile>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "FRMPrincipal.h"
#include "InstanciaUnica.h"
#include "PainelComServico.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"
#include "UntControleVersao.h"

namespace {

const QString kPrograma = QStringLiteral(ARVALIS_BINARIOS "/client/ArvalisPainel");

// Sets or removes one environment variable for the scope.
class TVariavel {
  public:
    TVariavel(const char* nome, const QByteArray& valor)
        : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome)) {
        m_antes = qgetenv(nome);
        valor.isNull() ? qunsetenv(nome) : qputenv(nome, valor);
    }
    ~TVariavel() { m_tinha ? qputenv(m_nome, m_antes) : qunsetenv(m_nome); }

  private:
    const char* m_nome;
    bool m_tinha;
    QByteArray m_antes;
};

int Modo(const QString& caminho) {
    struct stat s {};
    return ::stat(QFile::encodeName(caminho).constData(), &s) == 0 ? static_cast<int>(s.st_mode & 07777) : -1;
}

// Without $XDG_RUNTIME_DIR the single-copy lock lives in a folder of this user's only, never in the
// shared temporary folder where another user's client would hold it (ours then ended silently).
TEST(InstanciaUnica, SemXdgRuntimeDirUmaPastaSoDoUsuario) {
    TVariavel semSessao("XDG_RUNTIME_DIR", QByteArray());
    const QString pasta = TInstanciaUnica::PastaTrava();
    ASSERT_FALSE(pasta.isEmpty());
    EXPECT_NE(QDir(pasta).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    const QFileInfo info(pasta);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.ownerId(), ::getuid());
    EXPECT_EQ(Modo(pasta), 0700);
}

// A copy whose first copy holds the lock but does not answer says so (log and stderr, besides its box)
// instead of ending without a word.
TEST(InstanciaUnica, PrimeiraCopiaQueNaoRespondeEDita) {
    QTemporaryDir sessao, cliente;
    QLockFile trava(sessao.path() + '/' + TInstanciaUnica::NomeBase() + ".lock");
    ASSERT_TRUE(trava.tryLock(0));  // held, but no one listens on the socket
    QProcess segunda;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.insert("XDG_RUNTIME_DIR", sessao.path());
    ambiente.insert("ARVALIS_PASTA", cliente.path() + '/');
    segunda.setProcessEnvironment(ambiente);
    segunda.start(kPrograma, {});
    QFile log(cliente.filePath("LOGCLIENT.txt"));
    const bool disse = EsperarAte([&] { return log.exists() && log.size() > 0; }, 60000);
    segunda.kill();  // its box waits for a click
    segunda.waitForFinished(10000);
    ASSERT_TRUE(disse);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        log.readAll().contains("mas a c\xF3pia aberta n\xE3o respondeu"))  // Windows-1252, as every log
        << "o log diz por que a cópia terminou";
    EXPECT_FALSE(QFileInfo::exists(cliente.filePath("ArvalisPainel.ini")));  // it started nothing
}

// An installed client (in a bin folder beside share/arvalis) keeps its settings and log in
// ~/.config/arvalis even when it could write its own folder (run as root), and makes its settings file
// readable by its owner only: it may hold the access key.
TEST(PastaPainel, ClienteInstaladoUsaAConfiguracaoDoUsuario) {
    QTemporaryDir prefixo, casa, sessao;
    ASSERT_TRUE(QDir().mkpath(prefixo.filePath("bin")));
    ASSERT_TRUE(QDir().mkpath(prefixo.filePath("share/arvalis")));
    const QString programa = prefixo.filePath("bin/ArvalisPainel");
    ASSERT_TRUE(QFile::copy(kPrograma, programa));
    QProcess cliente;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("ARVALIS_PASTA");
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.insert("XDG_CONFIG_HOME", casa.path());
    ambiente.insert("XDG_RUNTIME_DIR", sessao.path());
    ambiente.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + sessao.filePath("nenhum"));
    cliente.setProcessEnvironment(ambiente);
    cliente.start(programa, {});
    const QString ini = casa.filePath("arvalis/ArvalisPainel.ini");
    const bool fez = EsperarAte(
        [&] { return QFileInfo::exists(ini) && QFileInfo::exists(casa.filePath("arvalis/LOGCLIENT.txt")); },
        60000);
    cliente.kill();  // it finds no service; its box would wait for a click
    cliente.waitForFinished(10000);
    ASSERT_TRUE(fez);
    EXPECT_EQ(Modo(ini), 0600);
    EXPECT_FALSE(QFileInfo::exists(prefixo.filePath("bin/ArvalisPainel.ini")));
    EXPECT_FALSE(QFileInfo::exists(prefixo.filePath("bin/LOGCLIENT.txt")));
}

class JanelaPainelTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        UntControleVersao::DefinirVersaoArquivo(QStringLiteral("4.35.0.23"));
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":23.5}]})"));
        ASSERT_TRUE(PreparoServico::Preparar(
            pasta, "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\n" +
                       PreparoServico::SecaoSensor(
                           {.numero = 1, .nome = "Camara 1", .ip = simulador.EnderecoSensor(1)})));
        ligacao = std::make_unique<TPainelComServico>(pasta, "chave de teste");
        ASSERT_TRUE(ligacao->Ok());
    }
    void TearDown() override { ligacao.reset(); }

    TPastaTeste pasta;
    TProcessoSimulador simulador;
    std::unique_ptr<TPainelComServico> ligacao;
};

// The window opens centred; the columns widen with it and the banner keeps its proportions.
TEST_F(JanelaPainelTeste, AbreCentradaEColunasAcompanhamALargura) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    const QRect tela = janela->screen()->availableGeometry();
    EXPECT_LE(std::abs(janela->frameGeometry().center().x() - tela.center().x()), 2);
    auto* grade = janela->findChild<QTableView*>("asgTemperatura");
    auto* banner = janela->findChild<QWidget*>("Image1");
    ASSERT_TRUE(grade && banner);
    const int coluna = grade->horizontalHeader()->sectionSize(0);
    janela->resize(janela->width() + 300, janela->height());
    ASSERT_TRUE(EsperarAte([&] { return grade->horizontalHeader()->sectionSize(0) > coluna; }, 10000));
    const double proporcao = double(banner->height()) / banner->width();
    EXPECT_NEAR(proporcao, 72.0 / 654.0, 0.01) << banner->width() << "x" << banner->height();
    EXPECT_EQ(servico.Terminar(), 0);
}

// A second copy brings the first one's hidden window back at once, also while the first is
// disconnected (no grid refresh then polls RESTOREAPPL).
TEST_F(JanelaPainelTeste, SegundaCopiaTrazAJanelaOcultaMesmoDesconectada) {
    QTemporaryDir sessao;
    TVariavel runtime("XDG_RUNTIME_DIR", sessao.path().toUtf8());
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    TInstanciaUnica instancia;
    ASSERT_TRUE(instancia.Obter());
    QObject::connect(&instancia, &TInstanciaUnica::PedidoPrimeiroPlano, janela.get(),
                     &TFRMPrincipal::PedidoDeOutraCopia);
    EXPECT_EQ(servico->Terminar(), 0);
    servico.reset();
    ASSERT_TRUE(EsperarAte([&] { return !janela->Conectado(); }, 60000));
    janela->hide();  // as in the notification area

    QProcess segunda;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    segunda.setProcessEnvironment(ambiente);
    segunda.start(kPrograma, {});
    ASSERT_TRUE(EsperarAte([&] { return segunda.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(segunda.exitCode(), 0);
    EXPECT_TRUE(EsperarAte([&] { return janela->isVisible(); }, 30000));
    EXPECT_TRUE(pasta.LerLinhas("ArvalisPainel.ini").contains("RESTOREAPPL=0"));
}

}  // namespace

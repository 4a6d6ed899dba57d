/*
 * End-to-end tests that run the real main window offscreen against a service process that polls a
 * device simulator, and check what the operator sees. The fixture starts the simulator and writes
 * an INI with one section per simulated sensor. It then prepares the folder and builds a
 * TPainelComServico link that gives the port and records and answers message boxes. Each test
 * starts its own service through TProcessoServico before opening the window with JanelaIniciada.
 * Checks wait on visible state with EsperarAte and long timeouts, because refreshes, alerts and
 * reconnection happen on their own timers.
 */
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "ConexaoBanco.h"
#include "FRMPrincipal.h"
#include "InstanciaUnica.h"
#include "PainelComServico.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"
#include "UntControleVersao.h"

namespace {

// The real main window offscreen against a real ArvalisServico (TLS, access key) reading the device
// simulator: sensor 1 in range, sensor 2 above its maximum.
class PainelServicoTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        // Called first so the test application exists before any widget is built.
        Aplicacao();
        // A fixed file version, so the start line written to LOGCLIENT.txt can be checked.
        UntControleVersao::DefinirVersaoArquivo(QStringLiteral("4.35.0.23"));
        // Sensor 1 sits inside its 18..30 limits; sensor 2 at 9.5 is above the maximum of 8 set
        // below, which the alert test relies on.
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":23.5,"umidade":61},
            {"numero":2,"temperatura":9.5,"umidade":50}]})"))
            << simulador.Erro().toStdString();
        QByteArray ini =
            "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nJANELAPOPUP=SIM\r\nLOGEVENTOTXT=SIM\r\n";
        ini += PreparoServico::SecaoSensor({.numero = 1,
                                            .nome = "Camara 1",
                                            .temperaturaMinima = 18,
                                            .temperaturaMaxima = 30,
                                            .ip = simulador.EnderecoSensor(1)});
        ini += PreparoServico::SecaoSensor({.numero = 2,
                                            .nome = "Camara 2",
                                            .temperaturaMinima = 2,
                                            .temperaturaMaxima = 8,
                                            .ip = simulador.EnderecoSensor(2)});
        // The folder must be prepared before the link is built on it.
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
        ligacao = std::make_unique<TPainelComServico>(pasta, "chave de teste");
        ASSERT_TRUE(ligacao->Ok());
        // The port is kept once, so status texts can be compared with it even after the service is
        // killed and restarted.
        porta = ligacao->Porta();
    }
    void TearDown() override {
        // The link goes first. The default locale is then put back to C, because the first test
        // changes it process-wide and later tests expect "23.5°C".
        ligacao.reset();
        QLocale::setDefault(QLocale::c());
    }

    static QString Texto(QTableView* g, int r, int c) { return TextoGrade(g, r, c); }

    // Folder shared by the service, the window and the checks on its INI, log and database files.
    TPastaTeste pasta;
    TProcessoSimulador simulador;
    std::unique_ptr<TPainelComServico> ligacao;
    quint16 porta = 0;
};

TEST_F(PainelServicoTeste, GradeMostraOsValoresSimuladosComOSeparadorDoUsuario) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    struct Caso {
        QLocale local;
        QString temperatura, umidade, minimo;
    };
    const QString grau = QString::fromUtf8("°C");
    // The same service serves both locales. Each pass sets the process-wide default locale and
    // opens a new window, and every number cell must follow its separator, 23.5 against 23,5.
    for (const Caso& c :
         {Caso{QLocale::c(), "23.5" + grau, "61.0%", "18.0" + grau},
          Caso{QLocale(QLocale::Portuguese, QLocale::Brazil), "23,5" + grau, "61,0%", "18,0" + grau}}) {
        QLocale::setDefault(c.local);
        auto janela = JanelaIniciada();
        ASSERT_TRUE(janela) << servico.Stderr().toStdString();
        auto* grade = janela->findChild<QTableView*>("asgTemperatura");
        auto* limites = janela->findChild<QTableView*>("asgTempCompl");
        ASSERT_TRUE(grade && limites);
        // The first refresh can take a while, so the value is polled for up to 60 s; on failure
        // the cell's actual text is printed.
        EXPECT_TRUE(EsperarAte([&] { return Texto(grade, 0, 1) == c.temperatura; }, 60000))
            << Texto(grade, 0, 1).toStdString();
        EXPECT_EQ(Texto(grade, 0, 0), "Camara 1");
        EXPECT_EQ(Texto(grade, 0, 2), c.umidade);
        // The limits grid starts with sensor 1's minimum of 18, formatted like the readings.
        EXPECT_EQ(Texto(limites, 0, 0), c.minimo);
        EXPECT_EQ(grade->model()->headerData(1, Qt::Horizontal).toString(), "Temperatura");
        EXPECT_EQ(limites->model()->headerData(6, Qt::Horizontal).toString(), "Umid.Max.");
        EXPECT_EQ(janela->findChild<QLabel*>("StatusBar1")->text(),
                  QStringLiteral("Conectado 127.0.0.1:%1").arg(porta));
        // The reconnect button stays hidden while connected.
        EXPECT_TRUE(janela->findChild<QPushButton*>("BitBtn1")->isHidden());
        // No message box may have been raised during start-up in either locale.
        EXPECT_TRUE(ligacao->Mensagens().isEmpty()) << ligacao->Mensagens().join('|').toStdString();
    }
    // After the run the INI holds the server address the client used, and the log holds its start
    // line.
    const QStringList ini = pasta.LerLinhas("ArvalisPainel.ini");
    EXPECT_TRUE(ini.contains("IPSERVIDORAPPL=127.0.0.1"));
    EXPECT_TRUE(pasta.LerBytes("LOGCLIENT.txt").contains("Iniciando Norvex - Arvalis v4.35"));
}

TEST_F(PainelServicoTeste, AlertaAbreNaTerceiraVerificacaoEGravaUmEventoPorLinha) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    QList<int> confirmacoesAntes;  // the counter after each refresh while no window is open
    bool abriu = false;
    // Each finished refresh either finds the alert window open for the first time, or records the
    // confirmation counter while none is open. Once the window has opened nothing more is
    // recorded.
    QObject::connect(janela.get(), &TFRMPrincipal::GradePreenchida, [&] {
        if (!abriu && janela->JanelaAlerta()) {
            abriu = true;
        } else if (!abriu) {
            confirmacoesAntes << janela->EstadoAlerta().confirmacoes;
        }
    });
    ASSERT_TRUE(EsperarAte([&] { return abriu; }, 90000));
    ASSERT_GE(confirmacoesAntes.size(), 2);
    // The last two counts before the window are 1 and 2, so it opens on the third refresh that
    // finds sensor 2 out of range.
    EXPECT_EQ(confirmacoesAntes.mid(confirmacoesAntes.size() - 2), QList<int>({1, 2}));
    TFRMMensAlerta* alerta = janela->JanelaAlerta();
    ASSERT_TRUE(alerta);
    auto* linha = alerta->findChild<QLabel*>("StaticText0");
    ASSERT_TRUE(linha);
    // The time, the value as the grid shows it and the limit crossed.
    EXPECT_TRUE(linha->text().endsWith(
        QString::fromUtf8(" Sensor Camara 2 atingiu 9.5°C de temperatura (máxima 8.0°C).")))
        << linha->text().toStdString();
    // The line carries the sensor number as a property, tying it to its alarm.
    EXPECT_EQ(linha->property("sensor").toString(), "2");
    // Only sensor 2 is out of range, so there is no second line.
    EXPECT_FALSE(alerta->findChild<QLabel*>("StaticText1"));
    EXPECT_TRUE(alerta->windowTitle().endsWith(" - Alerta"));

    // The database is read directly. The event is written by the service and may arrive after the
    // window opens, so it is polled.
    TConexaoBanco leituras("painel-eventos", TParametrosBanco{pasta.Arquivo("Termometro.gdb"), "SYSDBA", ""});
    const auto eventos = [&] {
        return leituras.Consultar("SELECT TERMOMETRO, DSEVENTO FROM EVENTO WHERE TPEVENTO = 7");
    };
    ASSERT_TRUE(EsperarAte([&] { return !eventos().isEmpty(); }, 30000));
    const auto linhas = eventos();
    // Exactly one event, even though the window stayed open across several refreshes.
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].value("TERMOMETRO").toString().trimmed(), "2");
    // The event text has its own value format, signed and zero-padded with a plain C, unlike the
    // grid's "9.5°C".
    EXPECT_EQ(linhas[0].value("DSEVENTO").toString(),
              "Pop-Up ativado: Sensor Camara 2 quando atingiu +09.5 C de temperatura.");

    // "OK": the state waits for the re-open interval; the next window needs three checks again.
    alerta->BotaoOk()->click();
    EXPECT_TRUE(EsperarAte([&] { return janela->EstadoAlerta().controle == 3; }, 30000));
    // Terminar returns the service's exit code; 0 shows it was still running normally after the
    // alert path.
    EXPECT_EQ(servico.Terminar(), 0);
}

TEST_F(PainelServicoTeste, ServicoDerrubadoDesconectaEVoltaSozinho) {
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    auto* status = janela->findChild<QLabel*>("StatusBar1");
    auto* reconectar = janela->findChild<QPushButton*>("BitBtn1");
    auto* grade = janela->findChild<QTableView*>("asgTemperatura");
    // A real value must be shown first, so the later "Sem conexão" is a change caused by the loss.
    ASSERT_TRUE(EsperarAte([&] { return Texto(grade, 0, 1) == QString::fromUtf8("23.5°C"); }, 60000));

    EXPECT_EQ(servico->Terminar(), 0);
    // The ended process object is dropped so a new one can be made on the same folder.
    servico.reset();
    ASSERT_TRUE(EsperarAte([&] { return status->text().startsWith("Desconectado"); }, 60000))
        << status->text().toStdString();
    // While disconnected the status keeps address and port and adds since when.
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Desconectado 127.0.0.1:%1 desde ").arg(porta)))
        << status->text().toStdString();
    EXPECT_FALSE(reconectar->isHidden());
    EXPECT_EQ(Texto(grade, 0, 1), QString::fromUtf8("Sem conexão"));
    EXPECT_EQ(janela->Modelo().EstadoCelula(0, 1), TModeloGrade::Estado::SemConexao);
    // Configuration is disabled while there is no connection.
    EXPECT_FALSE(janela->findChild<QPushButton*>("abnConfig")->isEnabled());
    EXPECT_TRUE(pasta.LerBytes("LOGCLIENT.txt").contains("ArvalisRemoto-Desconectou do servidor"));

    // The new service is started without waiting. The window must find it by its own reconnect
    // attempts, allowed up to 90 s.
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->Iniciar());
    ASSERT_TRUE(
        EsperarAte([&] { return janela->Conectado() && status->text().startsWith("Conectado"); }, 90000));
    EXPECT_TRUE(EsperarAte([&] { return Texto(grade, 0, 1) == QString::fromUtf8("23.5°C"); }, 60000));
    EXPECT_TRUE(reconectar->isHidden());
}

// "Sair do arvalis" lives in the notification-area menu; from the keyboard (or without a tray) Ctrl+Q and
// the window's own context menu reach it. Answering "Não" leaves everything running.
TEST_F(PainelServicoTeste, SairDoArvalisAoAlcanceDoTeclado) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    janela->activateWindow();
    // The shortcut only reaches the window's action when the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* sair = janela->findChild<QAction*>("actParaServico");
    ASSERT_TRUE(sair);
    // The action is enabled only some time after start-up, so the test waits before pressing the
    // shortcut.
    ASSERT_TRUE(EsperarAte([&] { return sair->isEnabled(); }, 60000));
    // The answer is queued before the key, so the confirmation is answered as soon as it is asked
    // and recorded in Mensagens.
    ligacao->Responder(QMessageBox::Cancel);  // "Não"
    QTest::keyClick(janela.get(), Qt::Key_Q, Qt::ControlModifier);
    const QStringList& mensagens = ligacao->Mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith("Tem certeza que quer sair do Arvalis?"));
    // Answering "Não" leaves the connection and the window as they were.
    EXPECT_TRUE(janela->Conectado());
    EXPECT_TRUE(janela->isVisible());

    auto* centro = janela->findChild<QWidget*>("pnlPrincipal");
    auto* menu = janela->findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(centro && menu);
    // Emitting the signal opens the context menu without a real right click.
    emit centro->customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(EsperarAte([&] { return menu->isVisible(); }, 10000));
    EXPECT_TRUE(menu->actions().contains(sair));
    // Closed so the menu does not linger into the next test.
    menu->close();
}

// A second ArvalisPainel in the same session ends at once without starting anything, and the running
// client's hidden window comes back at the end of its next grid refresh.
TEST_F(PainelServicoTeste, SegundaCopiaTerminaEAPrimeiraJanelaVolta) {
    QTemporaryDir sessao;
    const QByteArray sessaoAnterior = qgetenv("XDG_RUNTIME_DIR");
    // A fresh runtime directory, so the single-instance check sees only this test's copies. The
    // guard below restores or unsets the variable when the test leaves, even on a failed
    // assertion.
    qputenv("XDG_RUNTIME_DIR", sessao.path().toUtf8());
    struct TRestaurarSessao {
        QByteArray valor;
        ~TRestaurarSessao() {
            // An empty saved value is taken as unset, so the variable is removed and not set to
            // empty.
            if (valor.isEmpty()) {
                qunsetenv("XDG_RUNTIME_DIR");
            } else {
                qputenv("XDG_RUNTIME_DIR", valor);
            }
        }
    } restaurar{sessaoAnterior};

    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    TInstanciaUnica instancia;
    // The test process holds the instance, so the second copy finds it taken and signals this
    // object.
    ASSERT_TRUE(instancia.Obter());
    bool pedido = false;
    QObject::connect(&instancia, &TInstanciaUnica::PedidoPrimeiroPlano, [&] { pedido = true; });
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    int refrescos = 0;
    QObject::connect(janela.get(), &TFRMPrincipal::GradePreenchida, [&] { ++refrescos; });
    // One refresh must finish before hiding, so the window is known to be running.
    ASSERT_TRUE(EsperarAte([&] { return refrescos >= 1; }, 60000));
    janela->hide();  // as in the notification area

    QProcess segunda;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    segunda.setProcessEnvironment(ambiente);
    // The second copy is the built client binary, run offscreen with no arguments.
    segunda.start(QStringLiteral(ARVALIS_BINARIOS "/client/ArvalisPainel"), {});
    ASSERT_TRUE(EsperarAte([&] { return segunda.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(segunda.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segunda.exitCode(), 0);
    // The second copy leaves RESTOREAPPL=1 in the INI for the running client.
    EXPECT_TRUE(pasta.LerLinhas("ArvalisPainel.ini").contains("RESTOREAPPL=1"));
    EXPECT_EQ(pasta.LerBytes("LOGCLIENT.txt").count("Iniciando "), 1);  // the second copy started nothing
    // It also asks the holder of the instance to come to the front.
    EXPECT_TRUE(EsperarAte([&] { return pedido; }, 30000));

    // The first refresh that ends after the second copy wrote the file brings the window back.
    const int antes = refrescos;
    ASSERT_TRUE(EsperarAte([&] { return refrescos >= antes + 1; }, 60000));
    EXPECT_TRUE(janela->isVisible());
    // After bringing the window back the client writes RESTOREAPPL=0, so one request restores it
    // only once.
    EXPECT_TRUE(pasta.LerLinhas("ArvalisPainel.ini").contains("RESTOREAPPL=0"));
}

}  // namespace

namespace {

// Writes the connected main window to ARVALIS_FOTO_PAINEL when that is set (a look at the layout).
TEST_F(PainelServicoTeste, FotoDaJanela) {
    const QString destino = qEnvironmentVariable("ARVALIS_FOTO_PAINEL");
    // Without the variable the test is skipped; it only saves pictures and asserts nothing about
    // the layout.
    if (destino.isEmpty()) {
        GTEST_SKIP() << "ARVALIS_FOTO_PAINEL não definido";
    }
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    auto* grade = janela->findChild<QTableView*>("asgTemperatura");
    // Waits until row 1 shows sensor 2's value, so the out-of-range reading is in the picture.
    ASSERT_TRUE(EsperarAte([&] { return Texto(grade, 1, 1).contains("9"); }, 60000));
    EXPECT_TRUE(janela->grab().save(destino));
    // The alert window is saved too if it is open or opens within 30 s; otherwise only the main
    // picture is written.
    if (janela->JanelaAlerta() || EsperarAte([&] { return janela->JanelaAlerta() != nullptr; }, 30000)) {
        janela->JanelaAlerta()->grab().save(destino + ".alerta.png");
    }
}

}  // namespace

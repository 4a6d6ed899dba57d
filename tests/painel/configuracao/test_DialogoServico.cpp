/*
 * Drives the configuration dialog of the real main window against a real service and checks what
 * ends up stored. The fixture starts the simulator with two sensors, writes the service settings
 * with limits 2..30, pairs the client with the service and opens the window. Each test runs its
 * dialog steps through ComDialogo. It then reads back the settings and sensors over its own
 * connection, and compares the texts of the message boxes the client showed, as kept by
 * TPainelComServico.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "CertificadosTeste.h"
#include "ConexaoRemotaCliente.h"
#include "FRMConfigurar.h"
#include "FRMPrincipal.h"
#include "ListaDestinatarios.h"
#include "ModeloSensores.h"
#include "PainelComServico.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorSmtpTeste.h"
#include "Simulador.h"
#include "UntClientMethods.h"
#include "UntControleVersao.h"

namespace {

// The real main window and its configuration dialog offscreen, against a real ArvalisServico (TLS,
// access key) that reads two sensors of the device simulator.
class DialogoServicoTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        UntControleVersao::DefinirVersaoArquivo(QStringLiteral("4.35.0.23"));
        // Both values lie inside the 2..30 limits given below, so neither sensor starts out of
        // range.
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":23.5,"umidade":61},
            {"numero":2,"temperatura":5.5,"umidade":50}]})"))
            << simulador.Erro().toStdString();
        // TEMPO=0 is the baseline that several tests read back to prove nothing was saved.
        QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nJANELAPOPUP=SIM\r\n";
        ini += PreparoServico::SecoesSimulador(simulador, 2, QStringLiteral("Camara "),
                                               {.temperaturaMinima = 2, .temperaturaMaxima = 30});
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
        // The access key and port files are written before the service process starts, so it finds
        // them when it reads the folder.
        ligacao = std::make_unique<TPainelComServico>(pasta, "chave de teste");
        ASSERT_TRUE(ligacao->Ok());
        porta = ligacao->Porta();
        servico = std::make_unique<TProcessoServico>(pasta);
        ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
        janela = JanelaIniciada();
        ASSERT_TRUE(janela);
    }
    // The window goes first, then the service, which must exit with 0. Last comes the connection
    // object, whose destructor removes the environment and the message answer the window used.
    // servico is null when a test stopped it and never brought it back.
    void TearDown() override {
        janela.reset();
        if (servico) {
            EXPECT_EQ(servico->Terminar(), 0);
        }
        ligacao.reset();
    }

    // Opens the dialog from the main window's action and runs "passos" inside it once its loading
    // calls have answered; returns once the dialog has closed.
    void ComDialogo(const std::function<void(TFRMConfigurar&)>& passos) {
        bool rodou = false;
        // The lambda is queued before trigger(), and trigger() returns only once the dialog has
        // closed. So the lambda runs inside the dialog's own event loop, and rodou can be checked
        // straight after.
        QTimer::singleShot(0, janela.get(), [&] {
            auto* d = janela->findChild<TFRMConfigurar*>();
            // A failed ASSERT here only leaves the lambda, so rodou stays false and the EXPECT
            // after trigger() reports it.
            ASSERT_TRUE(d);
            Esperar(*d);
            rodou = true;
            passos(*d);
            // Pending calls started by the steps finish first. A dialog still open is then
            // cancelled, so trigger() can return.
            Esperar(*d);
            if (d->isVisible()) {
                d->Cancelar();
            }
        });
        janela->findChild<QAction*>("actConfig")->trigger();
        EXPECT_TRUE(rodou);
    }
    // Until the dialog's calls have answered (the window stays live meanwhile).
    static void Esperar(TFRMConfigurar& d) {
        EXPECT_TRUE(EsperarAte([&] { return !d.Ocupado(); }, 120000));
    }

    // What the service holds, read over a connection of our own.
    template <typename F>
    auto Ler(F chamada) {
        // Each read opens a fresh connection with the fixture's key, apart from the client's own.
        // A call with no result gives an empty table, that is, zero rows.
        TConexaoRemotaCliente c({QStringLiteral("127.0.0.1"), porta, QStringLiteral("chave de teste")});
        c.Conectar();
        TServerMethodsClient p(c);
        return chamada(p).value_or(TTabelaRemota());
    }
    QHash<QString, QString> Configuracao() {
        // The reconnect test wraps this in try/catch for the time the service is not yet
        // answering.
        const TTabelaRemota t = Ler([](TServerMethodsClient& p) { return p.GetLerConfiguracao(); });
        QHash<QString, QString> r;
        for (int i = 0; i < t.QuantidadeLinhas(); ++i) {
            // Keys are trimmed but values are kept exactly, so "um#dois#" below is compared byte
            // for byte.
            r.insert(t.Valor(i, "DSCHAVE").toString().trimmed(), t.Valor(i, "CDVALOR").toString());
        }
        return r;
    }
    TTabelaRemota ListaSensores() {
        return Ler([](TServerMethodsClient& p) { return p.GetListaSensor(); });
    }

    template <typename W>
    static W* Filho(QWidget& d, const char* nome) {
        auto* w = d.findChild<W*>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    static void Escolher(QWidget& d, const char* nome, const QString& item) {
        auto* b = Filho<QComboBox>(d, nome);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so it
        // is emitted by hand to run the dialog's handlers as a real choice would. A text that is
        // not in the list gives index -1.
        b->setCurrentIndex(b->findText(item));
        emit b->activated(b->currentIndex());
    }

    TPastaTeste pasta;
    TProcessoSimulador simulador;
    std::unique_ptr<TProcessoServico> servico;
    std::unique_ptr<TFRMPrincipal> janela;
    std::unique_ptr<TPainelComServico> ligacao;
    // This is a copy of ligacao's port, which Ler uses.
    quint16 porta = 0;
};

TEST_F(DialogoServicoTeste, AplicarGravaAsPaginasEQuatroSensores) {
    ComDialogo([&](TFRMConfigurar& d) {
        // Loaded from the service: the two sensors of the fixture.
        EXPECT_EQ(Filho<QSpinBox>(d, "sedQtdeTermo")->value(), 2);
        EXPECT_EQ(d.Sensores().Linhas().at(0).NomeSensor, "Camara 1");
        Filho<QSpinBox>(d, "sedTempo")->setValue(7);
        Escolher(d, "scbPopup", QString::fromUtf8("NÃO"));
        Filho<QLineEdit>(d, "sedIpDiscador")->setText("10.1.2.3");
        Escolher(d, "scbModuloRemoto", "SIM");
        Filho<QLineEdit>(d, "sedEntrada01")->setText("Porta fria");
        Escolher(d, "sedHoraMin", "12 H");
        Escolher(d, "scbAlertarUmidadeRel", "SIM");
        Escolher(d, "scbNotEmail", "SIM");
        Filho<QLineEdit>(d, "sedSmtpServer")->setText("127.0.0.1");
        Filho<QLineEdit>(d, "sedPortaSmtp")->setText("2525");
        Filho<QLineEdit>(d, "sedEmailDePad")->setText("alarme@exemplo.com");
        Filho<QPlainTextEdit>(d, "SemMensemail")->setPlainText("um\ndois");
        ASSERT_EQ(d.Emails().Nova(), nullptr);
        // The assertions take nullptr from Nova and Salvar as the new recipient being accepted.
        ASSERT_EQ(d.Emails().Salvar({"Plantao", "plantao@exemplo.com"}), nullptr);
        // Raising the count from 2 to 4 appends rows 2 and 3. Both need an IP before a save is
        // accepted, as the three-sensor test shows.
        Filho<QSpinBox>(d, "sedQtdeTermo")->setValue(4);
        auto& s = d.Sensores();
        ASSERT_EQ(s.rowCount(), 4);
        EXPECT_TRUE(s.setData(s.index(0, TModeloSensores::kTpMin), "2.25"));
        EXPECT_TRUE(s.setData(s.index(0, TModeloSensores::kUmMax), "80.45"));
        EXPECT_TRUE(s.setData(s.index(2, TModeloSensores::kIP), "10.9.9.3"));
        EXPECT_FALSE(s.setData(s.index(3, TModeloSensores::kIP), "10.9.9.3"));  // another sensor's
        EXPECT_TRUE(s.setData(s.index(3, TModeloSensores::kIP), "10.9.9.4"));
        // Aplicar saves and reloads while keeping the dialog open, unlike Ok.
        Filho<QPushButton>(d, "abnAplicar")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnAplicar")->isEnabled());
        // Reloaded from the service.
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 7);
        EXPECT_EQ(Filho<QSpinBox>(d, "sedQtdeTermo")->value(), 4);
        EXPECT_EQ(d.Emails().rowCount(), 1);
        EXPECT_EQ(Filho<QPlainTextEdit>(d, "SemMensemail")->toPlainText(), "um\ndois");
        EXPECT_DOUBLE_EQ(*d.Sensores().Linhas().at(0).TemperaturaMinima, 2.25);
        // The cell checks hold after "Aplicar": a minimum above the maximum is refused.
        EXPECT_FALSE(s.setData(s.index(0, TModeloSensores::kTpMin), "40"));
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    const auto c = Configuracao();
    EXPECT_EQ(c.value("TEMPO"), "7");
    EXPECT_EQ(c.value("JANELAPOPUP"), QString::fromUtf8("NÃO"));
    EXPECT_EQ(c.value("IPDISCADOR"), "10.1.2.3");
    // The steps never set this; it is stored along with the dialer IP.
    EXPECT_EQ(c.value("TIPOCOMUNICACAODISCADOR"), "TCP/IP");
    EXPECT_EQ(c.value("MODULOREMOTOENTRADA01"), "Porta fria");
    EXPECT_EQ(c.value("ALERTARUMIDADE"), "SIM");
    EXPECT_EQ(c.value("NOTIFICAREMAIL"), "SIM");
    EXPECT_EQ(c.value("SMTPSERVER"), "127.0.0.1");
    EXPECT_EQ(c.value("SMTPPORTA"), "2525");
    // Each line of the text box is followed by '#': "um\ndois" becomes "um#dois#".
    EXPECT_EQ(c.value("MENSAGEMEMAIL"), "um#dois#");
    // Also untouched by the steps; the expected path is the test folder's path with
    // "evento/evento.txt" appended directly.
    EXPECT_EQ(c.value("SALVAREVENTO"), pasta.Caminho() + "evento/evento.txt");
    // Only the refused address: the e-mail settings were complete (no authentication asked for).
    // The operator's time format stands: the main window's reload after the save does not replace it.
    EXPECT_EQ(c.value("HORAMINUTOPADRAO"), "12 H");
    EXPECT_EQ(
        ligacao->Mensagens(),
        (QStringList{QString::fromUtf8("Ip já utilizado em outro Sensor."),
                     QString::fromUtf8("A temperatura mínima não pode ser maior que temperatura máxima.")}))
        << ligacao->Mensagens().join('|').toStdString();
    const TTabelaRemota sensores = ListaSensores();
    ASSERT_EQ(sensores.QuantidadeLinhas(), 4);
    EXPECT_EQ(sensores.Valor(0, "NOMESENSOR").toString().trimmed(), "Camara 1");
    EXPECT_DOUBLE_EQ(sensores.Valor(0, "TEMPERATURAMINIMA").toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(sensores.Valor(0, "UMIDADEMAXIMA").toDouble(), 80.45);
    // Row 3 was added by the count, so it gets the name "4", temperature 18..30, humidity 1..99
    // and STATUS "S". These defaults differ from the 2..30 the fixture gave sensors 1 and 2.
    EXPECT_EQ(sensores.Valor(3, "NOMESENSOR").toString().trimmed(), "4");
    EXPECT_EQ(sensores.Valor(3, "TEMPERATURAMINIMA").toDouble(), 18);
    EXPECT_EQ(sensores.Valor(3, "TEMPERATURAMAXIMA").toDouble(), 30);
    EXPECT_EQ(sensores.Valor(3, "UMIDADEMINIMA").toDouble(), 1);
    EXPECT_EQ(sensores.Valor(3, "UMIDADEMAXIMA").toDouble(), 99);
    EXPECT_EQ(sensores.Valor(3, "IP").toString(), "10.9.9.4");
    EXPECT_EQ(sensores.Valor(3, "STATUS").toString(), "S");
}

// A recipient's level and the escalation minutes set in the dialog reach the service, and a later save
// that writes the list again keeps them.
TEST_F(DialogoServicoTeste, NivelDoDestinatarioEEscalonamentoChegamAoServicoEFicam) {
    ComDialogo([&](TFRMConfigurar& d) {
        // 30 minutes is what the dialog shows before anything is stored.
        EXPECT_EQ(Filho<QSpinBox>(d, "sedEscalonamento")->value(), 30);
        Escolher(d, "scbNotEmail", "SIM");
        Filho<QLineEdit>(d, "sedSmtpServer")->setText("127.0.0.1");
        Filho<QLineEdit>(d, "sedPortaSmtp")->setText("2525");
        Filho<QLineEdit>(d, "sedEmailDePad")->setText("alarme@exemplo.com");
        for (const char* conta : {"Plantao", "Gerente"}) {
            ASSERT_EQ(d.Emails().Nova(), nullptr);
            ASSERT_EQ(d.Emails().Salvar({conta, QString::fromLatin1(conta).toLower() + "@exemplo.com"}),
                      nullptr);
        }
        // Row 1 is the second recipient added, "Gerente"; "Plantao" keeps level 1, as checked
        // below.
        EXPECT_TRUE(d.Emails().setData(d.Emails().index(1, TListaDestinatarios::kColunaNivel), "2"));
        Filho<QSpinBox>(d, "sedEscalonamento")->setValue(15);
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    const auto niveis = [&] {
        const TTabelaRemota t = Ler([](TServerMethodsClient& p) { return p.GetListaEmail(); });
        QStringList r;
        for (int i = 0; i < t.QuantidadeLinhas(); ++i) {
            r << t.Valor(i, "NomeConta").toString().trimmed() + "=" + t.Valor(i, "Nivel").toString();
        }
        // Sorted, so the check does not depend on the order the service returns rows.
        r.sort();
        return r;
    };
    EXPECT_EQ(niveis(), (QStringList{"Gerente=2", "Plantao=1"}));
    EXPECT_EQ(Configuracao().value("ESCALONAMENTOMIN"), "15");
    ComDialogo([&](TFRMConfigurar& d) {
        // A second opening reloads from the service, so the 15 saved above shows here.
        EXPECT_EQ(Filho<QSpinBox>(d, "sedEscalonamento")->value(), 15);
        auto& e = d.Emails();
        ASSERT_EQ(e.rowCount(), 2);
        QStringList mostrados;
        for (int i = 0; i < e.rowCount(); ++i) {
            mostrados << e.index(i, 0).data().toString() + "=" +
                             e.index(i, TListaDestinatarios::kColunaNivel).data().toString();
        }
        mostrados.sort();
        EXPECT_EQ(mostrados, (QStringList{"Gerente=2", "Plantao=1"}));
        // A new recipient: the list is written again as a whole, with each one's level.
        ASSERT_EQ(e.Nova(), nullptr);
        ASSERT_EQ(e.Salvar({"Tecnico", "tecnico@exemplo.com"}), nullptr);
        Filho<QSpinBox>(d, "sedTempo")->setValue(5);
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Configuracao().value("TEMPO"), "5");
    // The new recipient gets level 1, and the two saved earlier keep their levels.
    EXPECT_EQ(niveis(), (QStringList{"Gerente=2", "Plantao=1", "Tecnico=1"}));
    EXPECT_EQ(Configuracao().value("ESCALONAMENTOMIN"), "15");
    EXPECT_TRUE(ligacao->Mensagens().isEmpty()) << ligacao->Mensagens().join('|').toStdString();
}

TEST_F(DialogoServicoTeste, SensorSemIpMantemODialogoAbertoSemGravarNada) {
    ComDialogo([&](TFRMConfigurar& d) {
        Filho<QSpinBox>(d, "sedTempo")->setValue(9);
        // With three sensors, row 2 has no IP, so the save is refused before anything is written.
        Filho<QSpinBox>(d, "sedQtdeTermo")->setValue(3);
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnAplicar")->isEnabled());
        EXPECT_EQ(ligacao->Mensagens(), QStringList{QString::fromUtf8("Ip não preenchido.")});
    });
    // TEMPO still 0 and still two sensors show that neither the settings nor the sensors were
    // written.
    EXPECT_EQ(Configuracao().value("TEMPO"), "0");
    EXPECT_EQ(ListaSensores().QuantidadeLinhas(), 2);
}

// "Cancelar" asks before throwing edits away and, having written nothing, reloads nothing; the service
// goes on reading the sensors while the dialog is open.
TEST_F(DialogoServicoTeste, CancelarDescartaAEdicao) {
    ComDialogo([&](TFRMConfigurar& d) {
        auto& s = d.Sensores();
        EXPECT_TRUE(s.setData(s.index(0, TModeloSensores::kNome), "Outro nome"));
        Filho<QSpinBox>(d, "sedTempo")->setValue(11);
        // TPainelComServico answers the confirmation box with Ok, so the edits are discarded.
        Filho<QPushButton>(d, "abnCancelar")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(ligacao->Mensagens(),
              QStringList{QString::fromUtf8("Descartar as alterações feitas nas configurações?")});
    ComDialogo([&](TFRMConfigurar& d) {
        EXPECT_EQ(d.Sensores().Linhas().at(0).NomeSensor, "Camara 1");
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 0);  // as stored, below the arrows' minimum
    });
    EXPECT_EQ(Configuracao().value("TEMPO"), "0");
    // Saving switches reading off (see the last test). No "desativada" line shows that opening and
    // cancelling never did.
    const QByteArray log = pasta.LerBytes("LOGSERVER.txt");
    EXPECT_FALSE(log.contains("Leitura dos sensores - desativada")) << log.toStdString();
}

TEST_F(DialogoServicoTeste, TestarSensorNoSimuladorENumEnderecoMudo) {
    ComDialogo([&](TFRMConfigurar& d) {
        auto& s = d.Sensores();
        auto* grade = Filho<QTableView>(d, "DDBNomeSensores");
        // A click outside the "Testar" column starts nothing, so the result stays empty.
        emit grade->clicked(s.index(0, TModeloSensores::kNome));  // not the "Testar" column
        EXPECT_EQ(s.Linhas().at(0).Resultado, "");
        emit grade->clicked(s.index(0, TModeloSensores::kTestar));
        // Checked before Esperar: the grid is disabled only while the probe is running.
        EXPECT_FALSE(grade->isEnabled());  // while the service probes the sensor
        Esperar(d);
        EXPECT_EQ(s.Linhas().at(0).Resultado, "OK");
        // No simulator answers at this loopback address, so the probe ends in "falha" and the grid
        // is enabled again.
        EXPECT_TRUE(s.setData(s.index(1, TModeloSensores::kIP), "127.0.0.254"));
        emit grade->clicked(s.index(1, TModeloSensores::kTestar));
        Esperar(d);
        EXPECT_EQ(s.Linhas().at(1).Resultado, "falha");
        EXPECT_TRUE(grade->isEnabled());
        // No dialer is set up in this folder, so the search reports "falha" in Label48.
        Filho<QPushButton>(d, "abnProcurarDiscador")->click();
        Esperar(d);
        EXPECT_EQ(Filho<QLabel>(d, "Label48")->text(), "falha");
    });
}

TEST_F(DialogoServicoTeste, TesteDeEmailChegaAoServidorSmtpComOsValoresDigitados) {
    TCertificadosTeste certificados;
    TServidorSmtpTeste smtp(certificados, {});
    ASSERT_TRUE(smtp.Iniciar()) << smtp.Stderr().toStdString();
    ComDialogo([&](TFRMConfigurar& d) {
        Escolher(d, "scbNotEmail", "SIM");
        Filho<QLineEdit>(d, "sedSmtpServer")->setText("127.0.0.1");
        Filho<QLineEdit>(d, "sedPortaSmtp")->setText(QString::number(smtp.Porta()));
        Filho<QLineEdit>(d, "sedEmailDePad")->setText("alarme@exemplo.com");
        Escolher(d, "scbAutEmail", QString::fromUtf8("NÃO"));
        Filho<QPlainTextEdit>(d, "SemMensemail")->setPlainText("Teste do painel");
        ASSERT_EQ(d.Emails().Nova(), nullptr);
        ASSERT_EQ(d.Emails().Salvar({"Plantao", "plantao@exemplo.com"}), nullptr);
        // The success window is modal: close it as soon as it shows.
        QTimer fechar;
        QObject::connect(&fechar, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                m && m->objectName() == "FRMMens") {
                m->accept();
            }
        });
        fechar.start(50);
        Filho<QPushButton>(d, "abnTestarEmail")->click();
        Esperar(d);
        // The pages are disabled while the test e-mail is out and enabled again when it is done.
        EXPECT_TRUE(Filho<QTabWidget>(d, "PageControl1")->isEnabled());
    });
    // Delivery can come after the dialog has closed, so this waits up to 30 s.
    ASSERT_TRUE(EsperarAte([&] { return !smtp.Mensagens().empty(); }, 30000));
    const auto m = smtp.Mensagens().front();
    EXPECT_EQ(m.de, "alarme@exemplo.com");
    EXPECT_EQ(m.para, QStringList{"plantao@exemplo.com"});
    EXPECT_TRUE(m.dados.contains("Teste do painel")) << m.dados.toStdString();
}

TEST_F(DialogoServicoTeste, ServicoQueSomeDuranteOSalvarDeixaODialogoAberto) {
    ComDialogo([&](TFRMConfigurar& d) {
        Filho<QSpinBox>(d, "sedTempo")->setValue(13);
        // The service stops before Ok, so the save has nobody to write to.
        EXPECT_EQ(servico->Terminar(), 0);
        servico.reset();
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 13);  // not reloaded: nothing shown as saved
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());
        // The last message is the client's notice that nothing was saved.
        ASSERT_FALSE(ligacao->Mensagens().isEmpty());
        EXPECT_TRUE(ligacao->Mensagens().last().startsWith(QString::fromUtf8("Nada foi gravado")))
            << ligacao->Mensagens().last().toStdString();

        // A test that cannot be sent: the waiting window stays and says so; closing it gives the dialog back.
        Filho<QLineEdit>(d, "sedSmtpServer")->setText("127.0.0.1");
        Filho<QLineEdit>(d, "sedPortaSmtp")->setText("25");
        Filho<QLineEdit>(d, "sedEmailDePad")->setText("alarme@exemplo.com");
        ASSERT_EQ(d.Emails().Nova(), nullptr);
        ASSERT_EQ(d.Emails().Salvar({"Plantao", "plantao@exemplo.com"}), nullptr);
        Filho<QPushButton>(d, "abnTestarEmail")->click();
        Esperar(d);
        // With no service, the test e-mail fails, and FRMMens2 stays open with the failure text,
        // keeping the pages and Ok disabled.
        auto* espera = d.findChild<QDialog*>("FRMMens2");
        ASSERT_TRUE(espera && espera->isVisible());
        EXPECT_EQ(espera->findChild<QLabel*>("Label1")->text(), "Falha no envio do e-mail de teste.");
        EXPECT_FALSE(Filho<QTabWidget>(d, "PageControl1")->isEnabled());
        EXPECT_FALSE(Filho<QPushButton>(d, "abnOk")->isEnabled());
        // Closing the waiting window is what gives the dialog back.
        espera->reject();
        EXPECT_TRUE(Filho<QTabWidget>(d, "PageControl1")->isEnabled());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());

        // The service is back: "Ok" reconnects first, then saves the edits kept on screen.
        Escolher(d, "scbNotEmail", QString::fromUtf8("NÃO"));
        const auto iniciados = [&] {
            // Counting "Iniciado " lines, compared with the count before the start, keeps the
            // earlier run's line from passing the wait.
            return pasta.LerLinhas(QStringLiteral("LOGSERVER.txt"))
                .filter(QStringLiteral("Iniciado "))
                .size();
        };
        const auto antes = iniciados();
        servico = std::make_unique<TProcessoServico>(pasta);
        ASSERT_TRUE(servico->Iniciar());
        ASSERT_TRUE(EsperarAte([&] { return iniciados() > antes; }, 120000))
            << servico->Stderr().toStdString();
        // Started, and answering on its port.
        ASSERT_TRUE(EsperarAte(
            [&] {
                try {
                    return !Configuracao().isEmpty();
                } catch (const std::exception&) {
                    return false;
                }
            },
            120000));
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    // The failed save during the stop left an exception entry in the client's log.
    EXPECT_TRUE(pasta.LerBytes("LOGCLIENT.txt").contains("[Exception]: "));
    // 13 is the edit kept on screen since before the stop, saved by the final Ok.
    EXPECT_EQ(Configuracao().value("TEMPO"), "13");
}

// A write the service refuses in the middle of a save (here a limit its column cannot hold, past the
// dialog's checks) stops the save: the service gets back what it had, sensors and settings alike, its
// reading is switched on again, and the operator is told; the edits stay on screen.
TEST_F(DialogoServicoTeste, GravacaoRecusadaNoMeioDevolveOQueOServicoTinha) {
    ComDialogo([&](TFRMConfigurar& d) {
        Filho<QSpinBox>(d, "sedTempo")->setValue(13);
        auto& s = d.Sensores();
        EXPECT_TRUE(s.setData(s.index(0, TModeloSensores::kNome), "Vacinas"));
        // With the checks off, "1e18" gets past the dialog, and only the service refuses it. The
        // checks are back on before the save.
        s.ControlarValidacaoTelaSensor(false);
        EXPECT_TRUE(s.setData(s.index(1, TModeloSensores::kTpMin), "1e18"));
        s.ControlarValidacaoTelaSensor(true);
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        // Exactly one message: the refusal, with no second notice.
        ASSERT_EQ(ligacao->Mensagens().size(), 1) << ligacao->Mensagens().join('|').toStdString();
        EXPECT_TRUE(ligacao->Mensagens().last().startsWith(
            QString::fromUtf8("A configuração não foi gravada: o serviço não aceitou o sensor 2 (Camara 2)")))
            << ligacao->Mensagens().last().toStdString();
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 13);
        EXPECT_EQ(d.Sensores().Linhas().at(0).NomeSensor, "Vacinas");
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());
    });
    // TEMPO is back at 0 although the settings were part of the refused save.
    EXPECT_EQ(Configuracao().value("TEMPO"), "0");
    const TTabelaRemota sensores = ListaSensores();
    ASSERT_EQ(sensores.QuantidadeLinhas(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sensores.Valor(i, "SENSOR").toInt(), i + 1);
        // Row 0's new name "Vacinas" is gone, and both sensors have their original names and 2..30
        // limits again.
        EXPECT_EQ(sensores.Valor(i, "NOMESENSOR").toString().trimmed(),
                  QStringLiteral("Camara %1").arg(i + 1));
        EXPECT_DOUBLE_EQ(sensores.Valor(i, "TEMPERATURAMINIMA").toDouble(), 2);
        EXPECT_DOUBLE_EQ(sensores.Valor(i, "TEMPERATURAMAXIMA").toDouble(), 30);
    }
    ASSERT_TRUE(EsperarAte(
        [&] {
            const QByteArray log = pasta.LerBytes("LOGSERVER.txt");
            // The last "ativada" must come after the last "desativada". If neither exists, both
            // give -1 and the wait goes on.
            return log.lastIndexOf("Leitura dos sensores - ativada") >
                   log.lastIndexOf("Leitura dos sensores - desativada");
        },
        30000));
}

}  // namespace

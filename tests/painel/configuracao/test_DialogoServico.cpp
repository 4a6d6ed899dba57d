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
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":23.5,"umidade":61},
            {"numero":2,"temperatura":5.5,"umidade":50}]})"))
            << simulador.Erro().toStdString();
        QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nJANELAPOPUP=SIM\r\n";
        ini += PreparoServico::SecoesSimulador(simulador, 2, QStringLiteral("Camara "),
                                               {.temperaturaMinima = 2, .temperaturaMaxima = 30});
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
        ligacao = std::make_unique<TPainelComServico>(pasta, "chave de teste");
        ASSERT_TRUE(ligacao->Ok());
        porta = ligacao->Porta();
        servico = std::make_unique<TProcessoServico>(pasta);
        ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
        janela = JanelaIniciada();
        ASSERT_TRUE(janela);
    }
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
        QTimer::singleShot(0, janela.get(), [&] {
            auto* d = janela->findChild<TFRMConfigurar*>();
            ASSERT_TRUE(d);
            Esperar(*d);
            rodou = true;
            passos(*d);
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

    // The service's configuration and sensors, read over a connection of our own.
    QHash<QString, QString> Configuracao() {
        TConexaoRemotaCliente c({QStringLiteral("127.0.0.1"), porta, QStringLiteral("chave de teste")});
        c.Conectar();
        TServerMethodsClient p(c);
        QHash<QString, QString> r;
        const auto t = p.GetLerConfiguracao();
        for (int i = 0; t && i < t->QuantidadeLinhas(); ++i) {
            r.insert(t->Valor(i, "DSCHAVE").toString().trimmed(), t->Valor(i, "CDVALOR").toString());
        }
        return r;
    }
    TTabelaRemota ListaSensores() {
        TConexaoRemotaCliente c({QStringLiteral("127.0.0.1"), porta, QStringLiteral("chave de teste")});
        c.Conectar();
        TServerMethodsClient p(c);
        return p.GetListaSensor().value_or(TTabelaRemota());
    }

    template <typename W>
    static W* Filho(QWidget& d, const char* nome) {
        auto* w = d.findChild<W*>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    static void Escolher(QWidget& d, const char* nome, const QString& item) {
        auto* b = Filho<QComboBox>(d, nome);
        b->setCurrentIndex(b->findText(item));
        emit b->activated(b->currentIndex());
    }

    TPastaTeste pasta;
    TProcessoSimulador simulador;
    std::unique_ptr<TProcessoServico> servico;
    std::unique_ptr<TFRMPrincipal> janela;
    std::unique_ptr<TPainelComServico> ligacao;
    quint16 porta = 0;
};

TEST_F(DialogoServicoTeste, AplicarGravaAsPaginasEQuatroSensores) {
    ComDialogo([&](TFRMConfigurar& d) {
        EXPECT_EQ(Filho<QSpinBox>(d, "sedQtdeTermo")->value(), 2);
        EXPECT_EQ(d.Sensores().Linhas().at(0).NomeSensor, "Camara 1");
        Filho<QSpinBox>(d, "sedTempo")->setValue(7);
        Escolher(d, "scbPopup", QString::fromUtf8("NÃO"));
        Filho<QLineEdit>(d, "sedIpDiscador")->setText("10.1.2.3");
        Escolher(d, "scbModuloRemoto", "SIM");
        Filho<QLineEdit>(d, "sedEntrada01")->setText("Porta fria");
        Escolher(d, "scbAlertarUmidadeRel", "SIM");
        Escolher(d, "scbNotEmail", "SIM");
        Filho<QLineEdit>(d, "sedSmtpServer")->setText("127.0.0.1");
        Filho<QLineEdit>(d, "sedPortaSmtp")->setText("2525");
        Filho<QLineEdit>(d, "sedEmailDePad")->setText("alarme@exemplo.com");
        Filho<QPlainTextEdit>(d, "SemMensemail")->setPlainText("um\ndois");
        ASSERT_EQ(d.Emails().Nova(), nullptr);
        ASSERT_EQ(d.Emails().Salvar({"Plantao", "plantao@exemplo.com"}), nullptr);
        Filho<QSpinBox>(d, "sedQtdeTermo")->setValue(4);
        auto& s = d.Sensores();
        ASSERT_EQ(s.rowCount(), 4);
        EXPECT_TRUE(s.setData(s.index(2, TModeloSensores::kIP), "10.9.9.3"));
        EXPECT_FALSE(s.setData(s.index(3, TModeloSensores::kIP), "10.9.9.3"));  // another sensor's
        EXPECT_TRUE(s.setData(s.index(3, TModeloSensores::kIP), "10.9.9.4"));
        Filho<QPushButton>(d, "abnAplicar")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnAplicar")->isEnabled());
        // Reloaded from the service.
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 7);
        EXPECT_EQ(Filho<QSpinBox>(d, "sedQtdeTermo")->value(), 4);
        EXPECT_EQ(d.Emails().rowCount(), 1);
        EXPECT_EQ(Filho<QPlainTextEdit>(d, "SemMensemail")->toPlainText(), "um\ndois");
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    const auto c = Configuracao();
    EXPECT_EQ(c.value("TEMPO"), "7");
    EXPECT_EQ(c.value("JANELAPOPUP"), QString::fromUtf8("NÃO"));
    EXPECT_EQ(c.value("IPDISCADOR"), "10.1.2.3");
    EXPECT_EQ(c.value("TIPOCOMUNICACAODISCADOR"), "TCP/IP");
    EXPECT_EQ(c.value("MODULOREMOTOENTRADA01"), "Porta fria");
    EXPECT_EQ(c.value("ALERTARUMIDADE"), "SIM");
    EXPECT_EQ(c.value("NOTIFICAREMAIL"), "SIM");
    EXPECT_EQ(c.value("SMTPSERVER"), "127.0.0.1");
    EXPECT_EQ(c.value("SMTPPORTA"), "2525");
    EXPECT_EQ(c.value("MENSAGEMEMAIL"), "um#dois#");
    EXPECT_EQ(c.value("SALVAREVENTO"), pasta.Caminho() + "evento/evento.txt");
    // Only the refused address: the e-mail settings were complete (no authentication asked for).
    EXPECT_EQ(ligacao->Mensagens(), QStringList{QString::fromUtf8("Ip já utilizado em outro Sensor.")})
        << ligacao->Mensagens().join('|').toStdString();
    const TTabelaRemota sensores = ListaSensores();
    ASSERT_EQ(sensores.QuantidadeLinhas(), 4);
    EXPECT_EQ(sensores.Valor(0, "NOMESENSOR").toString().trimmed(), "Camara 1");
    EXPECT_EQ(sensores.Valor(3, "NOMESENSOR").toString().trimmed(), "4");
    EXPECT_EQ(sensores.Valor(3, "TEMPERATURAMINIMA").toDouble(), 18);
    EXPECT_EQ(sensores.Valor(3, "TEMPERATURAMAXIMA").toDouble(), 30);
    EXPECT_EQ(sensores.Valor(3, "UMIDADEMINIMA").toDouble(), 1);
    EXPECT_EQ(sensores.Valor(3, "UMIDADEMAXIMA").toDouble(), 99);
    EXPECT_EQ(sensores.Valor(3, "IP").toString(), "10.9.9.4");
    EXPECT_EQ(sensores.Valor(3, "STATUS").toString(), "S");
}

TEST_F(DialogoServicoTeste, SensorSemIpMantemODialogoAbertoSemGravarNada) {
    ComDialogo([&](TFRMConfigurar& d) {
        Filho<QSpinBox>(d, "sedTempo")->setValue(9);
        Filho<QSpinBox>(d, "sedQtdeTermo")->setValue(3);
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnAplicar")->isEnabled());
        EXPECT_EQ(ligacao->Mensagens(), QStringList{QString::fromUtf8("Ip não preenchido.")});
    });
    EXPECT_EQ(Configuracao().value("TEMPO"), "0");
    EXPECT_EQ(ListaSensores().QuantidadeLinhas(), 2);
}

TEST_F(DialogoServicoTeste, CancelarDescartaAEdicao) {
    ComDialogo([&](TFRMConfigurar& d) {
        auto& s = d.Sensores();
        EXPECT_TRUE(s.setData(s.index(0, TModeloSensores::kNome), "Outro nome"));
        Filho<QSpinBox>(d, "sedTempo")->setValue(11);
        Filho<QPushButton>(d, "abnCancelar")->click();
        Esperar(d);
        EXPECT_FALSE(d.isVisible());
    });
    ComDialogo([&](TFRMConfigurar& d) {
        EXPECT_EQ(d.Sensores().Linhas().at(0).NomeSensor, "Camara 1");
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 1);  // "0" shows the arrows' minimum
    });
    EXPECT_EQ(Configuracao().value("TEMPO"), "0");
}

TEST_F(DialogoServicoTeste, TestarSensorNoSimuladorENumEnderecoMudo) {
    ComDialogo([&](TFRMConfigurar& d) {
        auto& s = d.Sensores();
        auto* grade = Filho<QTableView>(d, "DDBNomeSensores");
        emit grade->clicked(s.index(0, TModeloSensores::kNome));  // not the "Testar" column
        EXPECT_EQ(s.Linhas().at(0).Resultado, "");
        emit grade->clicked(s.index(0, TModeloSensores::kTestar));
        EXPECT_FALSE(grade->isEnabled());  // while the service probes the sensor
        Esperar(d);
        EXPECT_EQ(s.Linhas().at(0).Resultado, "OK");
        EXPECT_TRUE(s.setData(s.index(1, TModeloSensores::kIP), "127.0.0.254"));
        emit grade->clicked(s.index(1, TModeloSensores::kTestar));
        Esperar(d);
        EXPECT_EQ(s.Linhas().at(1).Resultado, "falha");
        EXPECT_TRUE(grade->isEnabled());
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
        EXPECT_TRUE(Filho<QTabWidget>(d, "PageControl1")->isEnabled());
    });
    ASSERT_TRUE(EsperarAte([&] { return !smtp.Mensagens().empty(); }, 30000));
    const auto m = smtp.Mensagens().front();
    EXPECT_EQ(m.de, "alarme@exemplo.com");
    EXPECT_EQ(m.para, QStringList{"plantao@exemplo.com"});
    EXPECT_TRUE(m.dados.contains("Teste do painel")) << m.dados.toStdString();
}

TEST_F(DialogoServicoTeste, ServicoQueSomeDuranteOSalvarDeixaODialogoAberto) {
    ComDialogo([&](TFRMConfigurar& d) {
        Filho<QSpinBox>(d, "sedTempo")->setValue(13);
        EXPECT_EQ(servico->Terminar(), 0);
        servico.reset();
        Filho<QPushButton>(d, "abnOk")->click();
        Esperar(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Filho<QSpinBox>(d, "sedTempo")->value(), 13);  // not reloaded: nothing shown as saved
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());

        // A test that cannot be sent: the waiting window stays and says so; closing it gives the dialog back.
        Filho<QLineEdit>(d, "sedSmtpServer")->setText("127.0.0.1");
        Filho<QLineEdit>(d, "sedPortaSmtp")->setText("25");
        Filho<QLineEdit>(d, "sedEmailDePad")->setText("alarme@exemplo.com");
        ASSERT_EQ(d.Emails().Nova(), nullptr);
        ASSERT_EQ(d.Emails().Salvar({"Plantao", "plantao@exemplo.com"}), nullptr);
        Filho<QPushButton>(d, "abnTestarEmail")->click();
        Esperar(d);
        auto* espera = d.findChild<QDialog*>("FRMMens2");
        ASSERT_TRUE(espera && espera->isVisible());
        EXPECT_EQ(espera->findChild<QLabel*>("Label1")->text(), "Falha no envio do e-mail de teste.");
        EXPECT_FALSE(Filho<QTabWidget>(d, "PageControl1")->isEnabled());
        EXPECT_FALSE(Filho<QPushButton>(d, "abnOk")->isEnabled());
        espera->reject();
        EXPECT_TRUE(Filho<QTabWidget>(d, "PageControl1")->isEnabled());
        EXPECT_TRUE(Filho<QPushButton>(d, "abnOk")->isEnabled());
    });
    EXPECT_TRUE(pasta.LerBytes("LOGCLIENT.txt").contains("[Exception]: "));
}

}  // namespace

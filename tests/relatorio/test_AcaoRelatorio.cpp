// The main window's "Relatório" action around the report window, against the real service.
#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "FRFRelTerm.h"
#include "FRMPrincipal.h"
#include "ServicoComLeituras.h"
#include "UntIdioma.h"

namespace {

// The service counts as installed and running: the window never starts or stops it.
class TControleParado : public IControleServico {
  public:
    QFuture<bool> Instalado() override { return QtFuture::makeReadyFuture(true); }
    QFuture<bool> Rodando() override { return QtFuture::makeReadyFuture(true); }
    QFuture<bool> Iniciar() override { return QtFuture::makeReadyFuture(true); }
    QFuture<bool> Parar() override { return QtFuture::makeReadyFuture(true); }
};

// Starts a service of its own rather than the suite's. It points the client at a temporary folder
// through ARVALIS_PASTA, then drives the main window's report action from opening to closing.
TEST(AcaoRelatorio, AbreAJanelaComOsSensoresERecarregaDepois) {
    Aplicacao();
    TServicoComLeituras servico;
    const QString erro = servico.Iniciar();
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    QTemporaryDir cliente;
    QFile ini(cliente.filePath("ArvalisPainel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The client's ini holds the service's loopback address and port, plus EDITARREL=1, under
    // which the test expects the designer button to show.
    ini.write(
        QStringLiteral("[INICIALIZAR]\r\nIPSERVIDORAPPL=127.0.0.1\r\nPORTAREMOTA=%1\r\nDEBUGSERVICO=1\r\n"
                       "EDITARREL=1\r\n")
            .arg(servico.Porta())
            .toLatin1());
    ini.close();
    // Set before the main window is built, so that it reads this ini and its LOGCLIENT.txt can be
    // read from this folder afterwards.
    qputenv("ARVALIS_PASTA", (cliente.path() + '/').toUtf8());
    QStringList mensagens;
    // Every message box is answered Ok and its text kept, so none blocks the run and any box shown
    // fails the check below.
    UntIdioma::DefinirRespostaMensagem([&](QMessageBox& caixa) {
        mensagens << caixa.text();
        return QMessageBox::Ok;
    });

    {
        // The window lives inside this block, so it is destroyed before its log file is read.
        TFRMPrincipal principal(std::make_unique<TControleParado>());
        std::optional<bool> iniciada;
        QObject::connect(&principal, &TFRMPrincipal::Iniciada, [&](bool ok) { iniciada = ok; });
        principal.Iniciar();
        ASSERT_TRUE(EsperarAte([&] { return iniciada.has_value(); }, 60000));
        ASSERT_TRUE(*iniciada);
        auto* acao = principal.findChild<QAction*>("actRelatorio");
        ASSERT_TRUE(acao);
        // The action becomes enabled only once the configuration has been read, so the test waits
        // for that.
        ASSERT_TRUE(EsperarAte([&] { return acao->isEnabled(); }, 60000));

        QStringList sensores;
        bool designer = false;
        QTimer fechar;
        // trigger() runs the report window modally and returns only once it closes. This timer
        // fires every 50 ms, finds that window, records its sensor list and whether the designer
        // button shows, and then clicks Sair.
        QObject::connect(&fechar, &QTimer::timeout, [&] {
            if (auto* j = qobject_cast<TFRFRelTerm*>(QApplication::activeModalWidget())) {
                auto* lista = j->findChild<QComboBox*>("scbSensores");
                for (int i = 0; i < lista->count(); ++i) {
                    sensores << lista->itemText(i);
                }
                designer = !j->findChild<QToolButton*>("abnDesigner")->isHidden();
                j->findChild<QToolButton*>("abnSair")->click();
            }
        });
        fechar.start(50);
        acao->trigger();
        fechar.stop();
        EXPECT_EQ(sensores, (QStringList{TServicoComLeituras::NomeSensor1(), "Antecamara", "Doca"}));
        EXPECT_TRUE(designer);
        EXPECT_TRUE(acao->isEnabled());  // the configuration was read again
        EXPECT_TRUE(principal.Conectado());
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    }
    QFile log(cliente.filePath("LOGCLIENT.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Any exception logged during the run fails the test.
    EXPECT_FALSE(log.readAll().contains("[Exception]"));
    UntIdioma::DefinirRespostaMensagem(nullptr);
    qunsetenv("ARVALIS_PASTA");
}

}  // namespace

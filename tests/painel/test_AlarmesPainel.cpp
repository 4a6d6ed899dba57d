// The alarm paths of the client against a real ArvalisServico and the device simulator: nothing the
// service, the connection or the operator does keeps the grid from refreshing or the alert window from
// opening, and a lost service is retried calmly.
#include <csignal>
#include <stdexcept>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "BarramentoSistemaTeste.h"
#include "ConexaoBanco.h"
#include "ControladorAlerta.h"
#include "FRMMensAlerta.h"
#include "FRMPrincipal.h"
#include "GradeRemota.h"
#include "InstanciaUnica.h"
#include "PainelComServico.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"
#include "SessaoServico.h"
#include "SilencioSensores.h"
#include "UntControleVersao.h"
#include "UntIdioma.h"

namespace {

// Counts the connections made to a port and closes each at once (a dead service's port, watched).
class TPortaContadora {
  public:
    bool Ouvir(quint16 porta) {
        QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
                m_momentos << m_relogio.elapsed();
                s->close();
                s->deleteLater();
            }
        });
        m_relogio.start();
        return m_servidor.listen(QHostAddress::LocalHost, porta);
    }
    void Fechar() { m_servidor.close(); }
    const QList<qint64>& Momentos() const { return m_momentos; }

  private:
    QTcpServer m_servidor;
    QElapsedTimer m_relogio;
    QList<qint64> m_momentos;
};

int Contar(const QByteArray& texto, const QByteArray& trecho) {
    return static_cast<int>(texto.count(trecho));
}

// Sensor 1 in range, sensor 2 above its maximum, the remote module watched.
class AlarmesPainelTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        UntControleVersao::DefinirVersaoArquivo(QStringLiteral("4.35.0.23"));
        qputenv("ARVALIS_PAINEL_RECONEXAO_MS", "500");
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":23.5,"umidade":61},
            {"numero":2,"temperatura":9.5,"umidade":50}],"modulo":{"entradas":"00"}})"))
            << simulador.Erro().toStdString();
        QByteArray ini =
            "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nJANELAPOPUP=SIM\r\nLOGEVENTOTXT=SIM\r\n"
            "ACIONARMODULOREMOTO=SIM\r\nIPMODULOREMOTO=" +
            simulador.EnderecoModulo().toLatin1() +
            "\r\nMODULOREMOTOENTRADA01=Porta\r\nMODULOREMOTOENTRADA02=Panico\r\n";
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
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
        ligacao = std::make_unique<TPainelComServico>(pasta, "chave de teste");
        ASSERT_TRUE(ligacao->Ok());
        porta = ligacao->Porta();
    }
    void TearDown() override {
        ligacao.reset();
        qunsetenv("ARVALIS_PAINEL_RECONEXAO_MS");
    }

    QString Celula(TFRMPrincipal& j, int r, int c) { return j.Modelo().Texto(r, c); }
    bool Lendo(TFRMPrincipal& j) { return Celula(j, 0, 1) == QString::fromUtf8("23.5°C"); }
    QByteArray LogCliente() { return pasta.LerBytes("LOGCLIENT.txt"); }
    // The pop-up events (kind 7) recorded so far whose text holds "trecho".
    int EventosPopUp(const QString& trecho = {}) {
        TConexaoBanco leituras("painel-alarmes",
                               TParametrosBanco{pasta.Arquivo("Termometro.gdb"), "SYSDBA", ""});
        int n = 0;
        for (const auto& linha : leituras.Consultar("SELECT DSEVENTO FROM EVENTO WHERE TPEVENTO = 7")) {
            n += linha.value("DSEVENTO").toString().contains(trecho) ? 1 : 0;
        }
        return n;
    }

    TPastaTeste pasta;
    TProcessoSimulador simulador;
    std::unique_ptr<TPainelComServico> ligacao;
    quint16 porta = 0;
};

// A reconnect that reaches a service whose configuration is not there yet (a service still starting)
// is "not connected yet": no box waits for a click, the client tries again, and once the service is
// ready the grid refreshes and the alert window opens as before. A box here once stopped refreshes and
// pop-ups until someone clicked it.
TEST_F(AlarmesPainelTeste, ReconexaoAUmServicoAindaSemConfiguracaoTentaDeNovoSemCaixa) {
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    ASSERT_TRUE(EsperarAte([&] { return Lendo(*janela); }, 60000));
    EXPECT_EQ(servico->Terminar(), 0);
    ASSERT_TRUE(EsperarAte([&] { return !janela->Conectado(); }, 60000));

    // The same service without its configuration database: it listens, but has no configuration.
    ASSERT_TRUE(QFile::rename(pasta.Arquivo("config.gdb"), pasta.Arquivo("config.gdb.fora")));
    const int antes = Contar(pasta.LerBytes("LOGSERVER.txt"), "Connect ");
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->Iniciar());
    ASSERT_TRUE(
        EsperarAte([&] { return Contar(pasta.LerBytes("LOGSERVER.txt"), "Connect ") >= antes + 2; }, 90000))
        << "o cliente não tentou de novo";
    EXPECT_FALSE(janela->Conectado());
    for (const QString& m : ligacao->Mensagens()) {
        EXPECT_FALSE(m.contains(QString::fromUtf8("Erro de Conexão"))) << m.toStdString();
    }
    EXPECT_EQ(servico->Terminar(), 0);

    ASSERT_TRUE(QFile::rename(pasta.Arquivo("config.gdb.fora"), pasta.Arquivo("config.gdb")));
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    ASSERT_TRUE(EsperarAte([&] { return janela->Conectado() && Lendo(*janela); }, 120000));
    EXPECT_TRUE(EsperarAte([&] { return janela->JanelaAlerta() != nullptr; }, 120000));
    EXPECT_EQ(servico->Terminar(), 0);
}

// While a message box waits for the operator ("Sair do arvalis?"), the grid keeps refreshing and the
// alert window opens. A box once held every timer of the window.
TEST_F(AlarmesPainelTeste, CaixaAbertaNaoParaAGradeNemOAlerta) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    auto* sair = janela->findChild<QAction*>("actParaServico");
    ASSERT_TRUE(EsperarAte([&] { return sair->isEnabled(); }, 60000));
    bool viu = false;
    UntIdioma::DefinirRespostaMensagem([&](QMessageBox&) {
        const int antes = janela->Refrescos();
        viu = EsperarAte([&] { return janela->Refrescos() >= antes + 3 && janela->JanelaAlerta(); }, 90000);
        return QMessageBox::Cancel;  // "Não"
    });
    sair->trigger();
    EXPECT_TRUE(viu);
    EXPECT_TRUE(janela->Conectado());
    EXPECT_EQ(servico.Terminar(), 0);
}

// The service stops answering in the middle of the check that opens the alert window: the window opens
// all the same, and its events are recorded once the service answers again. The events once went
// first, their call failed, and the window was skipped.
TEST_F(AlarmesPainelTeste, JanelaDeAlertaAbreComOServicoParadoNaVerificacao) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar()) << servico.Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    bool parado = false;
    const qint64 pid = servico.Processo().processId();
    QObject::connect(&janela->Modelo(), &QAbstractItemModel::dataChanged, [&] {
        if (!parado && janela->EstadoAlerta().confirmacoes == 2 && !janela->JanelaAlerta()) {
            parado = ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0;  // during the walk of the third refresh
        }
    });
    ASSERT_TRUE(EsperarAte([&] { return parado; }, 120000));
    const bool abriu = EsperarAte([&] { return janela->JanelaAlerta() != nullptr; }, 30000);
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(abriu);
    EXPECT_TRUE(janela->JanelaAlerta()->findChild<QLabel*>("StaticText0")->text().contains("Camara 2"));
    EXPECT_TRUE(EsperarAte([&] { return EventosPopUp() >= 1; }, 120000));
    EXPECT_EQ(servico.Terminar(), 0);
}

// A lost service is retried at growing pauses (here from 0.5 s, up to twelve times that), with one log
// line when it is lost and one when it returns and no failure line per attempt, and a reconnect never
// stops the unit (the client did not start it). The remote-module labels no longer claim the last state.
// The reconnect once came every 5 s forever, logging "[Exception]" each time, and stopped and started
// the unit at every attempt.
TEST_F(AlarmesPainelTeste, ServicoPerdidoReconexaoEspacadaSemPararAUnidade) {
    TBarramentoSistemaTeste barramento;
    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "active"})) << barramento.Erro().toStdString();
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    auto janela = JanelaIniciada(CriarControleServicoSystemd());
    ASSERT_TRUE(janela);
    auto* modulo = janela->findChild<QLabel*>("slaModuloRemotoS1");
    ASSERT_TRUE(EsperarAte([&] { return Lendo(*janela) && modulo->text().contains("Porta"); }, 60000))
        << modulo->text().toStdString();

    EXPECT_EQ(servico->Terminar(), 0);
    servico.reset();
    TPortaContadora contadora;
    ASSERT_TRUE(EsperarAte([&] { return contadora.Ouvir(porta); }, 30000));
    ASSERT_TRUE(EsperarAte([&] { return contadora.Momentos().size() >= 4; }, 120000));
    const QList<qint64> m = contadora.Momentos();
    EXPECT_GE(m[3] - m[2], (m[1] - m[0]) * 3 / 2) << m[1] - m[0] << " ms, " << m[3] - m[2] << " ms";
    EXPECT_EQ(modulo->text(), QString::fromUtf8("Desconhecido (sem conexão)"));
    EXPECT_EQ(Celula(*janela, 1, 1), QString::fromUtf8("Sem conexão"));
    for (const QString& c : barramento.Chamadas()) {
        EXPECT_FALSE(c.startsWith("StopUnit") || c.startsWith("StartUnit")) << c.toStdString();
    }
    EXPECT_EQ(Contar(LogCliente(), "ArvalisRemoto-Desconectou do servidor"), 1);
    EXPECT_EQ(Contar(LogCliente(), "[Exception]"), 0) << LogCliente().toStdString();

    contadora.Fechar();
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    ASSERT_TRUE(EsperarAte([&] { return janela->Conectado() && Lendo(*janela); }, 120000));
    EXPECT_EQ(Contar(LogCliente(), "ArvalisRemoto-Reconectou ao servidor"), 1);
    EXPECT_EQ(Contar(LogCliente(), "ArvalisRemoto-Desconectou do servidor"), 1);
    EXPECT_EQ(servico->Terminar(), 0);
}

// A connection lost for longer than the wait (one minute; here shortened) opens the alert window with
// its time, and the event is recorded when the service is back.
TEST_F(AlarmesPainelTeste, ConexaoPerdidaAbreAJanelaDeAlerta) {
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    auto janela = JanelaIniciada();
    ASSERT_TRUE(janela);
    ASSERT_TRUE(EsperarAte([&] { return janela->JanelaAlerta() != nullptr; }, 120000));
    janela->JanelaAlerta()->close();  // the excursion's window, acknowledged
    janela->Alerta().DefinirEsperaConexao(300);
    EXPECT_EQ(servico->Terminar(), 0);
    servico.reset();
    ASSERT_TRUE(EsperarAte([&] { return janela->JanelaAlerta() != nullptr; }, 60000));
    const QString linha = janela->JanelaAlerta()->findChild<QLabel*>("StaticText0")->text();
    EXPECT_TRUE(linha.contains(QString::fromUtf8("Conexão com o serviço perdida às ")))
        << linha.toStdString();
    EXPECT_EQ(janela->JanelaAlerta()->Linhas().value(0).tipo, VerificacaoAlerta::TipoAlerta::Conexao);
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->Iniciar());
    const bool recomecou =
        EsperarAte([&] { return Contar(pasta.LerBytes("LOGSERVER.txt"), "Iniciado ") >= 2; }, 90000);
    ASSERT_TRUE(recomecou) << servico->Processo().state() << " " << servico->Processo().exitCode() << " "
                           << servico->Stderr().toStdString();
    EXPECT_TRUE(EsperarAte(
        [&] { return EventosPopUp(QString::fromUtf8("conexão com o serviço perdida")) == 1; }, 120000));
    EXPECT_EQ(servico->Terminar(), 0) << servico->Stderr().toStdString();
}

// A client that cannot reach its service says so before it ends (it once vanished without a word).
TEST_F(AlarmesPainelTeste, InicioSemServicoDizPorQue) {
    auto janela = JanelaIniciada();
    EXPECT_FALSE(janela);
    ASSERT_FALSE(ligacao->Mensagens().isEmpty());
    EXPECT_TRUE(ligacao->Mensagens().last().contains(QString::fromUtf8("não pôde iniciar")))
        << ligacao->Mensagens().join('|').toStdString();
    EXPECT_TRUE(ligacao->Mensagens().last().contains(QStringLiteral("%1").arg(porta)));
}

// A session reloaded against the service (its configuration cache, lists and connection).
bool Recarregada(TSessaoServico& sessao) {
    auto recarga = sessao.Recarregar(false);
    return EsperarAte([&] { return recarga.isFinished(); }, 60000) && recarga.result().configuracao &&
           EsperarAte([&] { return sessao.Conectado(); });
}

// A failed call is written as "[Exception]" only when the connection survived it; a call that lost the
// connection is told by the disconnect alone. The choice waits for the closing the worker posted before
// it failed the call: a failure handled at once (a continuation attached to a future that had already
// failed runs at once) once saw the connection still open and wrote a failure line per attempt.
TEST_F(AlarmesPainelTeste, FalhaDeChamadaSoViraExcecaoComAConexaoViva) {
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    TSessaoServico sessao(pasta.Caminho());
    ASSERT_TRUE(Recarregada(sessao));

    sessao.RegistrarFalha(std::runtime_error("resposta sem sentido"));
    EXPECT_TRUE(EsperarAte([&] { return Contar(LogCliente(), "[Exception]: resposta sem sentido") == 1; }))
        << LogCliente().toStdString();

    EXPECT_EQ(servico->Terminar(), 0);
    auto chamada = sessao.Chamar([](TServerMethodsClient& p) { return p.GetSaldoSms(); });
    bool falhou = false;
    try {
        chamada.waitForFinished();  // no event handled meanwhile: the closing still waits in the queue
    } catch (const std::exception& e) {
        falhou = true;
        EXPECT_TRUE(sessao.Conectado());
        sessao.RegistrarFalha(e);
    }
    ASSERT_TRUE(falhou) << "a chamada a um serviço encerrado não falhou";
    ASSERT_TRUE(EsperarAte([&] { return !sessao.Conectado(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Contar(LogCliente(), "[Exception]"), 1) << LogCliente().toStdString();
}

// The pop-up's confirmation counts checks with alerts in a row: a check without alerts starts it over,
// so two checks of an old excursion and one of a new one open no window (they once did, at the new
// excursion's first check). Three in a row open it, and the service records one event for its line.
TEST_F(AlarmesPainelTeste, ConfirmacaoDoAlertaRecomecaNumaVerificacaoSemAlerta) {
    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    TSessaoServico sessao(pasta.Caminho());
    ASSERT_TRUE(Recarregada(sessao));
    TControladorAlerta alerta(sessao, nullptr);
    alerta.LerAjustes();
    ASSERT_TRUE(alerta.Ligado());

    QList<TLinhaGrade> excursao;  // the service's grid once sensor 2 was read above its maximum
    qsizetype sensor2 = -1;
    ASSERT_TRUE(EsperarAte(
        [&] {
            auto grade = sessao.Chamar([](TServerMethodsClient& p) { return p.GetGridPrincipal(); });
            if (!EsperarAte([&] { return grade.isFinished(); }, 60000) || !grade.result()) {
                return false;
            }
            excursao = GradeRemota::Linhas(*grade.result());
            for (sensor2 = 0; sensor2 < excursao.size(); ++sensor2) {
                if (excursao[sensor2].Termometro == "2") {
                    return !LeituraGrade::EhSentinela(excursao[sensor2].Temperatura);
                }
            }
            return false;
        },
        90000));
    QList<TLinhaGrade> semAlerta = excursao;  // the same grid with sensor 2 back in range
    semAlerta[sensor2].Temperatura.replace(QRegularExpression(QStringLiteral("^[+-]?\\d+")), "5");

    const TSilencioSensores silencio;
    int verificacao = 0;
    for (const QList<TLinhaGrade>* linhas : {&excursao, &excursao, &semAlerta, &excursao, &excursao}) {
        ++verificacao;
        alerta.Verificar(*linhas, silencio);
        EXPECT_EQ(alerta.Janela(), nullptr)
            << "verificação " << verificacao << ": " << linhas->at(sensor2).Temperatura.toStdString();
    }
    alerta.Verificar(excursao, silencio);
    ASSERT_NE(alerta.Janela(), nullptr);
    EXPECT_TRUE(EsperarAte([&] { return EventosPopUp("Camara 2") == 1; }, 60000));
    EXPECT_EQ(servico->Terminar(), 0);
}

}  // namespace

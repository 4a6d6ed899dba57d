/*
 * Exercises the remote interface end to end. Each Container test starts a TServerContainer on a
 * loopback port chosen by the system, puts a TServicoFalso behind it, and drives it through the
 * real client classes or through TClienteBruto for malformed traffic. It then checks replies, the
 * calls the fake recorded and the service log read through TLogTeste. Iniciar must run before
 * Cliente, which reads the container's port. The last two tests run this binary again inside a
 * private network namespace, to reach the service from an address outside loopback.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AcordoChave.h"
#include "ApoioRemoto.h"
#include "CatalogoRemoto.h"
#include "ClienteBruto.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"
#include "EstadoProcesso.h"
#include "ProtocoloRemoto.h"
#include "QuadroRpc.h"
#include "ServicoFalso.h"
#include "UntClientMethods.h"
#include "UntContainer.h"
#include "UntControleVersao.h"

namespace {

namespace P = ProtocoloRemoto;

// Port 0 makes the system pick a free port, which tests read back with Porta(). With an empty key
// the service answers loopback peers without a proof. The 500 ms is the grid wait the tests below
// rely on when the grid flag stays taken.
TConfiguracaoRemota Configuracao(const QString& chave = {}) {
    TConfiguracaoRemota c;
    c.chaveAcesso = chave;
    c.porta = 0;
    c.endereco = QHostAddress(QHostAddress::LocalHost);
    c.tempos = {std::chrono::milliseconds(500), std::chrono::milliseconds(10)};
    return c;
}

class Container : public testing::Test {
  public:
    // pasta is declared before registro, so it is built first. This matters because TLogTeste
    // keeps a reference to it.
    Container() : registro(pasta) {}
    // Detaches the fake before the members are destroyed. container is declared last and goes
    // first, but servico must not be reached by a connection thread during that teardown.
    ~Container() override {
        if (container) {
            container->DefinirServico(nullptr);
        }
    }
    // An ASSERT here only leaves this helper, so a failed listen still lets the test body run.
    // comServico false leaves the container without a service, to test calls made before one is
    // set.
    void Iniciar(TConfiguracaoRemota c = Configuracao(), bool comServico = true) {
        container = std::make_unique<TServerContainer>(registro.log, std::move(c));
        ASSERT_TRUE(container->Escutando());
        if (comServico) {
            container->DefinirServico(&servico);
        }
    }
    // Both limits are 20 s, far above any wait these tests provoke, so only the service's own
    // limits decide outcomes.
    TParametrosConexao Cliente(const QString& chave = {}, const QString& host = "127.0.0.1") const {
        TParametrosConexao p;
        p.host = host;
        p.porta = container->Porta();
        p.chave = chave;
        p.tempoConexaoMs = 20000;
        p.tempoChamadaMs = 20000;
        return p;
    }
    // Log lines are written from the container's threads after the client already has its answer,
    // so the tests poll instead of reading the log once.
    bool EsperarLog(const QString& texto) {
        return EsperarAte([&] { return registro.Contem(texto); });
    }
    bool EsperarSemConexoes() {
        return EsperarAte([&] { return container->ConexoesAtivas() == 0; });
    }

    TPastaTeste pasta;
    TLogTeste registro;
    TServicoFalso servico;
    std::unique_ptr<TServerContainer> container;
};

TEST_F(Container, TodosOsMetodosPorTls) {
    Iniciar();
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    EXPECT_EQ(conexao.VersaoServico(), UntControleVersao::VersaoArquivo());
    TServerMethodsClient p(conexao);
    // The value is non-ASCII and goes through the encoded path on both sides. It must read back
    // unchanged, not just be accepted.
    EXPECT_EQ(p.SetGravarConfiguracaoCodificar("SMSSENHA", QStringLiteral("sénha")), 200);
    EXPECT_EQ(p.GetLerConfiguracaoDecodificar("SMSSENHA"), QStringLiteral("sénha"));
    EXPECT_EQ(p.GetListaSensor()->Valor(0, "NOMESENSOR").toString(), QStringLiteral("Câmara 1"));
    const auto grade = p.GetGridPrincipal();
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->QuantidadeLinhas(), 2);
    EXPECT_DOUBLE_EQ(grade->Valor(0, "TemperaturaMaxima").toDouble(), 8.5);
    EXPECT_EQ(p.GetListaSms()->Valor(0, "nrDDD").toInt(), 11);
    EXPECT_EQ(p.GetListaEmail()->Valor(0, "NomeConta").toString(), "Operador");
    EXPECT_EQ(p.GetListaProvedorSms()->Valor(0, "CdProvedor").toInt(), 1);
    EXPECT_EQ(p.GetLerConfiguracao()->Colunas().at(0).tamanho, 200);
    // Two sensors and two events, separated by CRLF. The fake records one GravarLogEventoDB call
    // per pair, and the last pair (7, "b") is checked below.
    EXPECT_EQ(p.SetGravarLogEventoPopUp("3\r\n7", "a\r\nb"), 200);
    EXPECT_EQ(p.SetGravarConfiguracao("IDIOMA", "EN.INI"), 200);
    EXPECT_EQ(p.SetGravarConfiguracao2("Op", "", "op@x"), 200);
    EXPECT_EQ(p.SetGravarConfiguracao3("Op", "", "999", 21), 200);
    EXPECT_EQ(p.SetApagarSessaoSms(), 200);
    EXPECT_EQ(p.SetApagarSessaoEmail(), 200);
    EXPECT_EQ(p.SetApagarSessaoMensagemEmail(), 200);
    EXPECT_EQ(p.SetApagarSessaoMensagemSms(), 200);
    EXPECT_EQ(p.SetGravarDadosSensor("I", "2", "B", "1,5", "2.5", "3", "4", "", "8204", "", "S"), 200);
    EXPECT_EQ(p.GetProcurarSensorIp("a", "127.0.0.1", "8204", "2000"), 200);
    EXPECT_EQ(p.GetStatusDiscador(), "||");
    EXPECT_EQ(p.GetStatusModuloRemotoS1(), "-1");
    EXPECT_EQ(p.GetStatusModuloRemotoS2(), "-1");
    EXPECT_EQ(p.GetSaldoSms(), "-1");
    EXPECT_EQ(p.SetCtrlLeitura("1"), 200);
    EXPECT_TRUE(EstadoProcesso::LeituraAtiva.load());
    EXPECT_EQ(p.SetAtualizarHorario(), 200);
    // Written straight into the fake, not over the wire, so the message readers below have known
    // content. "Linha 1#Linha 2#" splits on '#' into 2 rows, and row 1 of the SMS text is
    // "Verifique".
    servico.GravarArquivoConfiguracaoStringBD("MENSAGEMEMAIL", "Linha 1#Linha 2#");
    servico.GravarArquivoConfiguracaoStringBD("MENSAGEMSMS", "Alerta#Verifique#");
    EXPECT_EQ(p.GetLerMensagemEmailPad()->QuantidadeLinhas(), 2);
    EXPECT_EQ(p.GetLerMensagemSms()->Valor(1, "DSMENSAGEM").toString(), "Verifique");
    EXPECT_EQ(p.SetTesteEmail("de@x", "para@x", "smtp", "25", "1", "", "", "0", "0", "oi"), 200);
    EXPECT_EQ(p.SetTesteSms("https://127.0.0.1/", "u", "s", "119", "oi"), 200);
    // The fake has no readings database, so ConexaoLeituras throws. The report comes back false,
    // and the exception text shows up in the log line checked below.
    EXPECT_FALSE(
        p.GetRelatorio_Temp_Umid(",", "dd/MM/yyyy", "hh:mm", "1", "T", "R", "01/01/2016", "02/01/2016"));
    EXPECT_TRUE(registro.Contem("Connect 127.0.0.1"));
    EXPECT_TRUE(registro.Contem("GetRELATORIO_TEMP_UMID antes decoddate 01/01/2016 sem banco de leituras"));
    const QStringList c = servico.Chamadas();
    for (const char* esperada : {"GravarLogEventoDB 7|7|b|", "InserirSensor", "AtualizarHorario",
                                 "ApagarSessaoSms", "EnviarSmsTeste https://127.0.0.1/|u|s|119|oi"}) {
        EXPECT_TRUE(c.contains(QString::fromLatin1(esperada))) << esperada;
    }
}

// Failures injected in the fake travel back as 401 or an empty result. SetGravarConfiguracao with
// an empty key and SetTesteSms with an empty URL fail in the container or the request, without any
// injection.
TEST_F(Container, FalhasChegamComo401EOMotivoVaiAoLog) {
    Iniciar();
    servico.Falhar("ListaSensores", "tabela fechada");
    servico.Falhar("StatusDiscador", "sem discador");
    servico.Falhar("ApagarSessaoEmail", "banco travado");
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    TServerMethodsClient p(conexao);
    EXPECT_FALSE(p.GetListaSensor());
    EXPECT_EQ(p.GetStatusDiscador(), "401");
    EXPECT_EQ(p.SetApagarSessaoEmail(), 401);
    EXPECT_EQ(p.SetGravarConfiguracao("", "x"), 401);
    EXPECT_EQ(p.SetTesteSms("", "u", "s", "n", "m"), 401);
    // Each expected log line matches the container's format exactly, joining method name and
    // reason as the container writes them, so these are compared whole.
    for (const QString& linha :
         {QStringLiteral("GetListaSensor tabela fechada"), QStringLiteral("GetStatusDiscadorsem discador"),
          QStringLiteral("SetApagarSessaoEmailbanco travado"),
          QStringLiteral("SetGravarConfiguracao SetGravarConfiguracao parametro de entrada não encontrado!"),
          QStringLiteral("TServerObjectTESTESMS:Operation aborted")}) {
        EXPECT_TRUE(registro.Linhas().contains(linha)) << linha.toStdString();
    }
}

// Without a service every method answers 401 or an empty table. Once DefinirServico is called, the
// same connection is served with no reconnect.
TEST_F(Container, AntesDoServicoChamadasFalhamEDepoisFuncionam) {
    Iniciar(Configuracao(), false);
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    TServerMethodsClient p(conexao);
    EXPECT_EQ(p.GetSaldoSms(), "401");
    EXPECT_FALSE(p.GetListaEmail());
    EXPECT_EQ(p.SetApagarSessaoSms(), 401);
    EXPECT_EQ(p.SetCtrlLeitura("1"), 401);
    EXPECT_TRUE(registro.Contem(QStringLiteral("GetListaEmail o serviço ainda não está disponível")));
    container->DefinirServico(&servico);
    EXPECT_EQ(p.GetSaldoSms(), "-1");
    EXPECT_TRUE(p.GetListaEmail());
}

// With a key, only a client whose proof matches is served. A wrong key and a missing key both
// raise TErroRemoto, and a raw peer that calls a method before proving anything is answered with
// the same error and disconnected.
TEST_F(Container, ComChaveSoQuemProvaAChaveEhAtendido) {
    Iniciar(Configuracao("chave-ç"));
    {
        TConexaoRemotaCliente certa(Cliente("chave-ç"));
        certa.Conectar();
        EXPECT_EQ(TServerMethodsClient(certa).GetStatusDiscador(), "||");
    }
    TConexaoRemotaCliente errada(Cliente("outra"));
    try {
        errada.Conectar();
        FAIL() << "conectou com a chave errada";
    } catch (const TErroRemoto& e) {
        EXPECT_EQ(e.Codigo(), P::kErroNaoAutenticado);
    }
    EXPECT_FALSE(errada.Conectado());
    EXPECT_TRUE(EsperarLog(
        QStringLiteral("Conexão remota recusada de 127.0.0.1: prova da chave de acesso inválida")));

    TConexaoRemotaCliente semChave(Cliente());
    EXPECT_THROW(semChave.Conectar(), TErroRemoto);

    // A client that skips the proof is refused by the service itself.
    TClienteBruto bruto;
    ASSERT_TRUE(bruto.Conectar(container->Porta()));
    // The greeting's params.chave tells the peer whether a proof is expected. Here it is true.
    EXPECT_TRUE(bruto.LerObjeto().value("params").toObject().value("chave").toBool());
    bruto.Enviar(QuadroRpc::Chamada(1, "TServerMethods.GetListaEmail", QJsonArray()));
    EXPECT_EQ(bruto.LerObjeto().value("error").toObject().value("code").toInt(), P::kErroNaoAutenticado);
    EXPECT_TRUE(bruto.EsperarFechamento());
    EXPECT_TRUE(
        EsperarLog(QStringLiteral("Conexão remota recusada de 127.0.0.1: chamada antes da autenticação")));
    // The refused call never reached the fake: the check happens before dispatch.
    EXPECT_FALSE(servico.Chamadas().contains("ListaEmail"));
    EXPECT_FALSE(registro.Contem("chave-ç"));  // the key is never logged
}

TEST_F(Container, ClienteComChaveRecusaServicoSemChave) {
    Iniciar();
    TConexaoRemotaCliente conexao(Cliente("segredo"));
    EXPECT_THROW(conexao.Conectar(), TErroRemoto);
}

TEST_F(Container, SemChaveOutroEnderecoDeLoopbackEhAtendido) {
    TConfiguracaoRemota c = Configuracao();
    c.endereco = QHostAddress(QHostAddress::Any);
    Iniciar(c);
    TClienteBruto cliente;
    ASSERT_TRUE(cliente.Conectar(container->Porta(), "127.0.0.2", QHostAddress("127.0.0.2")));
    // toBool(true) makes a missing chave field read as true, so only an explicit false passes.
    EXPECT_FALSE(cliente.LerObjeto().value("params").toObject().value("chave").toBool(true));
    cliente.Enviar(QuadroRpc::Chamada(1, "TServerMethods.SetCtrlLeitura", QJsonArray{"0"}));
    EXPECT_EQ(cliente.LerObjeto().value("result").toInt(), 200);
    EXPECT_TRUE(registro.Contem("Connect 127.0.0.2"));
}

// The grid flag is already taken, so GetGridPrincipal waits on the service side. The client's 50
// ms limit expires first, throws, and leaves the connection closed.
TEST_F(Container, TempoLimiteDaChamadaNoCliente) {
    Iniciar();
    ASSERT_TRUE(servico.gradeOcupada.Ocupar(std::chrono::milliseconds(0)));
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    TServerMethodsClient p(conexao);
    p.DefinirTempoLimite(50);
    EXPECT_THROW(p.GetGridPrincipal(), TErroRemoto);
    EXPECT_FALSE(conexao.Conectado());
    // Released so the fixture's teardown does not meet a held flag.
    servico.gradeOcupada.Liberar();
}

// A client that dies with reading switched off (its configuration dialog open) does not leave the
// service without monitoring.
TEST_F(Container, LeituraDesligadaVoltaQuandoOClienteCai) {
    Iniciar();
    // EstadoProcesso::LeituraAtiva is process-wide and other tests may have changed it, so it is
    // set to a known value first.
    EstadoProcesso::LeituraAtiva = true;
    {
        TConexaoRemotaCliente conexao(Cliente());
        conexao.Conectar();
        EXPECT_EQ(TServerMethodsClient(conexao).SetCtrlLeitura("0"), 200);
        EXPECT_FALSE(EstadoProcesso::LeituraAtiva.load());
    }  // the connection drops without switching reading back on
    // The service turns reading back on by itself when the connection that switched it off ends.
    EXPECT_TRUE(EsperarAte([] { return EstadoProcesso::LeituraAtiva.load(); }));
    EXPECT_TRUE(
        EsperarLog(QStringLiteral("Leitura religada: conexão 127.0.0.1 encerrada com a leitura desligada")));
}

// A configuration table of about 18 MiB once encoded.
void EncherConfiguracao(TServicoFalso& servico) {
    // 600 values of 30,000 characters each come to 18,000,000 characters, above 16 MiB (16,777,216
    // bytes) before any encoding overhead.
    for (int i = 0; i < 600; ++i) {
        servico.GravarArquivoConfiguracaoStringBD(QStringLiteral("CHAVE%1").arg(i), QString(30000, 'v'));
    }
}

// The oversized result becomes the kErroResultadoGrande error on that one call. The connection
// stays open, and the next call is answered normally.
TEST_F(Container, ResultadoMaiorQue16MiBChegaComoErroEAConexaoSegue) {
    Iniciar();
    EncherConfiguracao(servico);
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    TServerMethodsClient p(conexao);
    try {
        p.GetLerConfiguracao();
        FAIL() << "resultado acima do limite entregue";
    } catch (const TErroRemoto& e) {
        EXPECT_EQ(e.Codigo(), P::kErroResultadoGrande) << e.what();
        EXPECT_TRUE(e.Mensagem().contains("excede o limite")) << e.what();
    }
    EXPECT_TRUE(conexao.Conectado());
    EXPECT_EQ(p.GetSaldoSms(), "-1");
    EXPECT_TRUE(EsperarLog(
        QStringLiteral("Interface remota 127.0.0.1: resultado de TServerMethods.GetLerConfiguracao com ")));
}

// The client's own limit lies above the service's: an answer somewhat beyond 16 MiB still arrives.
TEST_F(Container, ClienteAceitaRespostaAcimaDe16MiB) {
    TConfiguracaoRemota cfg = Configuracao();
    // Raising the service's result limit to the client's limit lets the roughly 18 MiB table
    // through. The last check keeps the client's limit above the per-line limit.
    cfg.tamanhoMaximoResultado = P::kTamanhoMaximoRespostaCliente;
    Iniciar(cfg);
    EncherConfiguracao(servico);
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    const auto tabela = TServerMethodsClient(conexao).GetLerConfiguracao();
    ASSERT_TRUE(tabela);
    EXPECT_GE(tabela->QuantidadeLinhas(), 600);
    EXPECT_GT(P::kTamanhoMaximoRespostaCliente, P::kTamanhoMaximoLinha);
}

// Before its proof a peer cannot make the service hold more than a few KiB; after it, long lines pass.
TEST_F(Container, AntesDaAutenticacaoLinhaLongaFecha) {
    Iniciar(Configuracao("segredo"));
    TClienteBruto c;
    ASSERT_TRUE(c.Conectar(container->Porta()));
    // Discards the greeting, so the next read is the reply to the bytes sent.
    c.LerLinha();
    c.Enviar(QByteArray(8 * 1024, 'x'));  // no line end
    EXPECT_EQ(c.LerObjeto().value("error").toObject().value("code").toInt(), P::kErroParse);
    EXPECT_TRUE(c.EsperarFechamento());
    EXPECT_TRUE(EsperarLog(
        QStringLiteral("Interface remota 127.0.0.1: linha maior que 4 KiB antes da autenticação")));

    TConexaoRemotaCliente conexao(Cliente("segredo"));
    conexao.Conectar();
    EXPECT_EQ(TServerMethodsClient(conexao).SetGravarConfiguracao("LONGA", QString(100000, 'y')), 200);
    EXPECT_EQ(servico.Valor("LONGA").size(), 100000);
}

// Each method is given what the service allows it, not one time-out for all: a probe may take longer
// than the connection's default and still be answered.
TEST_F(Container, CadaMetodoEsperaOQueOServicoLhePermite) {
    // The probe takes 1.5 s against a 300 ms default call limit. It is still answered, and the
    // connection stays up, because the client waits the limit listed for that method.
    Iniciar();
    servico.DefinirDemoraProcura(1500);
    TParametrosConexao parametros = Cliente();
    parametros.tempoChamadaMs = 300;
    TConexaoRemotaCliente conexao(parametros);
    conexao.Conectar();
    TServerMethodsClient p(conexao);
    EXPECT_EQ(p.GetProcurarSensorIp("P", "127.0.0.1", "8205", "2000"), 200);
    EXPECT_TRUE(conexao.Conectado());
}

// For each listed method, the limit in the catalog covers what the service may need, and the
// client waits longer than that limit. Every method gets at least 10 s.
TEST(LimitesMetodos, ClienteEsperaMaisQueOServicoPermite) {
    struct TCaso {
        const char* metodo;
        std::chrono::milliseconds servico;
    };
    using namespace std::chrono_literals;
    for (const TCaso& c : {TCaso{"SetAtualizarHorario", 10min}, TCaso{"GetProcurarSensorIp", 2min},
                           TCaso{"SetTesteSms", 62s}, TCaso{"GetGridPrincipal", 10s},
                           TCaso{"GetRelatorio_Temp_Umid", 60s}, TCaso{"SetGravarDadosSensor", 60s}}) {
        const TAssinaturaMetodo* m = CatalogoRemoto::Procurar(QString::fromLatin1(c.metodo));
        ASSERT_TRUE(m) << c.metodo;
        EXPECT_GE(m->limite, c.servico) << c.metodo;
        EXPECT_GT(CatalogoRemoto::TempoLimiteCliente(*m), m->limite) << c.metodo;
    }
    for (const TAssinaturaMetodo& m : CatalogoRemoto::Metodos()) {
        EXPECT_GE(m.limite, std::chrono::milliseconds(10000)) << m.nome.toStdString();
    }
}

// --- bad input over a real connection ------------------------------------------------------------

TEST_F(Container, LinhaQueNaoEhJsonRecebeErroEFecha) {
    Iniciar();
    TClienteBruto c;
    ASSERT_TRUE(c.Conectar(container->Porta()));
    c.LerLinha();
    // An HTTP request line is not JSON. The service replies with a parse error and closes.
    c.Enviar("GET / HTTP/1.1\r\n");
    EXPECT_EQ(c.LerObjeto().value("error").toObject().value("code").toInt(), P::kErroParse);
    EXPECT_TRUE(c.EsperarFechamento());
    EXPECT_TRUE(EsperarLog("Interface remota 127.0.0.1: linha que não é JSON"));
}

// Five requests in one write, answered in order. A bare array is an invalid request, an unknown
// method gets its own code, a number where a string is expected and a missing params both give
// kErroArgumentos. The last call is still served, so call errors do not close the connection.
TEST_F(Container, ErrosDeChamadaNaoFecham) {
    Iniciar();
    TClienteBruto c;
    ASSERT_TRUE(c.Conectar(container->Porta()));
    c.LerLinha();
    c.Enviar(
        "[1]\n"
        R"({"jsonrpc":"2.0","id":2,"method":"TServerMethods.Nada","params":[]})"
        "\n"
        R"({"jsonrpc":"2.0","id":3,"method":"TServerMethods.SetCtrlLeitura","params":[1]})"
        "\n"
        R"({"jsonrpc":"2.0","id":4,"method":"TServerMethods.SetCtrlLeitura"})"
        "\n"
        R"({"jsonrpc":"2.0","id":5,"method":"TServerMethods.GetSaldoSms","params":[]})"
        "\n");
    EXPECT_EQ(c.LerObjeto().value("error").toObject().value("code").toInt(), P::kErroRequisicaoInvalida);
    QJsonObject r = c.LerObjeto();
    EXPECT_EQ(r.value("id").toInt(), 2);
    EXPECT_EQ(r.value("error").toObject().value("code").toInt(), P::kErroMetodoDesconhecido);
    EXPECT_EQ(c.LerObjeto().value("error").toObject().value("code").toInt(), P::kErroArgumentos);
    EXPECT_EQ(c.LerObjeto().value("error").toObject().value("code").toInt(), P::kErroArgumentos);
    r = c.LerObjeto();
    EXPECT_EQ(r.value("id").toInt(), 5);
    EXPECT_EQ(r.value("result").toString(), "-1");
}

TEST_F(Container, LinhaMaiorQue16MiBRecebeErroEFecha) {
    Iniciar();
    TClienteBruto c;
    ASSERT_TRUE(c.Conectar(container->Porta()));
    c.LerLinha();
    // A line that never ends and grows past 17 MiB. It is written straight to the socket, and the
    // test then allows 60 s for the reply and the close.
    const QByteArray grande =
        R"({"jsonrpc":"2.0","id":1,"method":"TServerMethods.SetGravarConfiguracao","params":["A",")" +
        QByteArray(17 * 1024 * 1024, 'x');
    c.Socket().write(grande);
    const QJsonObject r = c.LerObjeto(60000);
    EXPECT_EQ(r.value("error").toObject().value("code").toInt(), P::kErroParse);
    EXPECT_TRUE(c.EsperarFechamento(60000));
    EXPECT_TRUE(EsperarLog("linha maior que 16 MiB"));
    // The call was never parsed, so the fake saw nothing.
    EXPECT_TRUE(servico.Chamadas().isEmpty());
}

// With 300 ms for both the TLS handshake and the first request, a TLS client that says nothing is
// disconnected, and so is a plain TCP peer that never starts TLS. Afterwards no connection remains
// counted.
TEST_F(Container, ClienteCaladoEhDesligadoPeloLimiteDeOciosidade) {
    TConfiguracaoRemota cfg = Configuracao();
    cfg.limiteOciosoInicial = std::chrono::milliseconds(300);
    cfg.limiteAutenticacao = std::chrono::milliseconds(300);
    Iniciar(cfg);
    TClienteBruto tls;
    ASSERT_TRUE(tls.Conectar(container->Porta()));
    EXPECT_TRUE(tls.EsperarFechamento());
    // A plain TCP peer that never starts TLS is cut off the same way.
    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, container->Porta());
    ASSERT_TRUE(tcp.waitForConnected(20000));
    EXPECT_TRUE(EsperarAte([&] {
        // The test thread runs no event loop, so waitForReadyRead is what lets the socket notice
        // the service's close and change state.
        tcp.waitForReadyRead(50);
        return tcp.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(EsperarLog(QStringLiteral("Interface remota 127.0.0.1: conexão ociosa encerrada")));
    EXPECT_TRUE(EsperarSemConexoes());
}

// A client that sends a grid call and disappears while it waits must not keep its thread or the
// grid flag. The call fails on its own limit, and its message reaches the log.
TEST_F(Container, ClienteQueSomeNoMeioDaChamadaNaoDeixaTravaNemThread) {
    Iniciar();
    ASSERT_TRUE(servico.gradeOcupada.Ocupar(std::chrono::milliseconds(0)));  // the call will wait its 500 ms
    {
        TClienteBruto c;
        ASSERT_TRUE(c.Conectar(container->Porta()));
        c.LerLinha();
        c.Enviar(QuadroRpc::Chamada(1, "TServerMethods.GetGridPrincipal", QJsonArray()));
        EXPECT_TRUE(EsperarAte([&] { return container->ConexoesAtivas() == 1; }));
    }  // gone
    EXPECT_TRUE(EsperarLog(QStringLiteral("GetGridPrincipal-Não foi possivel ler dados da Temperatura")));
    EXPECT_TRUE(EsperarSemConexoes());
    EXPECT_TRUE(servico.gradeOcupada.Ocupada());  // still the rebuilder's: the failed call released nothing
    servico.gradeOcupada.Liberar();
    // With the flag free, a new connection gets the grid, and the copy frees the flag again.
    TConexaoRemotaCliente conexao(Cliente());
    conexao.Conectar();
    EXPECT_TRUE(TServerMethodsClient(conexao).GetGridPrincipal());
    EXPECT_FALSE(servico.gradeOcupada.Ocupada());  // released after the successful copy
}

// Regression: a stop closed the connections while a call was still running; its answer, written after
// the close request was queued, went nowhere (0 instead of 401 at the client). Each connection now sends
// what it has before it closes, so a call in flight at the stop is always answered.
TEST_F(Container, ChamadaEmAndamentoNaParadaRecebeResposta) {
    // The probe takes 1.5 s. The test waits until it is actually running (maximum overlap 1) and
    // then destroys the container. The reply with id 7 and result 200 must still arrive before the
    // close.
    Iniciar();
    servico.DefinirDemoraProcura(1500);
    TClienteBruto c;
    ASSERT_TRUE(c.Conectar(container->Porta()));
    ASSERT_FALSE(c.LerLinha().isEmpty());  // the greeting
    c.Enviar(QuadroRpc::Chamada(7, "TServerMethods.GetProcurarSensorIp",
                                QJsonArray{"a", "127.0.0.1", "8204", "2000"}));
    ASSERT_TRUE(EsperarAte([&] { return servico.ProcurasSimultaneasMaximas() == 1; }));
    container.reset();  // closes every connection while the call runs, and waits for their threads
    const QJsonObject r = c.LerObjeto();
    EXPECT_EQ(r.value("id").toInt(), 7);
    EXPECT_EQ(r.value("result").toInt(), 200);
    EXPECT_TRUE(c.EsperarFechamento());
}

// The 200 copies queue for the grid flag one after the other: they get the service's own patience, not
// the fixture's short one (made for the tests of a grid that stays taken).
TEST_F(Container, DuzentasConexoesAoMesmoTempo) {
    TConfiguracaoRemota cfg = Configuracao();
    // kEsperaGrade replaces the fixture's 500 ms. 200 copies waiting one after another for the
    // flag would otherwise run out of time.
    cfg.tempos.limiteGrade = LimitesMetodos::kEsperaGrade;
    Iniciar(cfg);
    constexpr int kQuantidade = 200;
    std::vector<std::unique_ptr<TClienteBruto>> clientes;
    for (int i = 0; i < kQuantidade; ++i) {
        clientes.push_back(std::make_unique<TClienteBruto>());
        ASSERT_TRUE(clientes.back()->Conectar(container->Porta())) << i;
        ASSERT_FALSE(clientes.back()->LerLinha().isEmpty()) << i;
    }
    // All 200 handshakes and greetings are done before any call goes out, so the calls really
    // compete for the grid.
    EXPECT_TRUE(EsperarAte([&] { return container->ConexoesAtivas() == kQuantidade; }));
    for (int i = 0; i < kQuantidade; ++i) {
        clientes[i]->Enviar(QuadroRpc::Chamada(i, "TServerMethods.GetGridPrincipal", QJsonArray()));
    }
    for (int i = 0; i < kQuantidade; ++i) {
        const QJsonObject r = clientes[i]->LerObjeto();
        EXPECT_EQ(r.value("id").toInt(), i);
        // Each reply carries its own id and the two default grid rows. The flag is free again once
        // all connections are gone.
        EXPECT_EQ(r.value("result").toObject().value("linhas").toArray().size(), 2) << i;
    }
    clientes.clear();
    EXPECT_TRUE(EsperarSemConexoes());
    EXPECT_FALSE(servico.gradeOcupada.Ocupada());
}

TEST_F(Container, AlemDoLimiteDeConexoesNovasSaoFechadas) {
    TConfiguracaoRemota cfg = Configuracao();
    // With two places taken by served connections, the third TLS handshake is refused and a log
    // line names the limit. The first connection keeps working.
    cfg.maximoConexoes = 2;
    Iniciar(cfg);
    TClienteBruto a, b, c;
    ASSERT_TRUE(a.Conectar(container->Porta()));
    EXPECT_FALSE(a.LerLinha().isEmpty());  // served (and so authenticated: loopback without a key)
    ASSERT_TRUE(b.Conectar(container->Porta()));
    EXPECT_FALSE(b.LerLinha().isEmpty());
    EXPECT_FALSE(c.Conectar(container->Porta()));
    EXPECT_TRUE(
        EsperarLog(QStringLiteral("Interface remota: conexão recusada, limite de 2 conexões atingido")));
    a.Enviar(QuadroRpc::Chamada(1, "TServerMethods.GetStatusDiscador", QJsonArray()));
    EXPECT_EQ(a.LerObjeto().value("result").toString(), "||");
}

// With a key, a peer that finishes TLS but never proves the key has only the short limit of the
// handshake, whatever the limit of a first call is.
TEST_F(Container, SemProvaDaChaveDentroDoPrazoAConexaoFecha) {
    // With a key, the 300 ms authentication limit applies even though the first-call limit is an
    // hour. The log states the limit in seconds ("0.3 s"). A correct client still gets in
    // afterwards.
    TConfiguracaoRemota cfg = Configuracao("segredo");
    cfg.limiteAutenticacao = std::chrono::milliseconds(300);
    cfg.limiteOciosoInicial = std::chrono::hours(1);
    Iniciar(cfg);
    TClienteBruto calado;
    ASSERT_TRUE(calado.Conectar(container->Porta()));
    EXPECT_TRUE(calado.LerObjeto().value("params").toObject().value("chave").toBool());
    EXPECT_TRUE(calado.EsperarFechamento());
    EXPECT_TRUE(
        EsperarLog(QStringLiteral("Interface remota 127.0.0.1: conexão ociosa encerrada (TLS e "
                                  "autenticação não concluídos em 0.3 s)")));
    TConexaoRemotaCliente conexao(Cliente("segredo"));
    conexao.Conectar();
    EXPECT_EQ(TServerMethodsClient(conexao).GetStatusDiscador(), "||");
}

// Regression: 300 idle TCP connections took the 256 places for 30 s each, so a peer reconnecting kept
// the operators' clients (and their alert pop-ups) out for ever. Now one address holds only a few
// connections before it has proved the key, the oldest of them giving way to its newer ones, places
// are kept for authenticated clients, and the flood writes a few log lines instead of hundreds.
TEST_F(Container, TrezentasConexoesOciosasNaoBarramOsClientes) {
    Iniciar(Configuracao("segredo"));
    TConexaoRemotaCliente antes(Cliente("segredo"));
    antes.Conectar();
    const QHostAddress invasor(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    for (int i = 0; i < 300; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(ociosas.back()->bind(invasor, 0)) << i;
        ociosas.back()->connectToHost(QHostAddress::LocalHost, container->Porta());
        ASSERT_TRUE(ociosas.back()->waitForConnected(20000)) << i;
    }
    TConexaoRemotaCliente depois(Cliente("segredo"));
    depois.Conectar();
    EXPECT_EQ(TServerMethodsClient(depois).GetStatusDiscador(), "||");
    EXPECT_EQ(TServerMethodsClient(antes).GetStatusDiscador(), "||");
    const auto abertas = [&] {
        int n = 0;
        for (auto& s : ociosas) {
            // A zero wait processes pending socket events without blocking, so a close by the
            // service shows up in state().
            s->waitForReadyRead(0);
            n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        }
        return n;
    };
    EXPECT_TRUE(EsperarAte([&] { return abertas() <= TConfiguracaoRemota{}.conexoesPorEndereco; }));
    int linhas = 0;
    for (const QString& l : registro.Linhas()) {
        linhas += l.contains("127.0.0.2") ? 1 : 0;
    }
    EXPECT_GE(linhas, 1);
    EXPECT_LE(linhas, 5);
}

// The refusals as the operators' client shows them, and the pause after a wrong key: the service
// checks one proof of an address, and the next ones (even the right key) are refused unchecked until
// the pause has passed. Regression: the text arrived as "nÃ£o autenticado", and 37 keys a second were
// checked.
TEST_F(Container, RecusasNoClienteRealETentativasAdiadas) {
    TConfiguracaoRemota cfg = Configuracao("segredo");
    // An hour's pause after a wrong key. The first wrong proof is checked; the next 20 tries from
    // the same address are refused unchecked, even the ten with the right key, and all read "não
    // autenticado".
    cfg.atrasoChaveErrada = std::chrono::hours(1);
    Iniciar(cfg);
    const auto recusa = [&](const QString& chave, const QString& host = "127.0.0.1") {
        TConexaoRemotaCliente c(Cliente(chave, host));
        try {
            c.Conectar();
        } catch (const TErroRemoto& e) {
            EXPECT_EQ(e.Codigo(), P::kErroNaoAutenticado);
            return e.Mensagem();
        }
        return QStringLiteral("conectou");
    };
    EXPECT_EQ(recusa("errada"), QStringLiteral("não autenticado"));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(recusa(i % 2 ? "segredo" : "outra"), QStringLiteral("não autenticado")) << i;
    }
    int verificadas = 0;
    int adiadas = 0;
    for (const QString& l : registro.Linhas()) {
        verificadas += l.contains("prova da chave de acesso inválida") ? 1 : 0;
        adiadas += l.contains("tentativa adiada por") ? 1 : 0;
    }
    EXPECT_EQ(verificadas, 1);
    // One checked proof and one "tentativa adiada" line; the remaining deferrals do not each get a
    // line here.
    EXPECT_EQ(adiadas, 1);  // the rest of the minute is one summary line, written later
    // Another address is not held back.
    TClienteBruto outra;
    ASSERT_TRUE(outra.Conectar(container->Porta(), "127.0.0.1", QHostAddress("127.0.0.2")));
    // The greeting carries the service's challenge, which must decode to kTamanhoDesafio bytes.
    const auto desafio = AcordoChave::DecodificarBase64(
        outra.LerObjeto().value("params").toObject().value("desafio"), AcordoChave::kTamanhoDesafio);
    ASSERT_TRUE(desafio);
    // Proof computed by hand from the key, the challenge and the fingerprint of the certificate
    // the service presented.
    const QByteArray prova = AcordoChave::ProvaCliente("segredo", *desafio, outra.ImpressaoServico());
    outra.Enviar(
        QuadroRpc::Chamada(0, "Autenticar",
                           QJsonObject{{"prova", QString::fromLatin1(prova.toBase64())},
                                       {"desafio", QString::fromLatin1(QByteArray(32, 'd').toBase64())}}));
    EXPECT_TRUE(outra.LerObjeto().value("result").toObject().contains("prova"));
    // A raw peer's refusal before the proof carries the same text.
    TClienteBruto bruto;
    ASSERT_TRUE(bruto.Conectar(container->Porta()));
    bruto.LerLinha();
    bruto.Enviar(QuadroRpc::Chamada(1, "TServerMethods.GetListaEmail", QJsonArray()));
    EXPECT_EQ(bruto.LerObjeto().value("error").toObject().value("message").toString(),
              QStringLiteral("não autenticado"));
}

// The other refusals a peer reads off the wire keep their accents as well (UTF-8 end to end).
TEST_F(Container, TextosDasOutrasRecusasNoFio) {
    struct TCaso {
        const char* chave;
        QJsonObject params;
        const char* mensagem;
    };
    const TCaso casos[] = {
        {"segredo", QJsonObject{{"prova", 12}}, "parâmetros de Autenticar inválidos"},
        {"", QJsonObject{}, "método desconhecido: Autenticar"},  // without a key there is nothing to prove
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        // Each case needs its own key, so the previous container is detached and destroyed before
        // a new one starts.
        if (container) {
            container->DefinirServico(nullptr);
            container.reset();
        }
        Iniciar(Configuracao(QString::fromUtf8(caso.chave)));
        TClienteBruto bruto;
        ASSERT_TRUE(bruto.Conectar(container->Porta()));
        bruto.LerLinha();
        bruto.Enviar(QuadroRpc::Chamada(1, "Autenticar", caso.params));
        EXPECT_EQ(bruto.LerObjeto().value("error").toObject().value("message").toString(),
                  QString::fromUtf8(caso.mensagem));
    }
}

// With a short pause, the right key gets in once the pause has passed.
TEST_F(Container, ChaveCertaEntraDepoisDaPausa) {
    // A 200 ms pause: right after a wrong key the right one is still refused, so the test retries
    // until the pause has passed and a call is served.
    TConfiguracaoRemota cfg = Configuracao("segredo");
    cfg.atrasoChaveErrada = std::chrono::milliseconds(200);
    Iniciar(cfg);
    TConexaoRemotaCliente errada(Cliente("errada"));
    EXPECT_THROW(errada.Conectar(), TErroRemoto);
    EXPECT_TRUE(EsperarAte([&] {
        TConexaoRemotaCliente certa(Cliente("segredo"));
        try {
            certa.Conectar();
            return TServerMethodsClient(certa).GetStatusDiscador() == "||";
        } catch (const TErroRemoto&) {
            return false;
        }
    }));
}

// Another listener holds the port. The container reports not listening and logs the port it could
// not bind.
TEST_F(Container, PortaOcupadaEhRegistrada) {
    QTcpServer ocupante;
    ASSERT_TRUE(ocupante.listen(QHostAddress::LocalHost, 0));
    TConfiguracaoRemota cfg = Configuracao();
    cfg.porta = ocupante.serverPort();
    TServerContainer segundo(registro.log, cfg);
    EXPECT_FALSE(segundo.Escutando());
    EXPECT_TRUE(registro.Contem(
        QStringLiteral("Interface remota: não foi possível escutar na porta %1").arg(cfg.porta)));
}

TEST_F(Container, ConfiguracaoDoArquivoIni) {
    // The key is read with its surrounding spaces trimmed (" k " gives "k"). An owner-only file
    // produces no log line.
    pasta.Gravar("ArvalisServico.ini", "[INICIALIZAR]\r\nCHAVEACESSO= k \r\nPORTAREMOTA=35123\r\n");
    QFile::setPermissions(pasta.Arquivo("ArvalisServico.ini"), QFile::ReadOwner | QFile::WriteOwner);
    TConfiguracaoRemota c = TConfiguracaoRemota::LerArquivoIni(pasta.Caminho(), registro.log);
    EXPECT_EQ(c.chaveAcesso, "k");
    EXPECT_EQ(c.porta, 35123);
    EXPECT_TRUE(registro.Linhas().isEmpty());
    // 70000 is outside the TCP port range, so 35000 is used. A file readable by group and others
    // is reported in the log. A missing folder also yields port 35000.
    pasta.Gravar("ArvalisServico.ini", "[INICIALIZAR]\r\nCHAVEACESSO=k\r\nPORTAREMOTA=70000\r\n");
    QFile::setPermissions(pasta.Arquivo("ArvalisServico.ini"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    c = TConfiguracaoRemota::LerArquivoIni(pasta.Caminho(), registro.log);
    EXPECT_EQ(c.porta, 35000);
    EXPECT_TRUE(registro.Contem(QStringLiteral("PORTAREMOTA inválida (70000), usando a porta 35000")));
    EXPECT_TRUE(registro.Contem(QStringLiteral("pode ser lido por outros usuários")));
    EXPECT_EQ(TConfiguracaoRemota::LerArquivoIni(pasta.Caminho() + "nada/", registro.log).porta, 35000);
}

TEST(ParametrosConexao, ArquivoDoCliente) {
    TPastaTeste pasta;
    // With no client ini file the host defaults to 127.0.0.1.
    EXPECT_EQ(TParametrosConexao::LerArquivoIni(pasta.Caminho()).host, "127.0.0.1");
    pasta.Gravar("ArvalisPainel.ini",
                 "[INICIALIZAR]\r\nIPSERVIDORAPPL=10.1.1.9\r\nPORTAREMOTA=4000\r\nCHAVEACESSO=k\r\n");
    const TParametrosConexao p = TParametrosConexao::LerArquivoIni(pasta.Caminho());
    EXPECT_EQ(p.host, "10.1.1.9");
    EXPECT_EQ(p.porta, 4000);
    EXPECT_EQ(p.chave, "k");
}

// --- a peer outside loopback, inside a private network namespace -------------------------------

constexpr const char* kVariavelNamespace = "ARVALIS_TESTE_NAMESPACE";

TEST(AcessoRede, ClienteForaDoLoopback) {
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QString ip = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    // Skipped when unshare or ip is missing, or when this user may not create a network namespace.
    // The probe runs "unshare -n true" and checks its exit code.
    if (unshare.isEmpty() || ip.isEmpty()) {
        GTEST_SKIP()
            << "sem unshare ou ip (iproute2): o caso do cliente fora do loopback não pode ser montado";
    }
    QProcess sonda;
    sonda.start(unshare, {"-n", "true"});
    if (!sonda.waitForFinished(20000) || sonda.exitCode() != 0) {
        GTEST_SKIP() << "sem permissão para criar um namespace de rede (unshare -n)";
    }
    QProcess interno;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The variable both carries ip's path and marks the inner run, so DentroDoNamespace runs only
    // when started from here.
    ambiente.insert(kVariavelNamespace, ip);
    interno.setProcessEnvironment(ambiente);
    interno.setProcessChannelMode(QProcess::MergedChannels);
    interno.start(unshare,
                  {"-n", QCoreApplication::applicationFilePath(),
                   "--gtest_filter=AcessoRede.DentroDoNamespace", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(interno.waitForFinished(300000));
    const QString saida = QString::fromUtf8(interno.readAll());
    EXPECT_EQ(interno.exitCode(), 0) << saida.toStdString();
    // A skipped inner test also exits 0 but prints "[  PASSED  ] 0 tests". Matching "1 test"
    // requires that it actually ran and passed.
    EXPECT_TRUE(saida.contains("[  PASSED  ] 1 test")) << saida.toStdString();
}

// Runs only when started by the test above, inside its own network namespace: the loopback
// interface there also carries 192.0.2.1, so a connection to that address comes from a peer
// outside 127.0.0.0/8 without any traffic leaving the namespace.
TEST(AcessoRede, DentroDoNamespace) {
    const QString ip = qEnvironmentVariable(kVariavelNamespace);
    if (ip.isEmpty()) {
        GTEST_SKIP() << "executado só dentro do namespace criado por AcessoRede.ClienteForaDoLoopback";
    }
    ASSERT_EQ(QProcess::execute(ip, {"link", "set", "lo", "up"}), 0);
    ASSERT_EQ(QProcess::execute(ip, {"addr", "add", "192.0.2.1/32", "dev", "lo"}), 0);
    TPastaTeste pasta;
    TLogTeste registro(pasta);
    TServicoFalso servico;
    // Two passes against the same fake. Without a key, a peer from outside loopback is refused;
    // with a key, it is served once it proves the key.
    for (const QString& chave : {QString(), QStringLiteral("segredo")}) {
        TConfiguracaoRemota cfg = Configuracao(chave);
        cfg.endereco = QHostAddress(QHostAddress::Any);
        TServerContainer container(registro.log, cfg);
        ASSERT_TRUE(container.Escutando());
        container.DefinirServico(&servico);
        TParametrosConexao p;
        p.host = "192.0.2.1";
        p.porta = container.Porta();
        p.chave = chave;
        TConexaoRemotaCliente conexao(p);
        if (chave.isEmpty()) {
            // The refusal comes in place of the greeting: Conectar never reports a refused connection.
            try {
                conexao.Conectar();
                ADD_FAILURE() << "Conectar aceitou uma conexão que o serviço recusou";
            } catch (const TErroRemoto& e) {
                EXPECT_EQ(e.Codigo(), P::kErroNaoAutenticado);
                EXPECT_EQ(e.Mensagem(), QStringLiteral("o serviço recusou a conexão: não autenticado"));
            }
            EXPECT_FALSE(conexao.Conectado());
            EXPECT_TRUE(EsperarAte([&] { return registro.Contem("Conexão remota recusada de 192.0.2.1"); }));
        } else {
            conexao.Conectar();
            EXPECT_EQ(TServerMethodsClient(conexao).GetSaldoSms(), "-1");  // with the key: served
        }
        // Detached before the container is destroyed at the end of the iteration, as in the
        // fixture's destructor.
        container.DefinirServico(nullptr);
    }
    EXPECT_TRUE(registro.Contem("Connect 192.0.2.1"));
}

}  // namespace

// arvalis-remoto as operators run it: a separate process against a real listener.
#include <QProcess>
#include <gtest/gtest.h>

#include "ApoioRemoto.h"
#include "CatalogoRemoto.h"
#include "ServicoFalso.h"
#include "UntContainer.h"

namespace {

// Holds what one run of the tool left behind: its exit code and its standard output and error,
// each decoded as UTF-8.
struct TSaida {
    int codigo = -1;
    QString out;
    QString err;
};

// Fixture for running the tool as a child process. Tests that call Iniciar get a listener on the
// loopback address backed by the fake service. Tests that skip it run the tool with no port added,
// so those runs either never connect or use a port the test gives itself.
class Ferramenta : public testing::Test {
  public:
    // registro is built from pasta, so pasta must stay declared before registro; members are
    // initialised in declaration order.
    Ferramenta() : registro(pasta) {}
    ~Ferramenta() override {
        if (container) {
            // The service is detached while both objects still exist; members are destroyed in
            // reverse order, so container goes before servico.
            container->DefinirServico(nullptr);
        }
    }
    // An empty chave leaves the listener without an access key, and the other tests run the tool
    // with no key at all.
    void Iniciar(const QString& chave = {}) {
        TConfiguracaoRemota c;
        c.chaveAcesso = chave;
        // Port 0 lets the system pick a free port, which Rodar reads back through Porta().
        c.porta = 0;
        c.endereco = QHostAddress(QHostAddress::LocalHost);
        container = std::make_unique<TServerContainer>(registro.log, c);
        // A failed ASSERT only returns from this helper. The calling test keeps running against a
        // container with no service attached.
        ASSERT_TRUE(container->Escutando());
        container->DefinirServico(&servico);
    }
    TSaida Rodar(QStringList argumentos, const QString& chaveAmbiente = {}) {
        if (container) {
            // The port goes in front of the test's own arguments, so the method name and its
            // values stay last on the command line.
            argumentos = QStringList{"--porta", QString::number(container->Porta())} + argumentos;
        }
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // The inherited variable is dropped so a key from the developer's shell cannot change a
        // run; it is set again only when the test passes one.
        ambiente.remove("ARVALIS_CHAVEACESSO");
        if (!chaveAmbiente.isEmpty()) {
            ambiente.insert("ARVALIS_CHAVEACESSO", chaveAmbiente);
        }
        p.setProcessEnvironment(ambiente);
        p.start(ARVALIS_REMOTO_EXE, argumentos);
        // If the 60 s wait runs out, the exit code and output come from a process that has not
        // finished.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    TPastaTeste pasta;
    TLogTeste registro;
    TServicoFalso servico;
    std::unique_ptr<TServerContainer> container;
};

TEST_F(Ferramenta, StatusTextoETabela) {
    Iniciar();
    EXPECT_EQ(Rodar({"SetCtrlLeitura", "1"}).out, "200\n");
    // A status with no data still prints its two separators.
    EXPECT_EQ(Rodar({"TServerMethods.GetStatusDiscador"}).out, "||\n");
    const TSaida tabela = Rodar({"GetListaEmail"});
    EXPECT_EQ(tabela.codigo, 0);
    // Text mode prints a table as a header line and rows padded into aligned columns.
    EXPECT_EQ(tabela.out, "NomeConta  dsPara                Nivel\nOperador   operador@example.com  1\n");
    const TSaida json = Rodar({"--json", "GetLerMensagemSms"});
    EXPECT_TRUE(json.out.startsWith(R"({"resultado":{"colunas":[{"nome":"DSMENSAGEM")"))
        << json.out.toStdString();
    EXPECT_TRUE(json.out.contains(R"("linhas":[["Alerta"],["Verifique"]])"));
    EXPECT_EQ(Rodar({"SetGravarConfiguracao3", "Op", "", "999", "21"}).out, "200\n");
    EXPECT_TRUE(servico.Chamadas().contains("GravarConfSmsConta Op|999|21"));
}

TEST_F(Ferramenta, TabelaAusenteEFalhas) {
    Iniciar();
    servico.Falhar("ListaSensores");
    EXPECT_EQ(Rodar({"GetListaSensor"}).out, "(sem tabela)\n");
    // A missing table prints a marker line in text mode and a null result in JSON.
    EXPECT_EQ(Rodar({"--json", "GetListaSensor"}).out, "{\"resultado\":null}\n");
    EXPECT_EQ(Rodar({"SetGravarConfiguracao", "", "x"}).out, "401\n");
}

TEST_F(Ferramenta, ChaveDeAcesso) {
    Iniciar("segredo");
    EXPECT_EQ(Rodar({"--chave", "segredo", "GetSaldoSms"}).out, "-1\n");
    // The key can also come from the environment instead of --chave.
    EXPECT_EQ(Rodar({"GetSaldoSms"}, "segredo").out, "-1\n");
    const TSaida errada = Rodar({"--chave", "errada", "GetSaldoSms"});
    EXPECT_EQ(errada.codigo, 1);
    EXPECT_TRUE(errada.err.contains("-32001")) << errada.err.toStdString();
    // With no key at all the call is refused in the same way as with a wrong one, and the tool
    // exits with 1.
    EXPECT_EQ(Rodar({"GetSaldoSms"}).codigo, 1);
}

struct TCasoUso {
    const char* nome;
    QStringList argumentos;
    const char* erro;
};

// This fixture never calls Iniciar, so no listener exists and no port is added; each usage error
// must be caught before any connection attempt.
class UsoErrado : public Ferramenta, public testing::WithParamInterface<TCasoUso> {};

TEST_P(UsoErrado, Codigo2ESemConexao) {
    const TSaida s = Rodar(GetParam().argumentos);
    // Usage errors exit with 2, while connection and call failures exit with 1.
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QString::fromUtf8(GetParam().erro))) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty());
}

// Each case's nome becomes the test's name, so the names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Casos, UsoErrado,
    testing::Values(
        TCasoUso{"sem_metodo", {}, "falta o método"},
        TCasoUso{"metodo_desconhecido", {"Formatar"}, "método desconhecido: Formatar"},
        TCasoUso{"argumentos_a_menos", {"SetCtrlLeitura"}, "SetCtrlLeitura espera 1 argumento(s)"},
        TCasoUso{"porta_invalida", {"--porta", "0", "GetSaldoSms"}, "valor inválido para --porta"},
        TCasoUso{"opcao_desconhecida", {"--x", "1", "GetSaldoSms"}, "opção desconhecida: --x"},
        TCasoUso{"valor_faltando", {"--host"}, "falta o valor de --host"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Ferramenta, InteiroInvalidoNaoChegaAoServico) {
    Iniciar();
    // "vinte" cannot be read as an integer, so the tool rejects it before the call reaches the
    // service.
    const TSaida s = Rodar({"SetGravarConfiguracao3", "Op", "", "999", "vinte"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains("deve ser inteiro"));
    EXPECT_FALSE(servico.Chamadas().join(' ').contains("GravarConfSmsConta"));
}

TEST_F(Ferramenta, ListaDeMetodos) {
    // --lista needs no listener and prints one line per method in the catalogue.
    const TSaida s = Rodar({"--lista"});
    EXPECT_EQ(s.out.count('\n'), CatalogoRemoto::Metodos().size());
    EXPECT_TRUE(s.out.contains("SetGravarConfiguracao3(texto, texto, texto, inteiro) -> inteiro\n"));
}

TEST_F(Ferramenta, ServicoForaDoArEhErro1) {
    // Nothing listens on port 1, so the connection fails.
    TSaida s = Rodar({"--porta", "1", "GetSaldoSms"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains("não foi possível conectar"));
}

}  // namespace

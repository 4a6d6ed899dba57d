/*
 * Exercises the dialer path. Each alarm cycle, TAcionamentoDiscador reads a TTabelaLeituras, flags
 * out-of-range rows, builds the dialer sentences and moves a confirmation counter in the shared
 * TEstadoDiscador. On each tick, TDiscadorTimer reads that counter, then either polls or dials
 * through two injected callbacks and writes a status text back into the same state. The fixture
 * replaces the network with lambdas that record each exchange and return a chosen answer. Tests
 * can therefore interleave cycles and ticks freely and inspect flags, events, exchanges and
 * status. The last test checks the remote-module status texts on their own.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "AcionamentoDiscador.h"
#include "ApoioAlerta.h"
#include "DiscadorTimer.h"
#include "EstadoDiscador.h"
#include "PastaTeste.h"
#include "StatusModuloRemoto.h"
#include "TabelaLeituras.h"
#include "UntConfigIni.h"

namespace {

// One recorded exchange: the command letter passed to the callback and the address it went to.
struct TTroca {
    QChar letra;
    QString ip;
};

class Discador : public ::testing::Test {
  protected:
    Discador() {
        // The table's log is written into the temporary test folder.
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
        // A comma decimal, so event and dialer sentences print "+31,0".
        chaves.valores["DECIMALSEPARATOR"] = ",";
        ciclo.parametros.tboAcionarDiscador = true;
        ciclo.parametros.tstModuloRemotoEntrada01 = "Porta fria";
        ciclo.parametros.tstModuloRemotoEntrada02 = "Panico";
        // The third and fourth fields are the temperature limits, which TesteAmpliadoMarcaAsFlags
        // overrides per case.
        TRegistroSensor s1{1, "Camara", 18, 30, 1, 99, "127.0.0.1", 8204, "", "", "S"};
        TRegistroSensor s2{2, "Sala", 18, 30, 1, 99, "127.0.0.2", 8204, "", "", "S"};
        tabela.Reconstruir({s1, s2}, 2);
    }

    // Sensor 1 reads "temperatura"; sensor 2 stays normal.
    void Ler(const QString& temperatura, const QString& umidade = "50.0") {
        // Sensor 2 always gets an in-range reading, so only sensor 1 can raise an alarm.
        tabela.AtualizarLeitura(1, "+", temperatura, umidade, false, false);
        tabela.AtualizarLeitura(2, "+", "+25.0", "50.0", false, false);
    }
    // Uses the fixture's address and port, which a test may clear or change first.
    void Tick() { timer.STLDiscadorTimer(ip, porta); }
    QList<TEvento> EventosDoTipo(int tipo) const {
        QList<TEvento> r;
        for (const TEvento& e : eventos.eventos) {
            if (e.tipo == tipo) {
                r << e;
            }
        }
        return r;
    }

    TLocalTeste local{QLocale::c()};
    TPastaTeste pasta;
    TConfigIni log;
    TTabelaLeituras tabela{log};
    TChavesFalsas chaves;
    TEventosFalsos eventos;
    TEstadoDiscador estado;
    TAcionamentoDiscador acionamento{estado, chaves, eventos};
    QList<TTroca> discagens, consultas;
    // The answers the fake exchanges return; false makes the dialer look silent.
    bool respondeDiscagem = true;
    bool respondeConsulta = true;
    // The first callback is the dial exchange and the second is the poll. Each records its letter
    // and address and returns the matching answer flag.
    TDiscadorTimer timer{estado,
                         [this](QChar l, QString ip) {
                             discagens << TTroca{l, ip};
                             return respondeDiscagem;
                         },
                         [this](QChar l, QString ip) {
                             consultas << TTroca{l, ip};
                             return respondeConsulta;
                         }};
    TCicloAlerta ciclo;
    QString ip = "127.0.0.9";
    QString porta = "8205";
};

// The readings, the humidity switch, whether a dialer message is expected, and the ForaFaixa and
// ForaFaixaUmidade flags expected on sensor 1. minimo and maximo override sensor 1's temperature
// limits.
struct CasoAmpliado {
    const char* temperatura;
    const char* umidade;
    bool alertarUmidade;
    bool alarme;
    const char* foraFaixa;
    const char* foraFaixaUmidade;
    double minimo = 18;  // temperature limits of sensor 1
    double maximo = 30;
};

TEST_F(Discador, TesteAmpliadoMarcaAsFlags) {
    // A reading must pass a limit by at least a tenth: 30.0 and 17.95 stay "N", while 30.1 and
    // 17.9 flag "S". Humidity 99.1 flags only with humidity alerts on. The readings 999999 and
    // 999997 flag nothing.
    const CasoAmpliado casos[] = {
        {"+30.0", "50.0", true, false, "N", "N"},
        {"+30.1", "50.0", true, true, "S", "N"},
        {"+17.9", "50.0", true, true, "S", "N"},
        {"+17.95", "50.0", true, false, "N", "N"},
        {"+25.0", "99.1", true, true, "N", "S"},
        {"+25.0", "99.1", false, false, "N", "N"},
        {"+25.0", "999999", true, false, "N", "N"},
        {"999997", "999997", true, false, "N", "N"},
        // Exactly one tenth beyond a limit whose sum with 0.1 is not exact in binary
        // (2.2 + 0.1 = 2.3000000000000003, -18.3 - 0.1 = -18.400000000000002).
        {"+2.3", "50.0", true, true, "S", "N", -10, 2.2},
        {"+2.2", "50.0", true, false, "N", "N", -10, 2.2},
        {"-18.4", "50.0", true, true, "S", "N", -18.3, -5},
        {"-18.3", "50.0", true, false, "N", "N", -18.3, -5},
    };
    for (const CasoAmpliado& c : casos) {
        // The table is rebuilt each case, so the new limits apply and earlier flags do not carry
        // over.
        tabela.Reconstruir(
            {TRegistroSensor{1, "Camara", c.minimo, c.maximo, 1, 99, "127.0.0.1", 8204, "", "", "S"},
             TRegistroSensor{2, "Sala", 18, 30, 1, 99, "127.0.0.2", 8204, "", "", "S"}},
            2);
        ciclo.parametros.tboAlertarUmidadeRel = c.alertarUmidade;
        Ler(c.temperatura, c.umidade);
        // Resets the shared dialer state, so each case starts as if just after a load.
        estado.Reiniciar();
        acionamento.MonitorarAcionar(tabela, ciclo);
        // value(0) is sensor 1. On an empty table it gives a default row, and the checks fail
        // instead of crashing.
        const TLinhaLeitura l = tabela.Copiar().value(0);
        EXPECT_EQ(l.ForaFaixa, c.foraFaixa) << c.temperatura << " " << c.umidade;
        EXPECT_EQ(l.ForaFaixaUmidade, c.foraFaixaUmidade) << c.temperatura << " " << c.umidade;
        EXPECT_EQ(acionamento.MensagemDiscador().isEmpty(), !c.alarme) << c.temperatura << " " << c.umidade;
    }
}

TEST_F(Discador, FrasesDoDiscador) {
    // Spelled-out degrees apply to the dialer sentences as well.
    ciclo.parametros.tboGrauTempExtenso = true;
    Ler("+30.5", "0.5");
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_EQ(acionamento.MensagemDiscador(),
              QStringList({"Sensor Camara atingiu +30,5 graus Celsius de temperatura.",
                           "Sensor Camara atingiu 0,5% de umidade relativa."}));
    // Each event text is its sentence with "Discador ativado: " in front.
    EXPECT_EQ(acionamento.MensagemEventoDiscador(),
              QStringList({"Discador ativado: Sensor Camara atingiu +30,5 graus Celsius de temperatura.",
                           "Discador ativado: Sensor Camara atingiu 0,5% de umidade relativa."}));
    // One sensor entry per sentence, both from sensor 1.
    EXPECT_EQ(acionamento.SensorMensagemDiscador(), QStringList({"1", "1"}));
}

TEST_F(Discador, DesligadoDeixaFlagsEmN) {
    ciclo.parametros.tboAcionarDiscador = false;
    // With the dialer off, even readings far out of range leave both flags "N" and the counter at
    // 0.
    Ler("+80.0", "100.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    for (const TLinhaLeitura& l : tabela.Copiar()) {
        EXPECT_EQ(l.ForaFaixa, "N");
        EXPECT_EQ(l.ForaFaixaUmidade, "N");
    }
    EXPECT_EQ(estado.ConfirmaDiscador(), 0);
}

TEST_F(Discador, UmConjuntoDeEventosPorEpisodio) {
    Ler("+31.0");
    // Right after a load two alarm cycles are needed: 0 -> 1 -> 2.
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_EQ(estado.ConfirmaDiscador(), 1);
    // At counter 1 the tick polls instead of dialing, and the first cycle has recorded no event
    // yet.
    Tick();
    EXPECT_EQ(consultas.size(), 1);
    EXPECT_TRUE(eventos.eventos.isEmpty());
    // The second alarm cycle reaches 2 and records one type-3 event with the sensor's sentence.
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_EQ(estado.ConfirmaDiscador(), 2);
    const QList<TEvento> primeiro = {
        {3, "1", QString::fromUtf8("Discador ativado: Sensor Camara atingiu +31,0ºC de temperatura."), ""}};
    EXPECT_EQ(eventos.eventos, primeiro);

    // The alarm lasts: every tick dials, no further events.
    for (int i = 0; i < 3; ++i) {
        Tick();
        acionamento.MonitorarAcionar(tabela, ciclo);
    }
    // At counter 2 each tick dials with letter "P" to the fixture address, and the extra alarm
    // cycles add no events.
    EXPECT_EQ(discagens.size(), 3);
    EXPECT_EQ(discagens[0].letra, QChar('P'));
    EXPECT_EQ(discagens[0].ip, "127.0.0.9");
    EXPECT_EQ(eventos.eventos.size(), 1);
    EXPECT_EQ(estado.GetStatusDiscador(), "clBlue||Localizado - Discando....");

    // The alarm ends: the counter rests at 1 and the next tick polls again.
    Ler("+25.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    // Back in range, the counter falls to 1, not 0. The next tick polls, and after that poll
    // GravarLogEventoDisc reads 0.
    EXPECT_EQ(estado.ConfirmaDiscador(), 1);
    Tick();
    EXPECT_EQ(consultas.size(), 2);
    EXPECT_EQ(estado.GravarLogEventoDisc(), 0);

    // A new episode confirms at its first cycle and records its own events.
    Ler("+31.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    // The counter is already 1, so a single alarm cycle confirms the new episode and adds its
    // event.
    EXPECT_EQ(estado.ConfirmaDiscador(), 2);
    EXPECT_EQ(eventos.eventos.size(), 2);
}

TEST_F(Discador, SemEnderecoEventosUmaVezPorCarga) {
    // An empty address means the timer neither polls nor dials. The status says not found, and the
    // event counter is never reset, so the second episode adds no type-3 event until Reiniciar.
    ip.clear();
    Ler("+31.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    acionamento.MonitorarAcionar(tabela, ciclo);
    Tick();
    EXPECT_EQ(estado.GetStatusDiscador(), QString::fromUtf8("clRed||Não localizado - Tentando acionar..."));
    Ler("+25.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    Tick();
    EXPECT_EQ(estado.GetStatusDiscador(), QString::fromUtf8("clRed||Não localizado."));
    // Without an address no poll resets the event counter.
    Ler("+31.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_EQ(EventosDoTipo(3).size(), 1);
    EXPECT_TRUE(discagens.isEmpty());
    EXPECT_TRUE(consultas.isEmpty());
    // A new load starts over.
    estado.Reiniciar();
    acionamento.MonitorarAcionar(tabela, ciclo);
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_EQ(EventosDoTipo(3).size(), 2);
}

TEST_F(Discador, EntradaS1SozinhaDaUmEventoDeModulo) {
    ciclo.parametros.tboAcionarModuloRemoto = true;
    ciclo.modulo.S1.Estado = "1";
    Ler("+25.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    acionamento.MonitorarAcionar(tabela, ciclo);
    // S1 alone yields one type-10 event under the entry's configured name. It adds no dialer
    // sensor entry and leaves the sensor flags "N". As with sensors, it takes two cycles.
    const QList<TEvento> esperados = {{10, "1", "O Modulo Remoto: Porta fria foi ativada!", ""}};
    EXPECT_EQ(eventos.eventos, esperados);
    EXPECT_TRUE(acionamento.SensorMensagemDiscador().isEmpty());
    for (const TLinhaLeitura& l : tabela.Copiar()) {
        EXPECT_EQ(l.ForaFaixa, "N");
    }
}

TEST_F(Discador, SensorEModuloNaMesmaEpisodio) {
    ciclo.parametros.tboAcionarModuloRemoto = true;
    ciclo.modulo.S2.Estado = "1";
    Ler("+31.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    acionamento.MonitorarAcionar(tabela, ciclo);
    // The sensor event comes first, then the module event under S2's name.
    const QList<TEvento> esperados = {
        {3, "1", QString::fromUtf8("Discador ativado: Sensor Camara atingiu +31,0ºC de temperatura."), ""},
        {10, "1", "O Modulo Remoto: Panico foi ativada!", ""},
    };
    EXPECT_EQ(eventos.eventos, esperados);
}

TEST_F(Discador, ModuloDesligadoNaoAciona) {
    ciclo.modulo.S1.Estado = "1";
    Ler("+25.0");
    acionamento.MonitorarAcionar(tabela, ciclo);
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_TRUE(eventos.eventos.isEmpty());
    // With tboAcionarModuloRemoto off, an active S1 is ignored. Two in-range cycles leave the
    // counter at its resting value of 1.
    EXPECT_EQ(estado.ConfirmaDiscador(), 1);
}

// A garbled answer of sensor 2 (a byte of 0x80 or above in a digit) is that sensor's failure: sensor 1's
// alarm is still confirmed and recorded.
TEST_F(Discador, LeituraIlegivelNaoSilenciaOsOutrosSensores) {
    Ler("+31.0");
    acionamento.MonitorarAcionar(tabela, ciclo);  // counter 1, sensor 1 flagged
    // Sensor 2's values hold a non-digit, so it cannot be judged and stays "N". Sensor 1's alarm
    // still confirms on this second cycle.
    tabela.AtualizarLeitura(2, "+", "+2?.0", "5?.0", false, false);
    acionamento.MonitorarAcionar(tabela, ciclo);
    EXPECT_EQ(estado.ConfirmaDiscador(), 2);
    ASSERT_EQ(EventosDoTipo(3).size(), 1);
    EXPECT_EQ(EventosDoTipo(3)[0].termometro, "1");
    EXPECT_EQ(tabela.Copiar().value(0).ForaFaixa, "S");
    EXPECT_EQ(tabela.Copiar().value(1).ForaFaixa, "N");
}

// The counter set before the tick, the address and port passed to it, the fake's answer, and the
// expected exchange counts and status.
struct CasoTick {
    const char* nome;
    int confirma;
    const char* ip;
    const char* porta;
    bool responde;
    int discagens;
    int consultas;
    const char* status;
};

TEST_F(Discador, TickDoTimer) {
    // Counters 0 and 1 poll, and 2 and 5 dial. An empty address, an empty port or port "-1" skips
    // the exchange. The status then reads not found, with "Tentando acionar..." added when a dial
    // was due.
    const CasoTick casos[] = {
        {"consulta respondida", 1, "127.0.0.9", "8205", true, 0, 1, "clBlue||Localizado - Em repouso."},
        {"consulta sem resposta", 0, "127.0.0.9", "8205", false, 0, 1, "clRed||Não localizado."},
        {"consulta sem endereco", 1, "", "8205", true, 0, 0, "clRed||Não localizado."},
        {"consulta porta vazia", 1, "127.0.0.9", "", true, 0, 0, "clRed||Não localizado."},
        {"discagem respondida", 2, "127.0.0.9", "8205", true, 1, 0, "clBlue||Localizado - Discando...."},
        {"discagem sem resposta", 5, "127.0.0.9", "8205", false, 1, 0,
         "clRed||Não localizado - Tentando acionar..."},
        {"discagem porta negativa", 2, "127.0.0.9", "-1", true, 0, 0,
         "clRed||Não localizado - Tentando acionar..."},
    };
    for (const CasoTick& c : casos) {
        discagens.clear();
        consultas.clear();
        estado.SetConfirmaDiscador(c.confirma);
        respondeDiscagem = respondeConsulta = c.responde;
        timer.STLDiscadorTimer(c.ip, c.porta);
        EXPECT_EQ(discagens.size(), c.discagens) << c.nome;
        EXPECT_EQ(consultas.size(), c.consultas) << c.nome;
        EXPECT_EQ(estado.GetStatusDiscador(), QString::fromUtf8(c.status)) << c.nome;
    }
}

TEST_F(Discador, StatusAntesDaPrimeiraConsulta) {
    // Before any tick, the colour and text are both empty around the "||" separator.
    EXPECT_EQ(estado.GetStatusDiscador(), "||");
}

// A throwing callback counts as no answer: not found after a poll, "Tentando acionar..." after a
// dial. The exception does not leave STLDiscadorTimer.
TEST_F(Discador, ErroNaTrocaContaComoSemResposta) {
    TDiscadorTimer falho(
        estado, [](QChar, QString) -> bool { throw std::runtime_error("conexão recusada"); },
        [](QChar, QString) -> bool { throw std::runtime_error("conexão recusada"); });
    estado.SetConfirmaDiscador(1);
    falho.STLDiscadorTimer("127.0.0.9", "8205");
    EXPECT_EQ(estado.GetStatusDiscador(), QString::fromUtf8("clRed||Não localizado."));
    estado.SetConfirmaDiscador(2);
    falho.STLDiscadorTimer("127.0.0.9", "8205");
    EXPECT_EQ(estado.GetStatusDiscador(), QString::fromUtf8("clRed||Não localizado - Tentando acionar..."));
}

struct CasoModulo {
    const char* nome;
    bool ligado;
    TEntradaModulo entrada;
    const char* status;
    const char* web;
};

TEST(StatusModuloRemoto, TextosDasEntradas) {
    // With the module off, the S1 status is "-1" and the web text says not found. Otherwise the
    // status is the entry's colour, "||", the configured name and a state: Acionando for Estado
    // "1", Não Localizado when not found, else Repouso.
    const CasoModulo casos[] = {
        {"desligado", false, {"0", "clRed", false}, "-1", "Porta - Não Localizado"},
        {"repouso", true, {"0", "clBlue", true}, "clBlue||Porta - Repouso", "Porta - Repouso"},
        {"acionando", true, {"1", "clBlue", true}, "clBlue||Porta - Acionando", "Porta - Acionando"},
        {"nao localizado",
         true,
         {"0", "clRed", false},
         "clRed||Porta - Não Localizado",
         "Porta - Não Localizado"},
    };
    for (const CasoModulo& c : casos) {
        TParametrosServico p;
        p.tboAcionarModuloRemoto = c.ligado;
        p.tstModuloRemotoEntrada01 = "Porta";
        p.tstModuloRemotoEntrada02 = "Outra";
        const TEntradasModuloRemoto modulo{c.entrada, {}};
        EXPECT_EQ(StatusModuloRemoto::GetStatusModuloRemotoS1(p, modulo), QString::fromUtf8(c.status))
            << c.nome;
        EXPECT_EQ(StatusModuloRemoto::GetFormatModuloRemotoWebS1(p, modulo), QString::fromUtf8(c.web))
            << c.nome;
    }
    // S2 follows the same rules, using tstModuloRemotoEntrada02 and the second entry.
    TParametrosServico p;
    p.tboAcionarModuloRemoto = true;
    p.tstModuloRemotoEntrada02 = "Panico";
    const TEntradasModuloRemoto modulo{{}, {"1", "clBlue", true}};
    EXPECT_EQ(StatusModuloRemoto::GetStatusModuloRemotoS2(p, modulo), "clBlue||Panico - Acionando");
}

}  // namespace

/*
 * Tests for TTabelaLeituras, the shared table of sensor readings with a separate grid copy for
 * display. Reconstruir builds one row per sensor number from 1 to the count it is given and logs
 * each row's limits. AtualizarLeitura writes a read into the table and then copies the row to the
 * grid, which is guarded by the GradeOcupada flag with a time limit. AtualizarFlags and
 * GravarFlags set the out-of-range flags, GravarFlags only for a copy taken under the current load
 * generation. Each test logs to LOGSERVER.txt in its own folder and reads the lines back without
 * their time stamp.
 */
#include <chrono>
#include <stdexcept>
#include <thread>

#include <QFile>
#include <gtest/gtest.h>

#include "LocalTeste.h"
#include "PastaTeste.h"
#include "TabelaLeituras.h"
#include "UntConfigIni.h"

namespace {

using namespace std::chrono_literals;

// Whole-number limits make the ±0.1 margins easy to see in the logged text; the IP ends in the
// sensor number, so log lines tell the sensors apart.
TRegistroSensor Sensor(int n, const QString& nome, double tMin, double tMax, double uMin, double uMax) {
    TRegistroSensor s;
    s.Sensor = n;
    s.NomeSensor = nome;
    s.TemperaturaMinima = tMin;
    s.TemperaturaMaxima = tMax;
    s.UmidadeMinima = uMin;
    s.UmidadeMaxima = uMax;
    s.IP = "127.0.0." + QString::number(n);
    s.Porta = 8204;
    s.Status = "S";
    return s;
}

class TabelaLeituras : public ::testing::Test {
  protected:
    // The constructor body runs after all members exist, so the folder is there when the log is
    // pointed at it.
    TabelaLeituras() {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }

    // Log lines without their time stamp ("dd/mm/yyyy hh:nn:ss:zzz ").
    QStringList Log() const {
        QStringList linhas;
        for (const QString& l : pasta.LerLinhas("LOGSERVER.txt")) {
            // 24 characters are the stamp "dd/mm/yyyy hh:nn:ss:zzz" plus its trailing space.
            linhas << l.mid(24);
        }
        return linhas;
    }

    // Three SENSOR rows (1, 2 and 4): tinQtdeSensor is 3, and teSensor holds an empty entry for n = 3.
    void CarregarUmDoisQuatro() {
        // The second name carries surrounding spaces, which the log shows trimmed as "Sala".
        QList<TRegistroSensor> teSensor = {Sensor(1, "Camara 1", 2, 8, 40, 80),
                                           Sensor(2, "  Sala  ", 18, 30, 1, 99), TRegistroSensor{}};
        tabela.Reconstruir(teSensor, 3);
    }

    TLinhaGrade LinhaGrade(int n) const {
        // Finds the row by Termometro rather than by position, with a long wait so a busy grid
        // does not fail the lookup.
        for (const TLinhaGrade& g : tabela.CopiarGrade(10s)) {
            if (g.Termometro == QString::number(n)) {
                return g;
            }
        }
        ADD_FAILURE() << "sem linha " << n;
        return {};
    }

    TPastaTeste pasta;
    TConfigIni log;
    TTabelaLeituras tabela{log};
};

TEST_F(TabelaLeituras, LinhasDeSensoresComFalta) {
    TLocalTeste local(TLocalTeste::PtBr());
    CarregarUmDoisQuatro();

    const QList<TLinhaLeitura> linhas = tabela.Copiar();
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].NomeSensor, "Camara 1");
    EXPECT_EQ(linhas[2].Termometro, "3");
    // A row with no sensor data takes its number as its name.
    EXPECT_EQ(linhas[2].NomeSensor, "3");
    // Row 3 has no sensor data: it repeats the limits of sensor 2.
    EXPECT_DOUBLE_EQ(linhas[2].TemperaturaMinima, 18);
    EXPECT_DOUBLE_EQ(linhas[2].TemperaturaMaximaSuperior, 30.1);
    EXPECT_DOUBLE_EQ(linhas[2].UmidadeMaxima, 99);
    EXPECT_DOUBLE_EQ(linhas[2].UmidadeMinimaInferior, 0.9);
    // Fresh rows hold 999999 shown as "Sem sensor", with both flags at "N".
    for (const TLinhaLeitura& l : linhas) {
        EXPECT_EQ(l.Temperatura, "999999");
        EXPECT_EQ(l.Umidade, "999999");
        EXPECT_EQ(l.TemperaturaMostrar, "Sem sensor");
        EXPECT_EQ(l.UmidadeMostrar, "Sem sensor");
        EXPECT_EQ(l.ForaFaixa, "N");
        EXPECT_EQ(l.ForaFaixaUmidade, "N");
    }
    const QList<TLinhaGrade> grade = tabela.CopiarGrade(10s);
    ASSERT_EQ(grade.size(), 3);
    EXPECT_EQ(grade[2].NomeSensor, "3");
    EXPECT_DOUBLE_EQ(grade[2].TemperaturaMaxima, 30);

    // One configuration line per row in row order, with limits in pt_BR decimals; the empty third
    // entry logs a blank IP and port and repeats sensor 2's limits; two lines then bracket the
    // creation of the auxiliary dataset.
    const QStringList esperado = {
        "Configurando nome do Sensor Camara 1 IP 127.0.0.1 Porta 8204 temperatura Minima 2 temperatura "
        "Máxima 8"
        " temperatura Minima Inferior 1,9 temperatura Minima Superior 2,1 temperatura Maxima Inferior 7,9"
        " temperatura Maxima Superior 8,1 umidade Minima 40 umidade Máxima 80 umidade Minima Inferior 39,9"
        " umidade Minima Superior 40,1 umidade Maxima Inferior 79,9 umidade Maxima Superior 80,1",
        "Configurando nome do Sensor Sala IP 127.0.0.2 Porta 8204 temperatura Minima 18 temperatura Máxima 30"
        " temperatura Minima Inferior 17,9 temperatura Minima Superior 18,1 temperatura Maxima Inferior 29,9"
        " temperatura Maxima Superior 30,1 umidade Minima 1 umidade Máxima 99 umidade Minima Inferior 0,9"
        " umidade Minima Superior 1,1 umidade Maxima Inferior 98,9 umidade Maxima Superior 99,1",
        "Configurando nome do Sensor 3 IP  Porta  temperatura Minima 18 temperatura Máxima 30"
        " temperatura Minima Inferior 17,9 temperatura Minima Superior 18,1 temperatura Maxima Inferior 29,9"
        " temperatura Maxima Superior 30,1 umidade Minima 1 umidade Máxima 99 umidade Minima Inferior 0,9"
        " umidade Minima Superior 1,1 umidade Maxima Inferior 98,9 umidade Maxima Superior 99,1",
        "Criando DataSet auxliar(teTemp) para Leitura temperaturas",
        "Finalizando criação DataSet auxliar(teTemp) para Leitura temperaturas",
    };
    EXPECT_EQ(Log(), esperado);
}

TEST_F(TabelaLeituras, PrimeiroSensorSemDadosTemLimitesZero) {
    TLocalTeste local(QLocale::c());
    // An empty first entry has no earlier sensor to copy from, so its limits are 0 and its margins
    // are ±0.1.
    tabela.Reconstruir({TRegistroSensor{}}, 1);
    const TLinhaLeitura l = tabela.Copiar().value(0);
    EXPECT_EQ(l.NomeSensor, "1");
    EXPECT_DOUBLE_EQ(l.TemperaturaMaxima, 0);
    EXPECT_DOUBLE_EQ(l.TemperaturaMaximaSuperior, 0.1);
    EXPECT_DOUBLE_EQ(l.TemperaturaMinimaInferior, -0.1);
}

TEST_F(TabelaLeituras, NomeCortadoEmVinteCaracteres) {
    // Names longer than 20 characters are cut to their first 20.
    tabela.Reconstruir({Sensor(1, "Camara de congelados numero um", 0, 1, 0, 1)}, 1);
    EXPECT_EQ(tabela.Copiar().value(0).NomeSensor, "Camara de congelados");
}

struct CasoLeitura {
    const char* nome;
    const char* sinal;
    bool semLeitorTemperatura;
    bool semLeitorUmidade;
    const char* temperatura;
    const char* temperaturaMostrar;
    const char* umidade;
    const char* umidadeMostrar;
};

TEST_F(TabelaLeituras, SentinelasDepoisDeCadaLeitura) {
    TLocalTeste local(TLocalTeste::PtBr());
    // The second argument decides what is stored: "A" gives 999997 shown as "Sem sensor", "B"
    // gives 999996 shown as "Não Monitorado", "+" and "-" take the read, and a missing reader flag
    // replaces that value with 999997 shown as "Falha no sensor".
    const CasoLeitura casos[] = {
        {"sem resposta", "A", false, false, "999997", "Sem sensor", "999997", "Sem sensor"},
        {"nao monitorado", "B", false, false, "999996", "Não Monitorado", "999996", "Não Monitorado"},
        {"falha da sonda", "+", true, true, "999997", "Falha no sensor", "999997", "Falha no sensor"},
        {"falha da umidade", "+", false, true, "+23,5", "+23,5", "999997", "Falha no sensor"},
        {"leitura valida", "-", false, false, "+23,5", "+23,5", "61,0", "61,0"},
    };
    CarregarUmDoisQuatro();
    for (const CasoLeitura& c : casos) {
        tabela.AtualizarLeitura(2, c.sinal, "+23,5", "61,0", c.semLeitorTemperatura, c.semLeitorUmidade);
        const TLinhaLeitura l = tabela.Copiar().value(1);
        EXPECT_EQ(l.Temperatura, QString::fromUtf8(c.temperatura)) << c.nome;
        EXPECT_EQ(l.TemperaturaMostrar, QString::fromUtf8(c.temperaturaMostrar)) << c.nome;
        EXPECT_EQ(l.Umidade, QString::fromUtf8(c.umidade)) << c.nome;
        EXPECT_EQ(l.UmidadeMostrar, QString::fromUtf8(c.umidadeMostrar)) << c.nome;
        // The grid row must match the table after each update, because the copy happens inside
        // AtualizarLeitura.
        const TLinhaGrade g = LinhaGrade(2);
        EXPECT_EQ(g.Temperatura, l.Temperatura) << c.nome;
        EXPECT_EQ(g.UmidadeMostrar, l.UmidadeMostrar) << c.nome;
        // Other rows are untouched.
        EXPECT_EQ(tabela.Copiar().value(0).Temperatura, "999999") << c.nome;
    }
}

// A byte of 0x80 or above in a digit decodes to "?": that value is the sensor's failure for this read,
// logged once, and the table keeps holding only numbers and sentinels.
TEST_F(TabelaLeituras, LeituraIlegivelViraFalhaDoSensor) {
    TLocalTeste local(TLocalTeste::PtBr());
    CarregarUmDoisQuatro();
    // Removed so that only the lines from the reads below are counted.
    QFile::remove(pasta.Arquivo("LOGSERVER.txt"));
    // Only the garbled humidity becomes 999997; the sound temperature is kept, and one log line
    // quotes both raw texts.
    tabela.AtualizarLeitura(2, "+", "+23,5", "6?,0", false, false);
    TLinhaLeitura l = tabela.Copiar().value(1);
    EXPECT_EQ(l.Temperatura, "+23,5");
    EXPECT_EQ(l.Umidade, "999997");
    EXPECT_EQ(l.UmidadeMostrar, "Falha no sensor");
    EXPECT_EQ(LinhaGrade(2).Umidade, "999997");
    EXPECT_EQ(Log(), QStringList{QStringLiteral("Leitura inválida no Sensor: 2 tratada como falha do sensor "
                                                "- Dados Temperatura: +23,5 - Dados Umidade: 6?,0")});

    // A control character from the device cannot break the log line.
    tabela.AtualizarLeitura(2, "+", "+2\r,5", "61,0", false, false);
    // The carriage return is logged as "?", so the entry stays on one line and Log() grows to
    // exactly two entries.
    l = tabela.Copiar().value(1);
    EXPECT_EQ(l.Temperatura, "999997");
    EXPECT_EQ(l.TemperaturaMostrar, "Falha no sensor");
    EXPECT_EQ(l.Umidade, "61,0");
    EXPECT_EQ(Log().size(), 2);
    EXPECT_TRUE(Log().last().endsWith("Dados Temperatura: +2?,5 - Dados Umidade: 61,0"));

    // A sound read afterwards is taken as it is, without a log line.
    tabela.AtualizarLeitura(2, "+", "+23,5", "61,0", false, false);
    // The earlier failure does not stick: a sound temperature replaces 999997 and adds no log
    // line.
    EXPECT_EQ(tabela.Copiar().value(1).Temperatura, "+23,5");
    EXPECT_EQ(Log().size(), 2);
}

TEST_F(TabelaLeituras, TemperaturaMostrarPeloNumeroDoSensor) {
    TLocalTeste local(TLocalTeste::PtBr());
    CarregarUmDoisQuatro();
    tabela.AtualizarLeitura(2, "-", "+23,5", "61,0", false, false);
    // Gives the display text by sensor number, and nothing for 0 or for numbers above the count
    // given to Reconstruir.
    EXPECT_EQ(tabela.TemperaturaMostrar(2), std::optional<QString>("+23,5"));
    EXPECT_EQ(tabela.TemperaturaMostrar(1), std::optional<QString>("Sem sensor"));
    EXPECT_EQ(tabela.TemperaturaMostrar(4), std::nullopt);  // tinQtdeSensor is 3
    EXPECT_EQ(tabela.TemperaturaMostrar(0), std::nullopt);
}

TEST_F(TabelaLeituras, RecargaVoltaASemLeitura) {
    CarregarUmDoisQuatro();
    tabela.AtualizarLeitura(1, "+", "+05.0", "50.0", false, false);
    // Reloading puts every row back in the no-read state, dropping the earlier read from both the
    // table and the grid.
    CarregarUmDoisQuatro();
    EXPECT_EQ(tabela.Copiar().value(0).Temperatura, "999999");
    EXPECT_EQ(LinhaGrade(1).TemperaturaMostrar, "Sem sensor");
}

TEST_F(TabelaLeituras, FlagsFicamNSemAtualizacao) {
    TLocalTeste local(QLocale::c());
    CarregarUmDoisQuatro();
    // 45 and 100 lie beyond sensor 2's 18–30 and 1–99, yet the read alone sets no flag.
    tabela.AtualizarLeitura(2, "+", "+45.0", "100.0", false, false);
    // Nothing but the dialer's flag update marks a row.
    for (const TLinhaLeitura& l : tabela.Copiar()) {
        EXPECT_EQ(l.ForaFaixa, "N");
        EXPECT_EQ(l.ForaFaixaUmidade, "N");
    }
    tabela.AtualizarFlags(true);
    EXPECT_EQ(tabela.Copiar().value(1).ForaFaixa, "S");
    EXPECT_EQ(tabela.Copiar().value(1).ForaFaixaUmidade, "S");
    // The flag reaches the grid with the sensor's next read.
    EXPECT_EQ(LinhaGrade(2).ForaFaixa, "N");
    tabela.AtualizarLeitura(2, "+", "+45.0", "100.0", false, false);
    EXPECT_EQ(LinhaGrade(2).ForaFaixa, "S");
}

TEST_F(TabelaLeituras, GravarFlagsIgnoraCopiaDeOutraCarga) {
    CarregarUmDoisQuatro();
    quint64 geracao = 0;
    // Copiar also reports the load generation the copy belongs to.
    QList<TLinhaLeitura> linhas = tabela.Copiar(&geracao);
    linhas[0].ForaFaixa = "S";
    linhas[2].ForaFaixaUmidade = "S";
    tabela.GravarFlags(linhas, geracao);
    EXPECT_EQ(tabela.Copiar().value(0).ForaFaixa, "S");
    EXPECT_EQ(tabela.Copiar().value(2).ForaFaixaUmidade, "S");

    linhas = tabela.Copiar(&geracao);
    // The reload makes the table's generation differ from the copy's, so GravarFlags drops the
    // stale copy and the flag stays "N".
    CarregarUmDoisQuatro();
    linhas[1].ForaFaixa = "S";
    tabela.GravarFlags(linhas, geracao);
    EXPECT_EQ(tabela.Copiar().value(1).ForaFaixa, "N");
}

TEST_F(TabelaLeituras, EscritorDesisteDaGradeOcupada) {
    CarregarUmDoisQuatro();
    // With a 50 ms limit, a writer that finds the grid taken gives up on the grid copy instead of
    // blocking.
    tabela.SetLimiteEscrita(50ms);
    ASSERT_TRUE(tabela.GradeOcupada().Ocupar(0ms));
    tabela.AtualizarLeitura(1, "+", "+05.0", "50.0", false, false);
    // The table has the read; the grid copy was skipped and the flag is still the holder's.
    EXPECT_EQ(tabela.Copiar().value(0).Temperatura, "+05.0");
    EXPECT_TRUE(tabela.GradeOcupada().Ocupada());
    tabela.GradeOcupada().Liberar();
    // Freeing the flag does not retry the skipped copy: the grid keeps the old value until the
    // next read.
    EXPECT_EQ(LinhaGrade(1).Temperatura, "999999");

    // The next write, with the grid free, copies the row and releases the flag again.
    tabela.AtualizarLeitura(1, "+", "+06.0", "50.0", false, false);
    EXPECT_EQ(LinhaGrade(1).Temperatura, "+06.0");
    EXPECT_FALSE(tabela.GradeOcupada().Ocupada());
}

TEST_F(TabelaLeituras, EscritorEsperaALiberacao) {
    CarregarUmDoisQuatro();
    ASSERT_TRUE(tabela.GradeOcupada().Ocupar(0ms));
    // Whether the writer starts before or after the release below, it must end up copying the row
    // rather than giving up.
    std::thread escritor([this] { tabela.AtualizarLeitura(1, "+", "+07.0", "50.0", false, false); });
    tabela.GradeOcupada().Liberar();
    escritor.join();
    EXPECT_EQ(LinhaGrade(1).Temperatura, "+07.0");
}

TEST_F(TabelaLeituras, LeitorFalhaComAGradeOcupada) {
    CarregarUmDoisQuatro();
    ASSERT_TRUE(tabela.GradeOcupada().Ocupar(0ms));
    try {
        // A reader that cannot take the grid within its limit throws rather than returning rows.
        tabela.CopiarGrade(50ms);
        FAIL() << "a cópia deveria falhar";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Não foi possivel ler dados da Temperatura");
    }
    EXPECT_TRUE(tabela.GradeOcupada().Ocupada());  // left as the holder had it
    tabela.GradeOcupada().Liberar();
    EXPECT_EQ(tabela.CopiarGrade(10s).size(), 3);
    EXPECT_FALSE(tabela.GradeOcupada().Ocupada());
}

TEST_F(TabelaLeituras, SensorForaDaTabelaRegistraErro) {
    CarregarUmDoisQuatro();
    // Sensor 4 is beyond the count of 3: no row is added and an error line is logged.
    tabela.AtualizarLeitura(4, "+", "+05.0", "50.0", false, false);
    EXPECT_EQ(tabela.Copiar().size(), 3);
    EXPECT_EQ(Log().last(), "Erro ao atualizar tabela teGridTemp no sensor: 4");
}

TEST_F(TabelaLeituras, LeitoresEEscritoresEmParalelo) {
    TLocalTeste local(QLocale::c());
    CarregarUmDoisQuatro();
    std::atomic<bool> parar{false};
    // Copies may see 2 or 3 rows, because the loop below switches between a two-sensor load and
    // the three-row one.
    std::thread leitor([&] {
        while (!parar) {
            const QList<TLinhaGrade> g = tabela.CopiarGrade(10s);
            ASSERT_TRUE(g.size() == 3 || g.size() == 2);
        }
    });
    // 300 rounds mix reads, both kinds of reload and flag updates; afterwards the grid flag must
    // have been released every time.
    for (int i = 0; i < 300; ++i) {
        tabela.AtualizarLeitura(1 + i % 3, "+", QString("+%1.0").arg(i % 50), "50.0", false, false);
        if (i % 100 == 0) {
            tabela.Reconstruir({Sensor(1, "a", 0, 1, 0, 1), Sensor(2, "b", 0, 1, 0, 1)}, 2);
        } else if (i % 100 == 50) {
            CarregarUmDoisQuatro();
        }
        tabela.AtualizarFlags(true);
    }
    parar = true;
    leitor.join();
    EXPECT_FALSE(tabela.GradeOcupada().Ocupada());
}

}  // namespace

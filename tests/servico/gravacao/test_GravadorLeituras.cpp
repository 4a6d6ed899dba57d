#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "Cp1252.h"
#include "GravadorLeituras.h"
#include "UntConfigIni.h"

namespace {

TLinhaLeitura Linha(const QString& sensor, const QString& temperatura, const QString& umidade) {
    TLinhaLeitura l;
    l.Termometro = sensor;
    l.Temperatura = temperatura;
    l.Umidade = umidade;
    l.TemperaturaMostrar = temperatura == "999997" ? "Falha no sensor" : temperatura;
    l.UmidadeMostrar = umidade == "999997" ? "Falha no sensor" : umidade;
    return l;
}

class GravadorLeituras : public testing::Test {
  protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
        parametros.tinQtAmostragem = 2;
        parametros.tboLogTempTxt = true;
        parametros.tstSalvaEm = pasta.Caminho() + "Temperatura/Temperatura.txt";
        parametros.tstSalvaEmUmidade = pasta.Caminho() + "Umidade/Umidade.txt";
        gravador.DefinirUltimaGravacao(kInicio);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QList<QSqlRecord> Linhas() {
        return banco.Consultar(
            "select DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE from TEMPERATURA_UMIDADE "
            "order by TERMOMETRO");
    }
    QStringList Log() const {
        QStringList linhas;
        for (const QString& l : pasta.LerLinhas("LOGSERVER.txt")) {
            linhas << l.mid(24);
        }
        return linhas;
    }

    const QDateTime kInicio{QDate(2019, 11, 5), QTime(10, 0, 0, 0)};
    TPastaTeste pasta;
    TConfigIni log;
    TConexaoBanco banco{"leituras", BancosTeste::CriarLeituras(pasta)};
    TGravadorLeituras gravador{banco, log};
    TParametrosServico parametros;
};

TEST_F(GravadorLeituras, GravaQuandoOIntervaloPassaSemMilissegundos) {
    const QList<TLinhaLeitura> tabela = {Linha("1", "23,5", "61,2"), Linha("2", "-4", "80")};
    gravador.MonitorarGravarTempUmidBanco(tabela, parametros, kInicio.addSecs(119));
    EXPECT_TRUE(Linhas().isEmpty());
    EXPECT_EQ(gravador.UltimaGravacao(), kInicio);

    const QDateTime agora = kInicio.addMSecs(125 * 1000 + 789);
    gravador.MonitorarGravarTempUmidBanco(tabela, parametros, agora);
    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].value("DTGRAVACAO").toDateTime(), kInicio.addSecs(125));
    EXPECT_EQ(linhas[0].value("DTGRAVACAO").toDateTime().time().msec(), 0);
    EXPECT_DOUBLE_EQ(linhas[0].value("TEMPERATURA").toDouble(), 23.5);
    EXPECT_DOUBLE_EQ(linhas[0].value("UMIDADE").toDouble(), 61.2);
    EXPECT_DOUBLE_EQ(linhas[1].value("TEMPERATURA").toDouble(), -4);
    EXPECT_EQ(gravador.UltimaGravacao(), agora);

    // The next recording is one interval after this one.
    gravador.MonitorarGravarTempUmidBanco(tabela, parametros, agora.addSecs(60));
    EXPECT_EQ(Linhas().size(), 2);
}

TEST_F(GravadorLeituras, SentinelasNoBancoNoLogENosArquivos) {
    const QList<TLinhaLeitura> tabela = {Linha("1", "23,5", "61"), Linha("2", "21,0", "999997"),
                                         Linha("3", "999996", "999996"), Linha("4", "999999", "999999")};
    const QDateTime agora(QDate(2019, 11, 5), QTime(8, 7, 6));
    gravador.GravarLeituras(tabela, parametros, agora);

    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].value("TERMOMETRO").toString(), "1");
    EXPECT_EQ(
        Log(),
        (QStringList{"Dado Invalido de Temperatura e Umidade no Sensor: 2 quando grava no banco de dados - "
                     "Dados Temperatura: 21,0 - Dados Umidade: Falha no sensor",
                     "Dado Invalido de Temperatura e Umidade no Sensor: 4 quando grava no banco de dados - "
                     "Dados Temperatura: 999999 - Dados Umidade: 999999"}));
    EXPECT_EQ(pasta.LerBytes("Temperatura/Temperatura-2019-11.txt"), "05/11/19;08:07:06;23,5;21,0;;;\r\n");
    EXPECT_EQ(pasta.LerBytes("Umidade/Umidade-2019-11.txt"), "05/11/19;08:07:06;61;;;;\r\n");

    gravador.GravarLeituras(tabela, parametros, agora.addSecs(120));  // within the month: appended
    EXPECT_EQ(pasta.LerLinhas("Temperatura/Temperatura-2019-11.txt").size(), 2);
}

// A value that is not a number (a garbled answer) leaves that sensor out, like a failure; the others are
// recorded once, and the step does not stop.
TEST_F(GravadorLeituras, ValorQueNaoEhNumeroFicaDeForaEOsOutrosEntram) {
    const QList<TLinhaLeitura> tabela = {Linha("1", "23,5", "61"), Linha("2", "2?,5", "60")};
    const QDateTime agora = kInicio.addSecs(180);
    gravador.MonitorarGravarTempUmidBanco(tabela, parametros, agora);
    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].value("TERMOMETRO").toString(), "1");
    EXPECT_EQ(Log(), QStringList{"Dado Invalido de Temperatura e Umidade no Sensor: 2 quando grava no banco "
                                 "de dados - Dados Temperatura: 2?,5 - Dados Umidade: 60"});
    EXPECT_EQ(gravador.UltimaGravacao(), agora);
}

// ServiceCreate may fail before it sets the last-recording moment: the recorder has one from the start,
// and a missing one makes the next cycle record instead of never.
TEST_F(GravadorLeituras, GravacaoRetomaAposCriacaoInterrompida) {
    const QDateTime antes = QDateTime::currentDateTime();
    TGravadorLeituras novo(banco, log);
    EXPECT_TRUE(novo.UltimaGravacao().isValid());
    EXPECT_GE(novo.UltimaGravacao(), antes);
    EXPECT_LE(novo.UltimaGravacao(), QDateTime::currentDateTime());
    // Due one interval after it was built.
    novo.MonitorarGravarTempUmidBanco({Linha("1", "23,5", "61")}, parametros, antes.addSecs(60));
    EXPECT_TRUE(Linhas().isEmpty());
    novo.MonitorarGravarTempUmidBanco({Linha("1", "23,5", "61")}, parametros, antes.addSecs(150));
    EXPECT_EQ(Linhas().size(), 1);

    novo.DefinirUltimaGravacao(QDateTime());
    novo.MonitorarGravarTempUmidBanco({Linha("1", "23,5", "61")}, parametros, antes.addSecs(155));
    EXPECT_EQ(Linhas().size(), 2);
}

// A service that starts again looks for its last recording in the database: only rows of its sensors
// within the last interval count, the latest of them; none means "due at the first cycle". Regression:
// the interval always counted from the start, so a service restarted more often than TEMPO never
// recorded.
TEST_F(GravadorLeituras, UltimaGravacaoNoBancoDentroDoIntervalo) {
    const QDateTime agora(QDate(2019, 11, 5), QTime(12, 0, 0));
    struct TLinhaBanco {
        const char* sensor;
        int segundosAntes;
    };
    const TLinhaBanco linhas[] = {{"1", 600}, {"1", 250}, {"2", 200}, {"3", 10}, {"1", -120}};
    for (const TLinhaBanco& l : linhas) {
        banco.Executar(
            "INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE) "
            "VALUES (:D, :T, 20, 50)",
            {{"D", agora.addSecs(-l.segundosAntes)}, {"T", QString::fromLatin1(l.sensor)}});
    }
    struct TCaso {
        const char* nome;
        QStringList sensores;
        int minutos;
        QDateTime esperado;
    };
    const TCaso casos[] = {
        {"a mais recente dos sensores pedidos", {"1", "2"}, 5, agora},  // sensor 1 has one in the future
        {"sem o sensor do relogio adiantado", {"2"}, 5, agora.addSecs(-200)},
        {"fora do intervalo nao conta", {"2"}, 3, QDateTime()},
        {"sensor de fora da lista nao conta", {"4"}, 60, QDateTime()},
        {"intervalo zero", {"2", "3"}, 0, QDateTime()},
        {"nenhum sensor", {}, 60, QDateTime()},
    };
    for (const TCaso& c : casos) {
        EXPECT_EQ(gravador.UltimaGravacaoNoBanco(c.sensores, agora, c.minutos), c.esperado) << c.nome;
    }
    // With the moment taken from the database, the next cycle records at once when none was found.
    gravador.DefinirUltimaGravacao(gravador.UltimaGravacaoNoBanco({"2"}, agora, 3));
    gravador.MonitorarGravarTempUmidBanco({Linha("2", "23,5", "61")}, parametros, agora.addSecs(4));
    EXPECT_EQ(Linhas().size(), 6);
}

TEST_F(GravadorLeituras, InsercaoQueFalhaEhRegistradaEAsOutrasEntram) {
    // TERMOMETRO holds two characters: "123" cannot be stored.
    const QList<TLinhaLeitura> tabela = {Linha("123", "23,5", "61"), Linha("2", "20", "55,5")};
    gravador.GravarLeituras(tabela, parametros, QDateTime(QDate(2019, 11, 5), QTime(8, 7, 6)));
    ASSERT_EQ(Linhas().size(), 1);
    const QString registro = Log().join('\n');
    EXPECT_TRUE(registro.startsWith(
        QStringLiteral("GravarTemperaturaDB - Insert - Parametros: Data Gravação: "
                       "05/11/2019 08:07:06 Sensor: 123 Temperatura: 23,5 Umidade: 61\n")))
        << registro.toStdString();
    EXPECT_GT(registro.size(), 120);  // the database's own message follows
}

TEST_F(GravadorLeituras, SemLogTempTxtNenhumArquivo) {
    parametros.tboLogTempTxt = false;
    gravador.GravarLeituras({Linha("1", "23,5", "61")}, parametros, kInicio);
    EXPECT_EQ(Linhas().size(), 1);
    EXPECT_FALSE(QDir(pasta.Arquivo("Temperatura")).exists());
    EXPECT_FALSE(QDir(pasta.Arquivo("Umidade")).exists());
}

TEST_F(GravadorLeituras, PastaQueNaoPodeSerCriadaSoRegistra) {
    parametros.tstSalvaEm = pasta.Caminho() + "a/b/Temperatura.txt";  // only one level is created
    gravador.GravarLeituras({Linha("1", "23,5", "61")}, parametros, kInicio);
    EXPECT_EQ(Log(), (QStringList{"Erro ao criar o diretorio " + pasta.Caminho() + "a/b",
                                  QStringLiteral("Erro Gravação no Arquivo de Temperatura ") +
                                      pasta.Caminho() + "a/b/Temperatura.txt"}));
    EXPECT_EQ(Linhas().size(), 1);
    EXPECT_TRUE(QFile::exists(pasta.Arquivo("Umidade/Umidade-2019-11.txt")));
}

// A monthly file that cannot be written is logged; the rows went in once, the moment moves on (no
// duplicate rows in the next cycles), the other file is still written and the step does not raise, so
// the cycle's alert steps run.
TEST_F(GravadorLeituras, ArquivoQueNaoPodeSerGravadoNaoDuplicaLinhas) {
    ASSERT_TRUE(
        QDir(pasta.Caminho()).mkpath("Temperatura/Temperatura-2019-11.txt"));  // a folder in its place
    const QList<TLinhaLeitura> tabela = {Linha("1", "23,5", "61")};
    const QDateTime agora = kInicio.addSecs(120);
    EXPECT_NO_THROW(gravador.MonitorarGravarTempUmidBanco(tabela, parametros, agora));
    EXPECT_EQ(Linhas().size(), 1);
    EXPECT_EQ(gravador.UltimaGravacao(), agora);
    ASSERT_EQ(Log().size(), 1);
    EXPECT_TRUE(Log()[0].startsWith(QStringLiteral("Erro Gravação no Arquivo de Temperatura ") +
                                    parametros.tstSalvaEm + " - "))
        << Log()[0].toStdString();
    EXPECT_EQ(pasta.LerLinhas("Umidade/Umidade-2019-11.txt").size(), 1);

    EXPECT_NO_THROW(gravador.MonitorarGravarTempUmidBanco(tabela, parametros, agora.addSecs(5)));
    EXPECT_EQ(Linhas().size(), 1);
}

TEST_F(GravadorLeituras, TabelaVaziaNaoMudaNada) {
    gravador.MonitorarGravarTempUmidBanco({}, parametros, kInicio.addSecs(600));
    EXPECT_EQ(gravador.UltimaGravacao(), kInicio);
    EXPECT_FALSE(QDir(pasta.Arquivo("Temperatura")).exists());
}

}  // namespace

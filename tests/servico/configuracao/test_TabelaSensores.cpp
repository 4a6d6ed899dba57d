/*
 * Checks the sensor table against a fresh configuration database. Covered are single-field writes
 * that create a row and then update it, column names matched in any case, refused values, inserts
 * from collected parameters or a field list, and the record parsed from a row's texts. Unknown
 * columns are logged and skipped. Bad values throw std::invalid_argument and write nothing.
 */
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "TabelaSensores.h"
#include "UntConfigIni.h"

namespace {

class TabelaSensores : public testing::Test {
  protected:
    // The log goes to the test folder so a test can count the lines of LOGSERVER.txt.
    void SetUp() override {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    TPastaTeste pasta;
    TConfigIni log;
    // The folder is declared first because the connection creates its file there, and the table
    // needs the connection.
    TConexaoBanco banco{"config", BancosTeste::CriarConfiguracao(pasta)};
    TTabelaSensores sensores{banco, log};
};

TEST_F(TabelaSensores, GravarCampoCriaALinhaEDepoisSoAtualiza) {
    // The first write for sensor 3 inserts the row and the next two update it. The comma in -2,5
    // is accepted and read back as -2.5.
    sensores.GravarArquivoConfiguracao2BD(3, "NomeSensor", QStringLiteral("Câmara fria"));
    sensores.GravarArquivoConfiguracao2BD(3, "temperaturaminima", "-2,5");
    sensores.GravarArquivoConfiguracao2BD(3, "Porta", "8204");
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "SENSOR"), 1);
    EXPECT_EQ(sensores.LerCampoSensor(3, "NOMESENSOR").trimmed(), QStringLiteral("Câmara fria"));
    EXPECT_EQ(sensores.LerCampoSensor(3, "NomeSensor").size(), 255);  // CHAR(255): padded, no more
    EXPECT_EQ(sensores.LerCampoSensor(3, "TemperaturaMinima"), "-2.5");
    EXPECT_EQ(sensores.LerCampoSensor(3, "PORTA"), "8204");
    // An unset column reads as empty text, not 0.
    EXPECT_EQ(sensores.LerCampoSensor(3, "UMIDADEMAXIMA"), "");
    // A sensor number with no row also reads as empty rather than throwing.
    EXPECT_EQ(sensores.LerCampoSensor(4, "PORTA"), "");  // no such row
    EXPECT_EQ(sensores.QuantidadeSensores(), 1);
}

TEST_F(TabelaSensores, ColunaQueNaoExisteEhRegistradaEIgnorada) {
    // Each text holding a column name inside more text, and the unknown COR, is logged and
    // skipped, leaving the row as it was.
    sensores.GravarArquivoConfiguracao2BD(1, "NomeSensor", "Sala");
    for (const char* coluna : {"PORTA = 0, NOMESENSOR", "NOMESENSOR; DELETE FROM SENSOR", "COR"}) {
        sensores.GravarArquivoConfiguracao2BD(1, coluna, "x");
    }
    EXPECT_EQ(sensores.LerCampoSensor(1, "NomeSensor").trimmed(), "Sala");
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "SENSOR"), 1);
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    // Three bad names give exactly three log lines, so the valid write logged nothing.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].contains("coluna inexistente na tabela SENSOR ignorada: PORTA = 0, NOMESENSOR"))
        << linhas[0].toStdString();
}

TEST_F(TabelaSensores, ValorRecusadoNaoDeixaLinhaVazia) {
    // Neither the non-numeric Porta nor a 256-character IP creates the row that a first write for
    // sensor 2 would insert.
    EXPECT_THROW(sensores.GravarArquivoConfiguracao2BD(2, "Porta", "oito"), std::invalid_argument);
    EXPECT_THROW(sensores.GravarArquivoConfiguracao2BD(2, "IP", QString(256, '1')), std::invalid_argument);
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "SENSOR"), 0);
}

TEST_F(TabelaSensores, InclusaoComParametrosEListaCarregada) {
    // Parameters are collected field by field, and InsereSensor with no arguments writes them as
    // one row. An unknown name throws at once instead of being logged.
    sensores.SetarParametroSensor("SENSOR", "1");
    sensores.SetarParametroSensor("NOMESENSOR", "Estoque");
    sensores.SetarParametroSensor("TEMPERATURAMINIMA", "2.5");
    sensores.SetarParametroSensor("STATUS", "N");
    sensores.InsereSensor();
    EXPECT_THROW(sensores.SetarParametroSensor("COR", "azul"), std::invalid_argument);
    // The list form takes QVariants, so an integer and a comma decimal both work. Fields left out
    // stay empty.
    sensores.InsereSensor(
        {{"SENSOR", 2}, {"NOMESENSOR", "Sala"}, {"UMIDADEMAXIMA", "80,5"}, {"PORTA", 8204}});

    sensores.AbrirLista();
    const QList<TRegistroSensor> lista = sensores.ListaSensor();
    ASSERT_EQ(lista.size(), 2);
    // The test does not rely on the list's order, so each sensor is picked by its number.
    const TRegistroSensor& s1 = lista[0].Sensor == 1 ? lista[0] : lista[1];
    const TRegistroSensor& s2 = lista[0].Sensor == 1 ? lista[1] : lista[0];
    EXPECT_EQ(s1.NomeSensor.trimmed(), "Estoque");
    EXPECT_DOUBLE_EQ(s1.TemperaturaMinima, 2.5);
    EXPECT_EQ(s1.Status, "N");
    EXPECT_DOUBLE_EQ(s2.UmidadeMaxima, 80.5);
    EXPECT_EQ(s2.Porta, 8204);
    EXPECT_EQ(s2.Status, "");

    // Given a number, only that sensor is removed. Without one, the remaining sensor goes too.
    sensores.ApagarSessaoSensorDB(1);
    EXPECT_EQ(sensores.QuantidadeSensores(), 1);
    sensores.ApagarSessaoSensorDB();
    EXPECT_EQ(sensores.QuantidadeSensores(), 0);
}

}  // namespace

// The record of a SENSOR row reads its limits with the separator normalised, in any locale, and refuses a
// limit that is not a number (the list of GetListaSensor used to read "12,5" as 0 and garbage as 0).
TEST(RegistroSensor, LimitesLidosComOSeparadorNormalizado) {
    // Each case sets the default locale, builds a row's texts, and expects either the parsed limit
    // or a throw.
    struct Caso {
        QLocale local;
        const char* texto;
        bool valido;
        double valor;
    };
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    // Comma or dot is accepted under either locale, and an empty limit reads as 0. Letters or a
    // thousands group throw.
    const Caso casos[] = {{ptBr, "12,5", true, 12.5},         {ptBr, "12.5", true, 12.5},
                          {QLocale::c(), "12,5", true, 12.5}, {QLocale::c(), "-3.25", true, -3.25},
                          {QLocale::c(), "", true, 0},        {ptBr, "x", false, 0},
                          {QLocale::c(), "1,234.5", false, 0}};
    // The default locale is saved and restored because setDefault changes it for the whole test
    // process.
    const QLocale anterior;
    for (const Caso& c : casos) {
        QLocale::setDefault(c.local);
        const QHash<QString, QString> campos{
            {"SENSOR", "3"}, {"TEMPERATURAMINIMA", c.texto}, {"TESTAR", "SIM"}};
        if (c.valido) {
            const TRegistroSensor r = TTabelaSensores::Registro(campos);
            EXPECT_DOUBLE_EQ(r.TemperaturaMinima, c.valor) << c.texto;
            EXPECT_EQ(r.Sensor, 3);
            EXPECT_EQ(r.Testar, "SIM");  // the table's text, whole
        } else {
            EXPECT_THROW(TTabelaSensores::Registro(campos), std::invalid_argument) << c.texto;
        }
    }
    QLocale::setDefault(anterior);
}

/*
 * Checks the import of an ini file into the configuration database when CarregarConfiguracao runs.
 * The import replaces what the database held. On success the ini is gone and a .bkp exists. On
 * failure the load throws and logs the section and key where it stopped. The failed load keeps
 * what earlier sections wrote and leaves the ini in place. TEtapasVazias does nothing in each
 * follow-up step, so only the import and the stored values are checked.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConfiguracaoServico.h"
#include "Cp1252.h"
#include "EtapasCarga.h"
#include "UntConfigIni.h"

namespace {

class TEtapasVazias : public IEtapasCarga {
  public:
    void RelerProvedoresSms() override {}
    void AplicarAjustesSms(const TParametrosServico&) override {}
    void LigarTimerDiscador(bool) override {}
    void AplicarAjustesEmail(const TParametrosServico&) override {}
    void ZerarContadoresSmtp() override {}
    void ReiniciarAlertas() override {}
    void ReconstruirTabelaLeituras(const QList<TRegistroSensor>&, int) override {}
    void ZerarContadoresDiscador() override {}
    void AplicarAjustesServidorWeb(const TParametrosServico&) override {}
};

class ImportadorIni : public testing::Test {
  protected:
    void SetUp() override {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    // Encodes the text as CP-1252, so accented letters reach the importer as single bytes.
    void GravarIni(const QString& texto) { pasta.Gravar("Termometro.ini", Cp1252::Codificar(texto)); }
    // The importer's log lands in the test folder; it is joined into one text so contains checks
    // see every line.
    QString Log() const { return pasta.LerLinhas("LOGSERVER.txt").join('\n'); }

    TPastaTeste pasta;
    TConfigIni log;
    TConexaoBanco bancoConfiguracao{"config", BancosTeste::CriarConfiguracao(pasta)};
    TConexaoBanco bancoLeituras{"leituras", BancosTeste::CriarLeituras(pasta)};
    // The service takes the log, both connections and the folder where it looks for the ini, so
    // those members must be declared before it.
    TConfiguracaoServico configuracao{log, bancoConfiguracao, bancoLeituras, pasta.Caminho()};
    TEtapasVazias etapas;
};

TEST_F(ImportadorIni, ImportaChavesSensorContasEMensagemEDeixaSoOBkp) {
    // What was in the database before is replaced by the file.
    bancoConfiguracao.Executar("Insert into LISTAEMAIL values(:c, :p)", {{"c", "antiga"}, {"p", "velho@x"}});
    // The sensor minimum uses a comma as its separator, and both addresses sit under the same
    // section.
    GravarIni(
        QStringLiteral("[INICIALIZAR]\r\nTEMPO=3\r\nNOTIFICAREMAIL=SIM\r\nINICILIZAR=0\r\n"
                       "[SENSOR1]\r\nNomeSensor=Câmara 1\r\nTemperaturaMinima=-2,5\r\nPorta=8204\r\n"
                       "[Conta]\r\nA=primeiro@exemplo\r\nB=segundo@exemplo\r\n"
                       "[MENSAGEMEMAIL]\r\nL1=Atenção\r\nL2=Verifique\r\n"));
    configuracao.CarregarConfiguracao(etapas);

    EXPECT_EQ(configuracao.LerArquivoConfiguracaoStringBD("TEMPO"), "3");
    // The stored TEMPO also reaches the parsed parameters as tinQtAmostragem.
    EXPECT_EQ(configuracao.Parametros().tinQtAmostragem, 3);
    // Message lines are stored joined, each followed by #. Parametros splits them back into a
    // list.
    EXPECT_EQ(configuracao.LerArquivoConfiguracaoStringBD("MENSAGEMEMAIL"),
              QStringLiteral("Atenção#Verifique#"));
    EXPECT_EQ(configuracao.Parametros().ttyMsgEmailPad,
              (QStringList{QStringLiteral("Atenção"), "Verifique"}));
    ASSERT_EQ(configuracao.teSensor().size(), 1);
    EXPECT_EQ(configuracao.teSensor().first().NomeSensor.trimmed(), QStringLiteral("Câmara 1"));
    EXPECT_DOUBLE_EQ(configuracao.teSensor().first().TemperaturaMinima, -2.5);
    EXPECT_EQ(configuracao.teSensor().first().Porta, 8204);
    // The old row is gone. The [Conta] section becomes one account named after the section,
    // keeping only the last address.
    const QList<TContaEmail> contas = configuracao.teEmailsLista();
    ASSERT_EQ(contas.size(), 1);
    EXPECT_EQ(contas.first().NomeConta, "Conta");
    EXPECT_EQ(contas.first().dsPara, "segundo@exemplo");

    EXPECT_FALSE(QFile::exists(pasta.Arquivo("Termometro.ini")));
    EXPECT_TRUE(QFile::exists(pasta.Arquivo("Termometro.bkp")));
}

// A file copied from the old system may carry any letter case in its name.
TEST_F(ImportadorIni, ArquivoComOutraCaixaNoNomeEhImportado) {
    for (const QString nome : {"termometro.ini", "TERMOMETRO.INI", "TermoMetro.Ini"}) {
        SCOPED_TRACE(nome.toStdString());
        // Each pass removes the backup so it must make its own. The end of the loop sets TEMPO
        // back to 1, so the 7 read each time comes from that pass's file.
        QFile::remove(pasta.Arquivo("Termometro.bkp"));
        pasta.Gravar(nome, "[INICIALIZAR]\r\nTEMPO=7\r\nINICILIZAR=0\r\n");
        configuracao.CarregarConfiguracao(etapas);
        EXPECT_EQ(configuracao.LerArquivoConfiguracaoStringBD("TEMPO"), "7");
        // The file under its own casing is removed, and the backup is always written under the one
        // fixed name.
        EXPECT_FALSE(QFile::exists(pasta.Arquivo(nome)));
        EXPECT_TRUE(QFile::exists(pasta.Arquivo("Termometro.bkp")));
        configuracao.GravarArquivoConfiguracaoStringBD("TEMPO", "1");
    }
}

TEST_F(ImportadorIni, ColunaEstranhaEhRecusadaORestoEntra) {
    // A value shaped like SQL must be stored as plain text.
    const QString citacao = "x'); DELETE FROM SENSOR; --";
    // The key holding SQL and the unknown Cor are logged and skipped, while NomeSensor and
    // Resultado are written.
    GravarIni("[SENSOR1]\r\nNomeSensor=Sala\r\nIP; DELETE FROM SENSOR=10.0.0.1\r\nCor=azul\r\nResultado=" +
              citacao + "\r\n");
    configuracao.CarregarConfiguracao(etapas);
    EXPECT_EQ(configuracao.LerCampoSensor(1, "NomeSensor").trimmed(), "Sala");
    EXPECT_EQ(configuracao.LerCampoSensor(1, "IP"), "192.168.1.100");  // the default, not the file's text
    EXPECT_EQ(configuracao.LerCampoSensor(1, "RESULTADO"), citacao);   // a value stays a value
    EXPECT_TRUE(Log().contains("coluna inexistente na tabela SENSOR ignorada: Cor")) << Log().toStdString();
    EXPECT_TRUE(Log().contains("coluna inexistente na tabela SENSOR ignorada: IP; DELETE FROM SENSOR"));
    // Skipped keys are not a failure: the import completes and leaves the backup.
    EXPECT_TRUE(QFile::exists(pasta.Arquivo("Termometro.bkp")));
}

// Each case holds a test name, the ini text and where the log must say the import stopped.
struct CasoFalha {
    const char* nome;
    QString ini;
    QString onde;  // what the log line says about where the import stopped
};

void PrintTo(const CasoFalha& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ImportadorIniFalha : public ImportadorIni, public testing::WithParamInterface<CasoFalha> {};

// A failure must throw out of CarregarConfiguracao, keep the ini and leave no backup.
TEST_P(ImportadorIniFalha, ParaRegistraOndeEMantemOArquivo) {
    GravarIni(GetParam().ini);
    EXPECT_ANY_THROW(configuracao.CarregarConfiguracao(etapas));
    EXPECT_TRUE(Log().contains("interrompida na seção " + GetParam().onde)) << Log().toStdString();
    EXPECT_TRUE(QFile::exists(pasta.Arquivo("Termometro.ini")));
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("Termometro.bkp")));
    // The sections before the failure are in; the ones after are not.
    EXPECT_EQ(configuracao.LerArquivoConfiguracaoStringBD("TEMPO"), "3");
    // DEPOIS sits after the failing section, and a key never written reads as empty.
    EXPECT_EQ(configuracao.LerArquivoConfiguracaoStringBD("DEPOIS"), "");
}

// The three cases fail on a SENSOR section with no number, an IP of 300 characters, and a Porta
// that is not an integer. The last two also name the key.
INSTANTIATE_TEST_SUITE_P(
    Casos, ImportadorIniFalha,
    testing::Values(CasoFalha{"secaoSemNumero",
                              "[INICIALIZAR]\r\nTEMPO=3\r\n[SENSOR]\r\nNomeSensor=A\r\n[X]\r\nDEPOIS=1\r\n",
                              "[SENSOR]"},
                    CasoFalha{"valorLongoDemais",
                              "[INICIALIZAR]\r\nTEMPO=3\r\n[SENSOR2]\r\nNomeSensor=A\r\nIP=" +
                                  QString(300, '9') + "\r\n[INICIALIZAR2]\r\nDEPOIS=1\r\n",
                              "[SENSOR2], chave IP"},
                    CasoFalha{"numeroInvalido", "[INICIALIZAR]\r\nTEMPO=3\r\n[SENSOR1]\r\nPorta=oito\r\n",
                              "[SENSOR1], chave Porta"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

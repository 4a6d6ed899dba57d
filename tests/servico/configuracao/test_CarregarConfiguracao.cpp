/*
 * Tests TConfiguracaoServico::CarregarConfiguracao. The load connects to the configuration and
 * readings databases, adds missing tables and columns, fills keys with defaults, reads the sensors
 * and builds TParametrosServico, calling the IEtapasCarga steps of the other subsystems along the
 * way. TEtapasNoLog writes each step into the same LOGSERVER.txt as the service's own messages, so
 * one list of log lines shows both the order of steps and the text. Fixtures create fresh
 * databases, hand-made old schemas or none at all. The parameterised cases write one key, reload,
 * and check the parameter, the stored value or the exception that stops the load.
 */
#include <functional>

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConfiguracaoServico.h"
#include "EsquemaBanco.h"
#include "EtapasCarga.h"
#include "PadroesConfiguracao.h"
#include "UntConfigIni.h"

namespace {

// The other subsystems' steps of a load, written into the same log so their order shows among the lines.
class TEtapasNoLog : public IEtapasCarga {
  public:
    // Holds only a reference; the fixture declares log before etapas, so the log outlives the
    // steps.
    explicit TEtapasNoLog(TConfigIni& log) : m_log(log) {}
    void RelerProvedoresSms() override { Etapa("RelerProvedoresSms"); }
    // Logs the SMS flag, provider code and URL separated by spaces. QString::arg gets the bool as
    // an integer, so with both strings empty the line is "AplicarAjustesSms 0" followed by two
    // spaces.
    void AplicarAjustesSms(const TParametrosServico& p) override {
        Etapa(QString("AplicarAjustesSms %1 %2 %3")
                  .arg(p.tboNotificarSms)
                  .arg(p.tstSmsCodProvedor, p.tstURLSMS));
    }
    void LigarTimerDiscador(bool ligado) override { Etapa(QString("LigarTimerDiscador %1").arg(ligado)); }
    void AplicarAjustesEmail(const TParametrosServico& p) override {
        Etapa(QString("AplicarAjustesEmail %1 %2").arg(p.tstSMTPSERVER, p.tstPORTASMTP));
    }
    void ZerarContadoresSmtp() override { Etapa("ZerarContadoresSmtp"); }
    void ReiniciarAlertas() override { Etapa("ReiniciarAlertas"); }
    // Keeps the sensor list for later checks. The logged number is tinQtdeSensor, which can differ
    // from the list size: SensoresCarregadosPeloProprioNumero gets 4 against three entries.
    void ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) override {
        sensores = teSensor;
        Etapa(QString("ReconstruirTabelaLeituras %1").arg(tinQtdeSensor));
    }
    void ZerarContadoresDiscador() override { Etapa("ZerarContadoresDiscador"); }
    void AplicarAjustesServidorWeb(const TParametrosServico& p) override {
        Etapa(QString("AplicarAjustesServidorWeb %1 %2").arg(p.tboWebServer).arg(p.tinPortaWeb));
    }
    QList<TRegistroSensor> sensores;

  private:
    // The "ETAPA " prefix tells these lines apart from the service's own messages in the same
    // file.
    void Etapa(const QString& texto) { m_log.GravarLog("ETAPA " + texto); }
    TConfigIni& m_log;
};

// The connections and the service are unique_ptrs so each test can choose new, old-format or
// absent databases before Montar builds the service.
class CarregarConfiguracao : public testing::Test {
  protected:
    void SetUp() override {
        // Points the log at the test folder, where Linhas later reads LOGSERVER.txt.
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    // Creates fresh config.gdb and Termometro.gdb in the folder, then builds the service over
    // them.
    void CriarBancosNovos() {
        bancoConfiguracao = std::make_unique<TConexaoBanco>("config", BancosTeste::CriarConfiguracao(pasta));
        bancoLeituras = std::make_unique<TConexaoBanco>("leituras", BancosTeste::CriarLeituras(pasta));
        Montar();
    }
    // Needs both connections set first. The folder passed here is the base path behind SALVAREM,
    // wwwroot and Termometro.ini in the checks.
    void Montar() {
        configuracao =
            std::make_unique<TConfiguracaoServico>(log, *bancoConfiguracao, *bancoLeituras, pasta.Caminho());
    }
    // The log lines without their time stamps.
    QStringList Linhas() const {
        QStringList linhas;
        for (const QString& l : pasta.LerLinhas("LOGSERVER.txt")) {
            linhas << l.mid(24);
        }
        return linhas;
    }

    TPastaTeste pasta;
    TConfigIni log;
    TEtapasNoLog etapas{log};
    std::unique_ptr<TConexaoBanco> bancoConfiguracao;
    std::unique_ptr<TConexaoBanco> bancoLeituras;
    std::unique_ptr<TConfiguracaoServico> configuracao;
};

// A first load on empty databases must store every default, create sensor 1 and build the
// parameters from those defaults.
TEST_F(CarregarConfiguracao, BancoNovoRecebeTodosOsPadroesEOSensor1) {
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);

    // QUANTIDADE is skipped here and checked below as "1", the number of sensors this load
    // creates.
    for (const TPadraoChave& p : PadroesConfiguracao::Chaves()) {
        if (p.chave != "QUANTIDADE") {
            EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD(p.chave), p.padrao)
                << p.chave.toStdString();
        }
    }
    // The load leaves INICILIZAR at "0". The two file paths are built from the base folder.
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("INICILIZAR"), "0");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("QUANTIDADE"), "1");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("SALVAREM"),
              pasta.Caminho() + "Temperatura/Temperatura.txt");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("SALVAREMUMIDADE"),
              pasta.Caminho() + "Umidade/Umidade.txt");

    // Every key is in the table itself: the defaults plus INICILIZAR, SALVAREM and SALVAREMUMIDADE.
    EXPECT_EQ(BancosTeste::ContarLinhas(*bancoConfiguracao, "CONFIGSISTEMA"),
              PadroesConfiguracao::Chaves().size() + 3);

    // A new database gets exactly one sensor row, number 1, with the values below.
    ASSERT_EQ(etapas.sensores.size(), 1);
    const TRegistroSensor s = etapas.sensores.first();
    EXPECT_EQ(s.Sensor, 1);
    EXPECT_EQ(s.NomeSensor.trimmed(), "1");
    EXPECT_DOUBLE_EQ(s.TemperaturaMinima, 18);
    EXPECT_DOUBLE_EQ(s.TemperaturaMaxima, 30);
    EXPECT_DOUBLE_EQ(s.UmidadeMinima, 1);
    EXPECT_DOUBLE_EQ(s.UmidadeMaxima, 99);
    EXPECT_EQ(s.IP, "192.168.1.100");
    EXPECT_EQ(s.Porta, 8204);
    EXPECT_EQ(s.Status, "S");
    EXPECT_EQ(configuracao->ListaSensor().size(), 1);  // the list handed to clients shows it too

    // A TConfigIni with no path set serves the schema probes, so they do not go through the
    // fixture's log.
    TConfigIni semLog;
    TEsquemaBanco esquemaConfiguracao(*bancoConfiguracao, semLog);
    EXPECT_TRUE(esquemaConfiguracao.CampoExiste("LISTASMS", "NRDDD"));
    TEsquemaBanco esquemaLeituras(*bancoLeituras, semLog);
    EXPECT_TRUE(esquemaLeituras.TabelaExiste("EVENTO"));
    EXPECT_TRUE(esquemaLeituras.TabelaExiste("TEMP_UMIDADEGRID"));

    // ttyMsgEmailPad built from an empty message is a list of one empty string, not an empty list.
    // tstPastaWeb is the base folder plus wwwroot.
    const TParametrosServico p = configuracao->Parametros();
    EXPECT_EQ(p.tinQtdeSensor, 1);
    EXPECT_EQ(p.tinQtAmostragem, 2);
    EXPECT_TRUE(p.tboLogEvento);
    EXPECT_FALSE(p.tboLogTempTxt);
    EXPECT_EQ(p.tinRenviarEmail, 2);
    EXPECT_EQ(p.tinRenviarSMS, 2);
    EXPECT_EQ(p.tinPortaWeb, 8080);
    EXPECT_EQ(p.tstPortaModuloRemoto, "8206");
    EXPECT_EQ(p.ttyMsgEmailPad, QStringList{""});
    EXPECT_EQ(p.tstPastaWeb, pasta.Caminho() + "wwwroot");
}

// The full log of a first load in order. The configuration connection and its four table opens
// come before RelerProvedoresSms. The readings database and the defaults follow, then the delivery
// steps, and the web server step comes last. ReiniciarAlertas runs three times in one load.
TEST_F(CarregarConfiguracao, LinhasDoLogEEtapasNaOrdem) {
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);
    const QString config = pasta.Arquivo("config.gdb");
    const QString leituras = pasta.Arquivo("Termometro.gdb");
    // With e-mail and SMS off, "Lendo configuração de email" and "Lendo configuração de Sms" are
    // followed by no detail lines. AplicarAjustesEmail with an empty server and port ends in two
    // spaces.
    const QStringList esperadas = {
        "Setando nome do arquivo de configuração para " + pasta.Arquivo("Termometro.ini"),
        "Conectando ao banco de dados: " + config,
        "Conectado ao banco de dados: " + config,
        "Abre Tabela de configuração-CONFIGSISTEMA.. ",
        "Abre Tabela de configuração-LISTAEMAIL.. ",
        "Abre Tabela de configuração-SENSOR.. ",
        "Abre Tabela de configuração-LISTASMS.. ",
        "ETAPA RelerProvedoresSms",
        "Conectando ao banco de dados: " + leituras,
        "Conectado ao banco de dados: " + leituras,
        "Inicilizando Parametros padrões do Sistema",
        "ETAPA AplicarAjustesSms 0  ",
        "ETAPA LigarTimerDiscador 0",
        "ETAPA AplicarAjustesEmail  ",
        "ETAPA ZerarContadoresSmtp",
        "ETAPA ReiniciarAlertas",
        "ETAPA ReiniciarAlertas",
        "ETAPA ReconstruirTabelaLeituras 1",
        "Lendo configuração de email",
        "ETAPA ReiniciarAlertas",
        "ETAPA ZerarContadoresDiscador",
        "Lendo configuração de Sms",
        "ETAPA AplicarAjustesServidorWeb 0 8080",
    };
    EXPECT_EQ(Linhas(), esperadas);
    // The load also sets the ini file name to Termometro.ini in the base folder.
    EXPECT_EQ(log.NomeArquivoIni(), pasta.Arquivo("Termometro.ini"));
}

// Turns e-mail and SMS on over a loaded configuration, then reloads to check the detail lines each
// one writes.
TEST_F(CarregarConfiguracao, EmailESmsLigadosEscrevemSuasLinhas) {
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);
    for (const auto& [k, v] : QList<QPair<QString, QString>>{{"NOTIFICAREMAIL", "SIM"},
                                                             {"AUTSERVIDOREMAIL", "SIM"},
                                                             {"AUTSSL", "SMTP com TLS"},
                                                             {"SMTPSERVER", "smtp.exemplo"},
                                                             {"SMTPPORTA", "587"},
                                                             {"EMAILDEPAD", "alarme@exemplo"},
                                                             {"EMAILDEPADUSUARIO", "alarme"},
                                                             {"EMAILDEPADSENHA", "segredo"},
                                                             {"NOTIFICARSMS", "SIM"},
                                                             {"SMSURL", "https://sms.exemplo"}}) {
        configuracao->GravarArquivoConfiguracaoStringBD(k, v);
    }
    // Removing the log keeps only the second load's lines.
    QFile::remove(pasta.Arquivo("LOGSERVER.txt"));
    configuracao->CarregarConfiguracao(etapas);
    const QStringList linhas = Linhas();
    // ASSERT_GE stops the test if the line is missing, since mid with -1 would compare unrelated
    // lines.
    const qsizetype inicio = linhas.indexOf("Envio de email ativado");
    ASSERT_GE(inicio, 0);
    // The eight e-mail lines follow in this order. They end at the user name; no password line
    // follows.
    EXPECT_EQ(linhas.mid(inicio, 8),
              (QStringList{"Envio de email ativado", QStringLiteral("Autenticação de email ativada"),
                           QStringLiteral("Autenticação SSL:SMTP com TLS"), "Tipo Servidor email:Normal",
                           "Smtp Server:smtp.exemplo", "Porta Smtp:587", "EmailPad:alarme@exemplo",
                           "Usuario email:alarme"}));
    const qsizetype sms = linhas.indexOf(QStringLiteral("Lendo configuração de Sms"));
    EXPECT_EQ(linhas.mid(sms + 1, 2),
              (QStringList{"Envio de sms ativado", "Url do Servidor:https://sms.exemplo"}));
    // Checked on the raw file bytes, so the password appears nowhere in the log, stamps included.
    EXPECT_FALSE(pasta.LerBytes("LOGSERVER.txt").contains("segredo"));
    // Flag 1, an empty provider code (hence two spaces) and the URL.
    EXPECT_TRUE(linhas.contains("ETAPA AplicarAjustesSms 1  https://sms.exemplo"));
    EXPECT_TRUE(linhas.contains("ETAPA AplicarAjustesEmail smtp.exemplo 587"));
    const TParametrosServico p = configuracao->Parametros();
    // "SMTP com TLS" becomes tinSSLMode 2. The password reaches the parameters even though it is
    // kept out of the log.
    EXPECT_EQ(p.tinSSLMode, 2);
    EXPECT_EQ(p.tstSenhaEMAILPAD, "segredo");
}

// Old-format databases: SENSOR has no STATUS, LISTASMS is missing, and the readings database has
// no EVENTO. The first load must bring them up to date, and the second must change neither table
// format versions nor key/value pairs.
TEST_F(CarregarConfiguracao, BancoAntigoAtualizadoUmaVezSegundaCargaNaoMuda) {
    bancoConfiguracao = std::make_unique<TConexaoBanco>(
        "config",
        BancosTeste::Criar(pasta, "config.gdb",
                           {"CREATE TABLE SENSOR (SENSOR INTEGER NOT NULL, NOMESENSOR CHAR(255), "
                            "TEMPERATURAMINIMA NUMERIC(15,2), TEMPERATURAMAXIMA NUMERIC(15,2), "
                            "UMIDADEMINIMA NUMERIC(15,2), UMIDADEMAXIMA NUMERIC(15,2), IP VARCHAR(255), "
                            "PORTA INTEGER, TESTAR VARCHAR(255), RESULTADO VARCHAR(255))",
                            "CREATE TABLE CONFIGSISTEMA (DSCHAVE VARCHAR(200) NOT NULL, CDVALOR BLOB "
                            "SUB_TYPE TEXT)",
                            "CREATE TABLE LISTAEMAIL (CONTA VARCHAR(255), PARA VARCHAR(255))"}));
    // The readings database starts with only TEMPERATURA_UMIDADE.
    bancoLeituras = std::make_unique<TConexaoBanco>(
        "leituras",
        BancosTeste::Criar(pasta, "Termometro.gdb",
                           {"CREATE TABLE TEMPERATURA_UMIDADE (DTGRAVACAO TIMESTAMP, TERMOMETRO "
                            "VARCHAR(2), TEMPERATURA DOUBLE PRECISION, UMIDADE DOUBLE PRECISION)"}));
    // Two sensors with only number, name and minimum temperature set; every other column stays
    // null.
    for (int n : {1, 2}) {
        bancoConfiguracao->Executar(
            "INSERT INTO SENSOR (SENSOR, NOMESENSOR, TEMPERATURAMINIMA) VALUES (:S, :N, :T)",
            {{"S", n}, {"N", QString("Sala %1").arg(n)}, {"T", 2.5}});
    }
    // INICILIZAR "0" keeps the sensor-1 defaults from being applied, which the empty IP below
    // confirms.
    bancoConfiguracao->Executar("INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES ('INICILIZAR', '0')");
    Montar();
    configuracao->CarregarConfiguracao(etapas);

    TConfigIni semLog;
    TEsquemaBanco esquema(*bancoConfiguracao, semLog);
    // LISTASMS did not exist before this load; it must now have these columns.
    for (const char* coluna : {"CONTA", "TELEFONE1", "NRDDD"}) {
        EXPECT_TRUE(esquema.CampoExiste("LISTASMS", coluna)) << coluna;
    }
    // Rows that existed before STATUS was added get "S" after the upgrade.
    const auto status = bancoConfiguracao->Consultar("select SENSOR, STATUS from SENSOR order by SENSOR");
    ASSERT_EQ(status.size(), 2);
    for (const auto& r : status) {
        EXPECT_EQ(r.value("STATUS").toString().trimmed(), "S");
    }
    // Two rows in SENSOR give tinQtdeSensor 2 and two entries, and sensors[1] is sensor 2 with its
    // own name and minimum.
    EXPECT_EQ(configuracao->Parametros().tinQtdeSensor, 2);
    ASSERT_EQ(etapas.sensores.size(), 2);
    EXPECT_EQ(etapas.sensores[1].NomeSensor.trimmed(), "Sala 2");
    EXPECT_DOUBLE_EQ(etapas.sensores[1].TemperaturaMinima, 2.5);
    EXPECT_EQ(etapas.sensores[1].IP, "");  // sensor-1 defaults are not applied: INICILIZAR was "0"

    // Records each table's format version after the first load; the second load must leave every
    // one unchanged.
    const QStringList tabelas = {"SENSOR", "LISTASMS", "CONFIGSISTEMA"};
    QList<int> formatos;
    for (const QString& t : tabelas) {
        formatos << BancosTeste::VersaoFormato(*bancoConfiguracao, t);
    }
    const int formatoEvento = BancosTeste::VersaoFormato(*bancoLeituras, "EVENTO");
    const auto Chaves = [this] {  // the copy's order changes with each load; the pairs must not
        QMap<QString, QString> mapa;
        for (const auto& [k, v] : configuracao->TabelaConfiguracao()) {
            mapa.insert(k, v);
        }
        return mapa;
    };
    // Taken as a map because the copy's order differs between loads.
    const QMap<QString, QString> configAntes = Chaves();
    configuracao->CarregarConfiguracao(etapas);
    for (int i = 0; i < tabelas.size(); ++i) {
        EXPECT_EQ(BancosTeste::VersaoFormato(*bancoConfiguracao, tabelas[i]), formatos[i])
            << tabelas[i].toStdString();
    }
    EXPECT_EQ(BancosTeste::VersaoFormato(*bancoLeituras, "EVENTO"), formatoEvento);
    EXPECT_EQ(Chaves(), configAntes);
}

// A save that lost sensor 1 (its insert refused after the erase) left rows 2, 3 and 4: each keeps its
// own settings, sensor 4 stays monitored, and the gap is logged instead of being filled.
TEST_F(CarregarConfiguracao, SensoresCarregadosPeloProprioNumero) {
    // Starts from new databases and sets INICILIZAR to "0" so no sensor-1 defaults are applied.
    CriarBancosNovos();
    bancoConfiguracao->Executar("INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES ('INICILIZAR', '0')");
    // Inserted out of order as 4, 2, 3 and 31. The list handed on is 2, 3, 4, each with its own
    // values, and 31 is dropped as out of range. tinQtdeSensor is 4 while only three sensors are
    // handed on.
    for (int n : {4, 2, 3, 31}) {
        bancoConfiguracao->Executar(
            "INSERT INTO SENSOR (SENSOR, NOMESENSOR, TEMPERATURAMINIMA, "
            "TEMPERATURAMAXIMA, IP, PORTA, STATUS) VALUES (:S, :N, :T, :M, :I, 8204, 'S')",
            {{"S", n},
             {"N", QString("Camara %1").arg(n)},
             {"T", n + 0.25},
             {"M", n + 10.75},
             {"I", QString("10.0.0.%1").arg(n)}});
    }
    configuracao->CarregarConfiguracao(etapas);
    EXPECT_EQ(configuracao->Parametros().tinQtdeSensor, 4);
    ASSERT_EQ(etapas.sensores.size(), 3);
    // Entry i holds sensor i+2. For example, i = 0 is sensor 2 with minimum 2.25 (2 + 0.25),
    // maximum 12.75 (2 + 10.75) and IP 10.0.0.2.
    for (int i = 0; i < 3; ++i) {
        const TRegistroSensor& s = etapas.sensores[i];
        EXPECT_EQ(s.Sensor, i + 2);
        EXPECT_EQ(s.NomeSensor.trimmed(), QString("Camara %1").arg(i + 2));
        EXPECT_DOUBLE_EQ(s.TemperaturaMinima, i + 2.25);
        EXPECT_DOUBLE_EQ(s.TemperaturaMaxima, i + 12.75);
        EXPECT_EQ(s.IP, QString("10.0.0.%1").arg(i + 2));
    }
    const QStringList linhas = Linhas();
    EXPECT_TRUE(linhas.contains(QString::fromUtf8("Sensor 1 ausente na tabela SENSOR: não será monitorado")));
    EXPECT_TRUE(linhas.contains(
        QString::fromUtf8("Sensor 31 da tabela SENSOR ignorado: o número deve ser de 1 a 30")));
}

// LOGEVENTOTXT, SENSORUMIDADE and PORTAMODULOREMOTOIP are set back to their defaults on each load.
// TEMPO keeps the stored 7, which becomes tinQtAmostragem.
TEST_F(CarregarConfiguracao, ChavesForcadasVoltamAoPadrao) {
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);
    configuracao->GravarArquivoConfiguracaoStringBD("LOGEVENTOTXT", QStringLiteral("NÃO"));
    configuracao->GravarArquivoConfiguracaoStringBD("SENSORUMIDADE", QStringLiteral("NÃO"));
    configuracao->GravarArquivoConfiguracaoStringBD("PORTAMODULOREMOTOIP", "9000");
    configuracao->GravarArquivoConfiguracaoStringBD("TEMPO", "7");
    configuracao->CarregarConfiguracao(etapas);
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("LOGEVENTOTXT"), "SIM");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("SENSORUMIDADE"), "SIM");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("PORTAMODULOREMOTOIP"), "8206");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("TEMPO"), "7");
    EXPECT_TRUE(configuracao->Parametros().tboLogEvento);
    EXPECT_EQ(configuracao->Parametros().tinQtAmostragem, 7);
}

TEST_F(CarregarConfiguracao, InicializarUmReaplicaSoAsColunasVazias) {
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);
    configuracao->GravarArquivoConfiguracao2BD(1, "NomeSensor", "Freezer");
    configuracao->GravarArquivoConfiguracao2BD(1, "IP", "");
    configuracao->GravarArquivoConfiguracao2BD(1, "TemperaturaMaxima", "");
    configuracao->GravarArquivoConfiguracaoStringBD("INICILIZAR", "1");
    configuracao->CarregarConfiguracao(etapas);
    EXPECT_EQ(configuracao->LerCampoSensor(1, "NomeSensor").trimmed(), "Freezer");
    EXPECT_EQ(configuracao->LerCampoSensor(1, "IP"), "192.168.1.100");
    EXPECT_EQ(configuracao->LerCampoSensor(1, "TemperaturaMaxima"), "30");
    EXPECT_EQ(configuracao->LerArquivoConfiguracaoStringBD("INICILIZAR"), "0");
}

// One stored value and what the load makes of it; "falha" when the load must stop.
struct CasoChave {
    // Also used as the instance name by the generator below, so it must be a valid test name made
    // of letters and digits.
    const char* nome;
    const char* chave;
    QString valor;
    std::function<void(const TParametrosServico&, TConfiguracaoServico&)> conferir;
    // When true, the second load must throw std::invalid_argument whose message names the key.
    bool falha = false;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoChave& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// Inherits the load fixture, so each case starts with its own folder, log and databases.
class ValorDeChave : public CarregarConfiguracao, public testing::WithParamInterface<CasoChave> {};

// A first load stores the defaults. The case's key is then written and the load run again, so
// conferir sees what a reload makes of that one value.
TEST_P(ValorDeChave, NaCarga) {
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);
    configuracao->GravarArquivoConfiguracaoStringBD(GetParam().chave, GetParam().valor);
    if (GetParam().falha) {
        try {
            configuracao->CarregarConfiguracao(etapas);
            FAIL() << "a carga deveria parar";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(GetParam().chave)) << e.what();
        }
    } else {
        configuracao->CarregarConfiguracao(etapas);
    }
    // Runs in both branches, so a failing case checks the state its aborted load left behind.
    GetParam().conferir(configuracao->Parametros(), *configuracao);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValorDeChave,
    testing::Values(
        CasoChave{"tempoNaoInteiro", "TEMPO", "abc",
                  [](const TParametrosServico& p, TConfiguracaoServico& c) {
                      // A non-integer TEMPO falls back to 5 in the parameters, and the next case
                      // shows that "0" is kept as 0.
                      EXPECT_EQ(p.tinQtAmostragem, 5);
                      EXPECT_EQ(c.LerArquivoConfiguracaoStringBD("TEMPO"), "abc");  // not written back
                  }},
        CasoChave{
            "tempoZero", "TEMPO", "0",
            [](const TParametrosServico& p, TConfiguracaoServico&) { EXPECT_EQ(p.tinQtAmostragem, 0); }},
        CasoChave{"discadoresNaoInteiro", "QTDEACIONARDIS", "dois",
                  [](const TParametrosServico& p, TConfiguracaoServico& c) {
                      // Unlike TEMPO, a non-integer QTDEACIONARDIS is replaced in the table by the
                      // value used, 1.
                      EXPECT_EQ(p.tinQtdeAcionarDisp, 1);
                      EXPECT_EQ(c.LerArquivoConfiguracaoStringBD("QTDEACIONARDIS"), "1");
                  }},
        CasoChave{"logTempVazio", "LOGTEMPTXT", "",
                  [](const TParametrosServico& p, TConfiguracaoServico& c) {
                      EXPECT_FALSE(p.tboLogTempTxt);
                      // An empty LOGTEMPTXT reads as off and is stored back as "NÃO".
                      EXPECT_EQ(c.LerArquivoConfiguracaoStringBD("LOGTEMPTXT"), QStringLiteral("NÃO"));
                  }},
        CasoChave{
            "grauExtensoSemEmail", "GRAUTEMPEXTENSO", "SIM",
            [](const TParametrosServico& p, TConfiguracaoServico&) { EXPECT_FALSE(p.tboGrauTempExtenso); }},
        CasoChave{"mensagemEmDuasLinhas", "MENSAGEMEMAIL", "Alerta#Verifique#",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      // Lines are split on '#'. "Alerta#Verifique#" gives two lines, while
                      // "Alerta#Verifique" gives only "Alerta": text after the last '#' is
                      // dropped.
                      EXPECT_EQ(p.ttyMsgEmailPad, (QStringList{"Alerta", "Verifique"}));
                  }},
        CasoChave{"mensagemSemUltimoSustenido", "MENSAGEMSMS", "Alerta#Verifique",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      EXPECT_EQ(p.ttyMsgSmsPad, QStringList{"Alerta"});
                  }},
        CasoChave{"discadorTcp", "TIPOCOMUNICACAODISCADOR", "TCP/IP",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      // "TCP/IP" maps to tinTipoComunicacaoDisc 2, and the dialer port comes out
                      // as 8205.
                      EXPECT_EQ(p.tinTipoComunicacaoDisc, 2);
                      EXPECT_EQ(p.tstPortaIpDiscador, "8205");
                  }},
        CasoChave{"moduloDesligadoUsa8206", "IPMODULOREMOTO", "10.0.0.9",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      // Storing an IP alone leaves tstIpModuloRemoto empty, and the port stays
                      // 8206.
                      EXPECT_EQ(p.tstIpModuloRemoto, "");
                      EXPECT_EQ(p.tstPortaModuloRemoto, "8206");
                  }},
        // A value that aborts the load leaves what came before it loaded.
        CasoChave{"portaWebInvalida", "PORTASERVWWW", "oitenta",
                  [](const TParametrosServico& p, TConfiguracaoServico&) { EXPECT_EQ(p.tinQtdeSensor, 1); },
                  true},
        CasoChave{"reenvioEmailInvalido", "TEMPOREEMAIL", "2 min",
                  [](const TParametrosServico&, TConfiguracaoServico&) {}, true},
        CasoChave{"reenvioSmsInvalido", "TEMPORESMS", "x",
                  [](const TParametrosServico&, TConfiguracaoServico&) {}, true},
        CasoChave{"semLeituraDesligado", "ALERTASEMLEITURAMIN", "0",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      // 0 is kept and turns the no-reading alert off, and EMAILRETENTATIVAHORAS
                      // keeps its 24.
                      EXPECT_EQ(p.tinAlertaSemLeituraMin, 0);
                      EXPECT_EQ(p.tinEmailRetentativaHoras, 24);
                  }},
        CasoChave{"semLeituraNaoInteiro", "ALERTASEMLEITURAMIN", "dez",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      // A non-integer falls back to 10.
                      EXPECT_EQ(p.tinAlertaSemLeituraMin, 10);
                  }},
        CasoChave{"retentativaNegativa", "EMAILRETENTATIVAHORAS", "-3",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      // A negative retry becomes 0 and leaves tinAlertaSemLeituraMin at 10.
                      EXPECT_EQ(p.tinEmailRetentativaHoras, 0);
                      EXPECT_EQ(p.tinAlertaSemLeituraMin, 10);
                  }},
        CasoChave{
            "escalonamentoNaoInteiro", "ESCALONAMENTOMIN", "meia hora",
            [](const TParametrosServico& p, TConfiguracaoServico&) { EXPECT_EQ(p.tinEscalonamentoMin, 30); }},
        CasoChave{
            "escalonamentoNegativoDesliga", "ESCALONAMENTOMIN", "-5",
            [](const TParametrosServico& p, TConfiguracaoServico&) { EXPECT_EQ(p.tinEscalonamentoMin, 0); }},
        CasoChave{"escalonamento", "ESCALONAMENTOMIN", " 15 ",
                  [](const TParametrosServico& p, TConfiguracaoServico&) {
                      EXPECT_EQ(p.tinEscalonamentoMin, 15);
                  }}),
    [](const auto& info) { return std::string(info.param.nome); });

// A reload that fails after the keys were read (here at the web port) has already handed the new SMS
// and e-mail settings to delivery: the alert rules, which get the new values too, never send through
// the old server or an old provider.
TEST_F(CarregarConfiguracao, RecargaQueFalhaDepoisDasChavesJaAplicouEntrega) {
    // A first load on new databases, then the new delivery keys plus an invalid web port.
    CriarBancosNovos();
    configuracao->CarregarConfiguracao(etapas);
    for (const auto& [k, v] : QList<QPair<QString, QString>>{{"NOTIFICARSMS", "SIM"},
                                                             {"SMSCODPROVEDOR", "3"},
                                                             {"SMSURL", "https://sms.novo"},
                                                             {"SMTPSERVER", "smtp.novo"},
                                                             {"SMTPPORTA", "2525"},
                                                             {"PORTASERVWWW", "oitenta"}}) {
        configuracao->GravarArquivoConfiguracaoStringBD(k, v);
    }
    QFile::remove(pasta.Arquivo("LOGSERVER.txt"));
    // The reload throws at PORTASERVWWW. By then the SMS and e-mail steps have logged provider
    // "3", the new URL, the server and the port, and no web server step has run.
    EXPECT_ANY_THROW(configuracao->CarregarConfiguracao(etapas));
    const QStringList linhas = Linhas();
    EXPECT_TRUE(linhas.contains("ETAPA AplicarAjustesSms 1 3 https://sms.novo"))
        << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas.contains("ETAPA AplicarAjustesEmail smtp.novo 2525"))
        << linhas.join('\n').toStdString();
    EXPECT_FALSE(linhas.join('\n').contains("AplicarAjustesServidorWeb"));
    // The parameters keep what was read before the failure.
    const TParametrosServico p = configuracao->Parametros();
    EXPECT_TRUE(p.tboNotificarSms);
    EXPECT_EQ(p.tstSMTPSERVER, "smtp.novo");
}

// Connection parameters only, for files that do not exist. The load throws TConexaoBanco::Erro
// naming config.gdb's path. No step runs, no sensor is counted, and no database file is created.
TEST_F(CarregarConfiguracao, BancoDeConfiguracaoAusenteParaNaConexao) {
    bancoConfiguracao =
        std::make_unique<TConexaoBanco>("config", BancosTeste::Parametros(pasta, "config.gdb"));
    bancoLeituras =
        std::make_unique<TConexaoBanco>("leituras", BancosTeste::Parametros(pasta, "Termometro.gdb"));
    Montar();
    try {
        configuracao->CarregarConfiguracao(etapas);
        FAIL() << "sem banco não há carga";
    } catch (const TConexaoBanco::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(pasta.Arquivo("config.gdb"))) << e.what();
    }
    EXPECT_EQ(configuracao->Parametros().tinQtdeSensor, 0);
    EXPECT_FALSE(Linhas().join('\n').contains("ETAPA"));
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("config.gdb")));
}

}  // namespace

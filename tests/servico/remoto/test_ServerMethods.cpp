/*
 * Exercises TServerMethods through a TVinculoServico linked to a fake service, checking return
 * codes (200 for done, 401 for refused or failed), the calls the fake records, the log lines, and
 * the Motivo text a caller can read. A method runs only while the link points at a service. Each
 * fixture links in its constructor and unlinks in its destructor, and tests unlink earlier to
 * reproduce a service that is not up or is stopping. The reading switch
 * EstadoProcesso::LeituraAtiva is process-wide state shared by all TServerMethods objects, so each
 * test that depends on it sets it first; the connection tests show how a connection's end can
 * switch it back on. Two waits are configured per object through TTemposMetodos: how long to wait
 * for the busy grid and how long to wait for a test e-mail's outcome.
 */
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "ApoioRemoto.h"
#include "ColunasSensor.h"
#include "EstadoProcesso.h"
#include "MyVigenereCipher.h"
#include "NumeroDecimal.h"
#include "RegrasMetodos.h"
#include "ServicoFalso.h"
#include "UntServerMethods.h"
#include "VinculoServico.h"

namespace {

class ServerMethods : public testing::Test {
  protected:
    // metodos is declared after registro and vinculo, so both exist when it takes them. The first
    // wait, 300 ms, limits how long a grid read waits for the busy flag, and the second is left
    // empty.
    ServerMethods() : registro(pasta), metodos(vinculo, registro.log, {std::chrono::milliseconds(300), {}}) {
        vinculo.Definir(&servico);
    }
    // Unlinks before destruction; tests that already unlinked pass nullptr a second time.
    ~ServerMethods() override { vinculo.Definir(nullptr); }
    QStringList Log() const { return registro.Linhas(); }

    TPastaTeste pasta;
    TLogTeste registro;
    TServicoFalso servico;
    TVinculoServico vinculo;
    TServerMethods metodos;
};

TEST_F(ServerMethods, ChaveVaziaNaoGravaERegistraAsDuasLinhas) {
    // An empty key is refused before the service is called, and it produces two log lines instead
    // of one.
    EXPECT_EQ(metodos.SetGravarConfiguracao("", "x"), 401);
    EXPECT_TRUE(servico.Chamadas().isEmpty());
    EXPECT_EQ(
        Log(),
        (QStringList{QStringLiteral("Parametro do entrada objecto SetGravarConfiguracao não encontrado!"),
                     QStringLiteral("SetGravarConfiguracao SetGravarConfiguracao parametro de entrada não "
                                    "encontrado!")}));
}

struct TCasoFaltando {
    const char* nome;
    std::function<int(TServerMethods&)> chamada;
    // objeto goes into both expected lines, and prefixo starts the second. Some methods add a
    // trailing space to the prefix, and the sensor method uses its operation and field text as the
    // prefix.
    const char* objeto;  // name used in the two texts
    const char* prefixo;
};

class ArgumentoFaltando : public ServerMethods, public testing::WithParamInterface<TCasoFaltando> {};

TEST_P(ArgumentoFaltando, Retorna401ERegistra) {
    const TCasoFaltando& c = GetParam();
    // Each case leaves out a required argument, so the method must return 401 before calling the
    // service.
    EXPECT_EQ(c.chamada(metodos), 401);
    const QString objeto = QLatin1String(c.objeto);
    EXPECT_EQ(Log(),
              (QStringList{"Parametro do entrada objecto " + objeto + QStringLiteral(" não encontrado!"),
                           QString::fromUtf8(c.prefixo) + objeto +
                               QStringLiteral(" parametro de entrada não encontrado!")}));
    EXPECT_TRUE(servico.Chamadas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Metodos, ArgumentoFaltando,
    testing::Values(
        TCasoFaltando{"Codificar",
                      [](TServerMethods& m) { return m.SetGravarConfiguracaoCodificar("", "v"); },
                      "SetGravarConfiguracaoCodificar", "SetGravarConfiguracaoCodificar "},
        TCasoFaltando{"Email", [](TServerMethods& m) { return m.SetGravarConfiguracao2("", "", "a@b"); },
                      "SetGravarConfiguracao2", "SetGravarConfiguracao2"},
        TCasoFaltando{"Sms", [](TServerMethods& m) { return m.SetGravarConfiguracao3("", "", "9", 11); },
                      "SetGravarConfiguracao3", "SetGravarConfiguracao3"},
        TCasoFaltando{"CtrlLeitura", [](TServerMethods& m) { return m.SetCtrlLeitura(""); }, "SetCTRLLEITURA",
                      "SetCTRLLEITURA"},
        TCasoFaltando{"Procura", [](TServerMethods& m) { return m.GetProcurarSensorIp("", "", "", ""); },
                      "getProcurarSensorIp", "getProcurarSensorIp"},
        TCasoFaltando{"SensorOperacao",
                      [](TServerMethods& m) {
                          return m.SetGravarDadosSensor("", "1", "", "", "", "", "", "", "", "", "");
                      },
                      "SetGravarDadosSensor", "Operação:  Campo: Valor:  "},
        TCasoFaltando{"SensorNumero",
                      [](TServerMethods& m) {
                          return m.SetGravarDadosSensor("I", "", "", "", "", "", "", "", "", "", "");
                      },
                      "SetGravarDadosSensor", "Operação: I Campo: Valor:  "}),
    [](const auto& info) { return std::string(info.param.nome); });

struct TCasoLeitura {
    const char* nome;
    const char* parametro;
    int resultado;
    bool ativa;
    const char* linha;
};

class CtrlLeitura : public ServerMethods, public testing::WithParamInterface<TCasoLeitura> {};

TEST_P(CtrlLeitura, LigaSoComUm) {
    const TCasoLeitura& c = GetParam();
    // The switch is set to the opposite of the expected result, so a call that changes nothing is
    // told apart from one that sets the same value.
    EstadoProcesso::LeituraAtiva = !c.ativa;  // the opposite, so "unchanged" is visible
    const bool antes = EstadoProcesso::LeituraAtiva;
    EXPECT_EQ(metodos.SetCtrlLeitura(QString::fromUtf8(c.parametro)), c.resultado);
    // On 200 the switch takes the case's value; on 401 it must keep the value it had before the
    // call.
    EXPECT_EQ(EstadoProcesso::LeituraAtiva.load(), c.resultado == 200 ? c.ativa : antes);
    EXPECT_TRUE(registro.Contem(QString::fromUtf8(c.linha)));
}

INSTANTIATE_TEST_SUITE_P(
    Parametros, CtrlLeitura,
    testing::Values(TCasoLeitura{"um", "1", 200, true, "Leitura dos sensores - ativada"},
                    TCasoLeitura{"zero", "0", 200, false, "Leitura dos sensores - desativada"},
                    TCasoLeitura{"S", "S", 200, false, "Leitura dos sensores - desativada"},
                    TCasoLeitura{"espaco_um", " 1", 200, false, "Leitura dos sensores - desativada"},
                    TCasoLeitura{"vazio", "", 401, false,
                                 "SetCTRLLEITURA parametro de entrada não encontrado!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ServerMethods, ConfiguracaoCodificadaIdaEVolta) {
    EXPECT_EQ(metodos.SetGravarConfiguracaoCodificar("EMAILDEPADSENHA", QStringLiteral("s3nhá")), 200);
    // The stored value must equal the text enciphered with the fixed key, so the plain text never
    // reaches the store.
    EXPECT_EQ(servico.Valor("EMAILDEPADSENHA"),
              TMyVigenereCipher::Cifrar(QStringLiteral("s3nhá"), "LUMAFRESCO"));
    EXPECT_NE(servico.Valor("EMAILDEPADSENHA"), QStringLiteral("s3nhá"));
    EXPECT_EQ(metodos.GetLerConfiguracaoDecodificar("EMAILDEPADSENHA"), QStringLiteral("s3nhá"));
    // Decoding a key that was never written gives an empty text.
    EXPECT_EQ(metodos.GetLerConfiguracaoDecodificar("NAOEXISTE"), "");
}

TEST_F(ServerMethods, EscritasChamamAsOperacoesDoServico) {
    EXPECT_EQ(metodos.SetGravarConfiguracao("IDIOMA", "EN.INI"), 200);
    // The second argument of the e-mail and SMS account writes is not passed on; only the account
    // and its address, or its number and code, reach the service.
    EXPECT_EQ(metodos.SetGravarConfiguracao2("Operador", "ignorado", "op@example.com"), 200);
    EXPECT_EQ(metodos.SetGravarConfiguracao3("Plantão", "ignorado", "99999", 21), 200);
    EXPECT_EQ(metodos.SetApagarSessaoSms(), 200);
    EXPECT_EQ(metodos.SetApagarSessaoEmail(), 200);
    EXPECT_EQ(metodos.SetApagarSessaoMensagemEmail(), 200);
    EXPECT_EQ(metodos.SetApagarSessaoMensagemSms(), 200);
    // The calls come in the order the methods were made. Clearing the two message sessions writes
    // an empty value to MENSAGEMEMAIL and MENSAGEMSMS.
    EXPECT_EQ(servico.Chamadas(),
              (QStringList{"Gravar IDIOMA=EN.INI", "GravarConfEmailConta Operador|op@example.com",
                           QStringLiteral("GravarConfSmsConta Plantão|99999|21"), "ApagarSessaoSms",
                           "ApagarSessaoEmail", "Gravar MENSAGEMEMAIL=", "Gravar MENSAGEMSMS="}));
}

TEST_F(ServerMethods, FalhaDeEscritaRetorna401ComOPrefixo) {
    servico.Falhar("ApagarSessaoSms", "banco fora do ar");
    servico.Falhar("GravarConfEmailConta", "banco fora do ar");
    EXPECT_EQ(metodos.SetApagarSessaoSms(), 401);
    EXPECT_EQ(metodos.SetGravarConfiguracao2("a", "", "b"), 401);
    // A failed write logs the method name followed directly by the service's reason, with no
    // separator between them.
    EXPECT_EQ(Log(),
              (QStringList{"SetApagarSessaoSmsbanco fora do ar", "SetGravarConfiguracao2banco fora do ar"}));
}

TEST_F(ServerMethods, SemServicoTudoFalhaERegistra) {
    vinculo.Definir(nullptr);
    EstadoProcesso::LeituraAtiva = true;
    // With no service, even the reading switch refuses and keeps its current value.
    EXPECT_EQ(metodos.SetCtrlLeitura("0"), 401);  // also the reading switch: no service, no change
    EXPECT_TRUE(EstadoProcesso::LeituraAtiva.load());
    EXPECT_EQ(metodos.SetApagarSessaoEmail(), 401);
    // The discador status reports the failure as the text "401" because it returns a string.
    EXPECT_EQ(metodos.GetStatusDiscador(), "401");
    EXPECT_FALSE(metodos.GetListaSensor());
    EXPECT_FALSE(metodos.GetGridPrincipal());
    EXPECT_FALSE(metodos.GetRelatorio_Temp_Umid(",", "d", "t", "1", "T", "R", "01/01/2016", "01/01/2016"));
    const QString causa = QStringLiteral("o serviço ainda não está disponível");
    // Each method keeps its own prefix style: directly joined, with a space, or with a dash, and
    // the report line also includes the start date.
    EXPECT_EQ(Log(), (QStringList{"SetCTRLLEITURA" + causa, "SetApagarSessaoEmail" + causa,
                                  "GetStatusDiscador" + causa, "GetListaSensor " + causa,
                                  "GetGridPrincipal-" + causa,
                                  "GetRELATORIO_TEMP_UMID antes decoddate 01/01/2016 " + causa}));
}

// --- grid ---------------------------------------------------------------------------------------

TEST_F(ServerMethods, GradeCopiadaComTodasAsColunas) {
    // The grid is read while holding the service's busy flag, and the flag is released afterwards.
    const auto grade = metodos.GetGridPrincipal();
    ASSERT_TRUE(grade);
    ASSERT_EQ(grade->QuantidadeLinhas(), 2);
    EXPECT_EQ(grade->Colunas().size(), 12);
    EXPECT_EQ(grade->Valor(0, "Termometro").toString(), "1");
    // Display text such as TemperaturaMostrar is copied as the service formatted it.
    EXPECT_EQ(grade->Valor(0, "TemperaturaMostrar").toString(), QStringLiteral("-18,5 °C"));
    EXPECT_EQ(grade->Valor(1, "NomeSensor").toString(), "Sala");
    EXPECT_EQ(grade->Valor(1, "ForaFaixaUmidade").toString(), "S");
    EXPECT_DOUBLE_EQ(grade->Valor(1, "TemperaturaMaxima").toDouble(), 8.5);
    // the flag is released afterwards
    EXPECT_FALSE(servico.gradeOcupada.Ocupada());
}

TEST_F(ServerMethods, GradeOcupadaAlemDoLimiteFalhaESeguinteFunciona) {
    // A zero-length wait takes the flag at once and keeps it, so the method's 300 ms wait runs
    // out.
    ASSERT_TRUE(servico.gradeOcupada.Ocupar(std::chrono::milliseconds(0)));  // the rebuilder holds it
    EXPECT_FALSE(metodos.GetGridPrincipal());
    EXPECT_EQ(Log(),
              QStringList{QStringLiteral("GetGridPrincipal-Não foi possivel ler dados da Temperatura")});
    // The method releases the flag only when it got the flag itself.
    EXPECT_TRUE(servico.gradeOcupada.Ocupada());  // left as it was: still the rebuilder's
    servico.gradeOcupada.Liberar();
    EXPECT_TRUE(metodos.GetGridPrincipal());
}

TEST_F(ServerMethods, GradeLiberadaDuranteAEsperaEhLida) {
    ASSERT_TRUE(servico.gradeOcupada.Ocupar(std::chrono::milliseconds(0)));
    // The flag is released after 50 ms, well inside the 30 s wait, so the read succeeds once it
    // gets the flag. The thread is joined before its captured references go out of scope.
    std::thread reconstrutor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        servico.gradeOcupada.Liberar();
    });
    TServerMethods paciente(vinculo, registro.log, {std::chrono::milliseconds(30000), {}});
    EXPECT_TRUE(paciente.GetGridPrincipal());
    reconstrutor.join();
}

TEST_F(ServerMethods, LinhaDeGradeComNumeroInvalidoEhPulada) {
    // A grid row whose Termometro is not a number is skipped and logged, and the rows after it are
    // still copied.
    TLinhaGrade estranha;
    estranha.Termometro = "x";
    TLinhaGrade boa;
    boa.Termometro = "3";
    servico.DefinirGrade({estranha, boa});
    const auto grade = metodos.GetGridPrincipal();
    ASSERT_TRUE(grade);
    ASSERT_EQ(grade->QuantidadeLinhas(), 1);
    EXPECT_EQ(grade->Valor(0, "Termometro").toString(), "3");
    // The log shows sensor 0 for the row it could not read.
    EXPECT_EQ(Log(), QStringList{"Erro encontrar dados na tabela teGridTemp no sensor: 0"});
}

// --- message texts ------------------------------------------------------------------------------

struct TCasoMensagem {
    // linhas is the exact list SegmentosMensagem must return for texto.
    const char* nome;
    const char* texto;
    QStringList linhas;
};

class Mensagem : public testing::TestWithParam<TCasoMensagem> {};

TEST_P(Mensagem, Segmentos) {
    // The text is split at '#'. A segment is kept only when a '#' closes it, and a text with no
    // '#' at all comes back whole as a single line.
    EXPECT_EQ(RegrasMetodos::SegmentosMensagem(QString::fromUtf8(GetParam().texto)), GetParam().linhas);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, Mensagem,
    testing::Values(TCasoMensagem{"so_o_primeiro_fechado", "Alerta#Verifique", {"Alerta"}},
                    TCasoMensagem{"dois_fechados", "Alerta#Verifique#", {"Alerta", "Verifique"}},
                    TCasoMensagem{"vazio", "", {""}}, TCasoMensagem{"so_brancos", "   ", {"   "}},
                    TCasoMensagem{"segmento_vazio", "##", {"", ""}},
                    // the scan covers the trimmed length of the stored text, counted from its start
                    TCasoMensagem{"branco_no_inicio", "  a#b#", {"  a"}},
                    TCasoMensagem{"branco_no_fim", "a#b#  ", {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ServerMethods, TabelasDeMensagemCortamNoTamanhoDaColuna) {
    // Writes straight to the fake service with an empty authorship so the message methods below
    // read these values.
    servico.GravarArquivoConfiguracaoStringBD("MENSAGEMEMAIL", QString(600, 'e') + "#", TAutoria{}, false);
    servico.GravarArquivoConfiguracaoStringBD("MENSAGEMSMS", QString(150, 's') + "#curta#", TAutoria{},
                                              false);
    const auto email = metodos.GetLerMensagemEmailPad();
    const auto sms = metodos.GetLerMensagemSms();
    ASSERT_TRUE(email && sms);
    // E-mail message segments are cut to 500 characters and SMS segments to 100; the 600 and 150
    // character texts are longer than those limits.
    EXPECT_EQ(email->Valor(0, "DSMENSAGEM").toString().size(), 500);
    ASSERT_EQ(sms->QuantidadeLinhas(), 2);
    EXPECT_EQ(sms->Valor(0, "DSMENSAGEM").toString().size(), 100);
    EXPECT_EQ(sms->Valor(1, "DSMENSAGEM").toString(), "curta");
}

// When reading the message fails, the result is a table with no rows, not a missing table, and the
// failure is still logged.
TEST_F(ServerMethods, FalhaAoLerMensagemDevolveATabelaComoEstava) {
    servico.Falhar("Ler");
    const auto sms = metodos.GetLerMensagemSms();
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->QuantidadeLinhas(), 0);
    EXPECT_EQ(Log(), QStringList{"TServerObjectLERMENSAGEMEMSMS falha simulada"});
}

// --- sensor list ----------------------------------------------------------------------------------

TEST_F(ServerMethods, InclusaoComPontoOuVirgulaGravaOMesmoNumero) {
    // The first insertion uses dots and the second uses commas with surrounding spaces, and the
    // numbers stored must be equal.
    EXPECT_EQ(metodos.SetGravarDadosSensor("I", "4", "Freezer", "-18.5", "8.25", "30", "70.5",
                                           "10 . 0 . 0 . 4", "8204", "1", "S"),
              200);
    EXPECT_EQ(
        metodos.SetGravarDadosSensor("I", "5", "Freezer", " -18,5 ", "8,25", "30", "70,5", "", "", "", "N"),
        200);
    const auto inseridos = servico.SensoresInseridos();
    ASSERT_EQ(inseridos.size(), 2);
    // The insert hands the table's own columns, in the table's order.
    const QStringList& colunas = ColunasSensor::Nomes();
    // Each inserted row is a list of column name and value pairs in ColunasSensor::Nomes() order.
    ASSERT_EQ(inseridos[0].size(), colunas.size());
    for (int i = 0; i < colunas.size(); ++i) {
        EXPECT_EQ(inseridos[0][i].first, colunas[i]);
    }
    for (int i : {2, 3, 4, 5}) {
        EXPECT_DOUBLE_EQ(inseridos[0][i].second.toDouble(), inseridos[1][i].second.toDouble()) << i;
    }
    EXPECT_DOUBLE_EQ(inseridos[0][2].second.toDouble(), -18.5);
    // The sensor number goes in as an integer and the address goes in exactly as given, spaces
    // included.
    EXPECT_EQ(inseridos[0][0].second.toInt(), 4);
    EXPECT_EQ(inseridos[0][6].second.toString(), "10 . 0 . 0 . 4");
    EXPECT_EQ(inseridos[0][7].second.toInt(), 8204);
    // An empty port is stored as null, not as 0.
    EXPECT_TRUE(inseridos[1][7].second.isNull());  // no port given
    EXPECT_EQ(inseridos[0][9].second.toString(), "");
    EXPECT_EQ(inseridos[1][10].second.toString(), "N");
}

TEST(RegrasMetodos, NormalizacaoDecimalNosDoisSeparadores) {
    for (const QLocale& local : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale::c()}) {
        // LerNormalizado accepts either separator in either locale and trims surrounding spaces.
        for (const char* texto : {"12.5", "12,5", " 12,5 "}) {
            EXPECT_DOUBLE_EQ(NumeroDecimal::LerNormalizado(QString::fromLatin1(texto), local).value_or(0),
                             12.5);
        }
    }
    // Ler uses the locale's own rules, so under the C locale "1,234" is refused instead of being
    // read with a grouping separator.
    EXPECT_FALSE(NumeroDecimal::Ler("1,234", QLocale::c()));
    EXPECT_FALSE(NumeroDecimal::Ler("abc", QLocale(QLocale::Portuguese, QLocale::Brazil)));
}

TEST_F(ServerMethods, OperacoesEReR) {
    // Operations E and R ignore every other argument and call one service operation each.
    EXPECT_EQ(metodos.SetGravarDadosSensor("E", "", "", "", "", "", "", "", "", "", ""), 200);
    EXPECT_EQ(metodos.SetGravarDadosSensor("R", "", "", "", "", "", "", "", "", "", ""), 200);
    EXPECT_EQ(servico.Chamadas(), (QStringList{"ApagarSessaoSensorDB", "RefreshConfiguracao"}));
}

TEST_F(ServerMethods, OperacaoDesconhecidaNaoMudaNada) {
    // Operations must match exactly: lowercase, doubled, or with a leading space gives 401 with no
    // service call.
    for (const char* op : {"X", "e", "II", " I"}) {
        EXPECT_EQ(metodos.SetGravarDadosSensor(op, "1", "a", "1", "2", "3", "4", "", "", "", "S"), 401) << op;
    }
    EXPECT_TRUE(servico.Chamadas().isEmpty());
}

TEST_F(ServerMethods, FalhaNaInclusaoNomeiaColunaEValor) {
    // A port that is not an integer is refused before insertion.
    EXPECT_EQ(metodos.SetGravarDadosSensor("I", "4", "a", "1", "2", "3", "4", "", "oito", "", "S"), 401);
    // An empty maximum temperature is refused as not a number.
    EXPECT_EQ(metodos.SetGravarDadosSensor("I", "4", "a", "1", "", "3", "4", "", "8204", "", "S"), 401);
    // NUMERIC(15,2) would store it wrapped around (-92233720368547760): refused instead.
    EXPECT_EQ(metodos.SetGravarDadosSensor("I", "4", "a", "1e18", "2", "3", "4", "", "8204", "", "S"), 401);
    servico.Falhar("InserirSensor", "violação de chave");
    // The service's own failure is logged with the STATUS column and its value S.
    EXPECT_EQ(metodos.SetGravarDadosSensor("I", "4", "a", "1", "2", "3", "4", "", "8204", "", "S"), 401);
    EXPECT_EQ(
        Log(),
        (QStringList{
            QStringLiteral("Operação: I Campo: PORTAValor: oito 'oito' não é um número inteiro válido"),
            QStringLiteral("Operação: I Campo: TEMPERATURAMAXIMAValor:  '' não é um número válido"),
            QStringLiteral("Operação: I Campo: TEMPERATURAMINIMAValor: 1e18 '1e18' está fora da faixa que "
                           "a coluna guarda"),
            QStringLiteral("Operação: I Campo: STATUSValor: S violação de chave")}));
    // No row reaches the service in any of the four cases.
    EXPECT_TRUE(servico.SensoresInseridos().isEmpty());
}

// A text the configuration database cannot hold is refused before anything is written, and the answer
// says which character of which field; a call that does its work clears the reason.
TEST_F(ServerMethods, TextoForaDoLatin1RecusadoComOMotivo) {
    struct Caso {
        const char* nome;
        std::function<int()> chamar;
        const char* motivo;
    };
    const Caso casos[] = {
        {"nome do sensor",
         [&] {
             // Each case holds a character outside Latin-1, and the refusal names that character
             // and the field or account holding it.
             return metodos.SetGravarDadosSensor("I", "1", QString::fromUtf8("Câmara fria Ω €"), "2", "8",
                                                 "20", "80", "10.0.0.1", "8204", "", "S");
         },
         "o caractere \"Ω\" de NOMESENSOR não pode ser gravado"},
        {"conta de e-mail",
         [&] { return metodos.SetGravarConfiguracao2(QString::fromUtf8("Ωmega"), "To", "a@exemplo.com"); },
         "o caractere \"Ω\" de conta Ωmega não pode ser gravado"},
        {"mensagem de e-mail",
         [&] {
             return metodos.SetGravarConfiguracao("MENSAGEMEMAIL", QString::fromUtf8("Câmara — verifique#"));
         },
         "o caractere \"—\" de MENSAGEMEMAIL não pode ser gravado"},
        {"conta de SMS com emoji",
         [&] {
             return metodos.SetGravarConfiguracao3(QString::fromUtf8("Plantão 😀"), "To", "999998888", 11);
         },
         "o caractere \"😀\" de conta Plantão 😀 não pode ser gravado"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.chamar(), 401) << c.nome;
        EXPECT_TRUE(metodos.Motivo().contains(QString::fromUtf8(c.motivo)))
            << c.nome << ": " << metodos.Motivo().toStdString();
    }
    // Every refusal happens before the service is called.
    EXPECT_TRUE(servico.Chamadas().isEmpty()) << servico.Chamadas().join('|').toStdString();
    EXPECT_TRUE(servico.SensoresInseridos().isEmpty());
    // A call that succeeds clears Motivo.
    EXPECT_EQ(metodos.SetGravarConfiguracao("MENSAGEMEMAIL", QString::fromUtf8("Câmara - verifique#")), 200);
    EXPECT_TRUE(metodos.Motivo().isEmpty());
    EXPECT_EQ(metodos.SetGravarDadosSensor("I", "4", "a", "1", "2", "3", "4", "", "oito", "", "S"), 401);
    // A number that fails to parse sets Motivo to the column name and the parse error, without the
    // log's operation prefix.
    EXPECT_EQ(metodos.Motivo(), QString::fromUtf8("PORTA: 'oito' não é um número inteiro válido"));
}

// --- probe --------------------------------------------------------------------------------------

struct TCasoProcura {
    const char* nome;
    // tipo selects the device kind: "a" for a sensor, "P" for the discador, "R" for the remote
    // module.
    const char* tipo;
    // resposta is the probe answer the fake returns, and mostrar is sensor 1's display text, or no
    // row at all when empty.
    int resposta;
    std::optional<QString> mostrar;
    int resultado;
};

class Procura : public ServerMethods, public testing::WithParamInterface<TCasoProcura> {};

TEST_P(Procura, Resultado) {
    const TCasoProcura& c = GetParam();
    servico.DefinirRespostaProcura(c.resposta);
    servico.DefinirMostrarSensor1(c.mostrar);
    // For a sensor, a 200 probe is not enough: sensor 1 must then show a reading other than "Sem
    // sensor". The discador follows the probe answer alone, and the module case gives 200 even
    // with no row for sensor 1.
    EXPECT_EQ(metodos.GetProcurarSensorIp(c.tipo, "10.0.0.5", "8204", "2000"), c.resultado);
    // The probe receives the four arguments unchanged, joined by '|', and it is always the first
    // recorded call.
    EXPECT_EQ(servico.Chamadas().first(),
              "ProcurarDispositivo " + QLatin1String(c.tipo) + "|10.0.0.5|8204|2000");
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, Procura,
    testing::Values(TCasoProcura{"sensor_lido", "a", 200, QStringLiteral("21,5 °C"), 200},
                    TCasoProcura{"sensor_sem_sensor", "a", 200, QStringLiteral("Sem sensor"), 401},
                    TCasoProcura{"sensor_sem_linha", "a", 200, std::nullopt, 401},
                    TCasoProcura{"sensor_nao_lido", "a", 401, QStringLiteral("21,5 °C"), 401},
                    TCasoProcura{"discador", "P", 200, QStringLiteral("Sem sensor"), 200},
                    TCasoProcura{"discador_ausente", "P", 401, std::nullopt, 401},
                    TCasoProcura{"modulo", "R", 200, std::nullopt, 200}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ServerMethods, DuasProcurasNaoSeUltrapassam) {
    // Each probe takes 100 ms, so two probes would overlap unless they are serialised.
    servico.DefinirDemoraProcura(100);
    std::thread outra([&] {
        // A second connection with default waits, built on its own thread.
        TServerMethods segundo(vinculo, registro.log);
        EXPECT_EQ(segundo.GetProcurarSensorIp("a", "10.0.0.2", "8204", "2000"), 200);
    });
    EXPECT_EQ(metodos.GetProcurarSensorIp("a", "10.0.0.1", "8204", "2000"), 200);
    outra.join();
    // The fake never counted more than one probe in progress at a time.
    EXPECT_EQ(servico.ProcurasSimultaneasMaximas(), 1);
    // each probe's check of sensor 1 comes right after its own request
    const QStringList c = servico.Chamadas();
    // Two probes each record a probe call and a check of sensor 1: four calls, with each check
    // directly after its own probe.
    ASSERT_EQ(c.size(), 4);
    EXPECT_TRUE(c[0].startsWith("ProcurarDispositivo"));
    EXPECT_EQ(c[1], "TemperaturaMostrar 1");
    EXPECT_TRUE(c[2].startsWith("ProcurarDispositivo"));
    EXPECT_EQ(c[3], "TemperaturaMostrar 1");
}

TEST_F(ServerMethods, AtualizarHorario) {
    EXPECT_EQ(metodos.SetAtualizarHorario(), 200);
    servico.Falhar("AtualizarHorario", "sem resposta");
    EXPECT_EQ(metodos.SetAtualizarHorario(), 401);
    // Same log format as the other writes: method name, then reason.
    EXPECT_EQ(Log(), QStringList{"SetAtualizarHorariosem resposta"});
}

// --- status texts -------------------------------------------------------------------------------

TEST_F(ServerMethods, StatusDoDiscadorAntesDaPrimeiraVerificacao) {
    // Before the first check the status is only the two separators; after one it is colour, "||",
    // then text.
    EXPECT_EQ(metodos.GetStatusDiscador(), "||");
    servico.DefinirStatusDiscador({"clRed", QStringLiteral("Não localizado.")});
    EXPECT_EQ(metodos.GetStatusDiscador(), QStringLiteral("clRed||Não localizado."));
}

TEST_F(ServerMethods, StatusDoModuloRemoto) {
    // "-1" means the remote module is not enabled in the service parameters.
    EXPECT_EQ(metodos.GetStatusModuloRemotoS1(), "-1");
    TParametrosServico p;
    p.tboAcionarModuloRemoto = true;
    p.tstModuloRemotoEntrada01 = "Porta";
    p.tstModuloRemotoEntrada02 = "Energia";
    servico.DefinirParametros(p);
    // Each input gives a value, a colour and a flag. "0" reads as Repouso and "1" as Acionando. A
    // false flag adds " - Não Localizado", and the input's configured name goes first.
    servico.DefinirEntrada(1, {QStringLiteral("0"), QStringLiteral("clBlue"), true});
    servico.DefinirEntrada(2, {QStringLiteral("1"), QStringLiteral("clRed"), false});
    EXPECT_EQ(metodos.GetStatusModuloRemotoS1(), "clBlue||Porta - Repouso");
    EXPECT_EQ(metodos.GetStatusModuloRemotoS2(),
              QStringLiteral("clRed||Energia - Acionando - Não Localizado"));
}

TEST_F(ServerMethods, SaldoSms) {
    servico.DefinirSaldo("12,5");
    // The balance is "-1" while SMS notification is off, even though a balance is set.
    EXPECT_EQ(metodos.GetSaldoSms(), "-1");  // SMS notification off
    TParametrosServico p;
    p.tboNotificarSms = true;
    servico.DefinirParametros(p);
    EXPECT_EQ(metodos.GetSaldoSms(), "12,5");
    servico.DefinirSaldo("");
    // An empty balance also gives "-1".
    EXPECT_EQ(metodos.GetSaldoSms(), "-1");
}

// --- delivery tests ------------------------------------------------------------------------------

struct TCasoEmail {
    const char* nome;
    QStringList args;
    // An empty linha means the case must pass; otherwise it is the first of the two expected log
    // lines.
    const char* linha;  // empty: passes
};

class TesteEmail : public ServerMethods, public testing::WithParamInterface<TCasoEmail> {};

TEST_P(TesteEmail, Verificacoes) {
    const QStringList& a = GetParam().args;
    const int r = metodos.SetTesteEmail(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    const QString linha = QString::fromUtf8(GetParam().linha);
    if (linha.isEmpty()) {
        EXPECT_EQ(r, 200);
        // On success the ten arguments reach the service unchanged, joined by '|', and nothing is
        // logged.
        EXPECT_EQ(servico.Chamadas(), QStringList{"EnviarEmailTeste " + a.join('|')});
        EXPECT_TRUE(Log().isEmpty());
    } else {
        EXPECT_EQ(r, 401);
        EXPECT_TRUE(servico.Chamadas().isEmpty());
        // Each refusal logs the field's line and then the abort line.
        EXPECT_EQ(Log(), (QStringList{linha, "TServerObjectTESTEEMAILOperation aborted"}));
    }
}

// Fields in order: from, to, host, port, authentication, user, password, SSL, server type, body.
// The field at index vazio is replaced by two spaces, so it is blank only after trimming; -1
// changes nothing.
QStringList Email(int vazio, const char* aut = "1") {
    QStringList a{"de@x", "para@x", "smtp.x", "587", aut, "usuario", "senha", "1", "0", "corpo"};
    if (vazio >= 0) {
        a[vazio] = "  ";
    }
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Argumentos, TesteEmail,
    testing::Values(
        TCasoEmail{"completo", Email(-1), ""},
        TCasoEmail{"sem_usuario_com_autenticacao_1",
                   [] {
                       // With authentication "1", a blank user and an empty password still pass.
                       auto a = Email(5);
                       a[6] = "";
                       return a;
                   }(),
                   ""},
        TCasoEmail{"de", Email(0), "E-mail DE o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"para", Email(1), "E-mail PARA o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"host", Email(2), "Servidor SMTP para o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"porta", Email(3), "Porta SMTP para o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"autenticacao", Email(4),
                   "Autenticação para o email para o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"usuario_autenticacao_0",
                   [] {
                       // With authentication "0", a blank user or password is refused.
                       auto a = Email(5, "0");
                       return a;
                   }(),
                   "Usuário do email para o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"senha_autenticacao_0",
                   [] {
                       auto a = Email(6, "0");
                       return a;
                   }(),
                   "senha do email para o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"ssl", Email(7),
                   "Autenticação SSL do email para o objecto TServerObjectTESTEEMAIL não informado!"},
        TCasoEmail{"tipo", Email(8),
                   "Tipo de servidor para o objecto TServerObjectTESTEEMAIL não informado!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The test mail's answer waits for its outcome: a refusal comes back as 401 with the server's reason
// (the client shows it), and a mail that does not finish within the allowance is not reported as sent.
TEST_F(ServerMethods, EmailDeTesteEsperaODesfechoEDevolveOMotivo) {
    const QStringList a = Email(-1);
    std::promise<QString> recusa;
    // The fake returns this shared future as the outcome of the test mail: an empty text means
    // sent, any other text is the refusal reason.
    servico.DefinirResultadoEmailTeste(recusa.get_future().share());
    std::thread servidor([&] {
        // The reason arrives after 150 ms, within the 30 s allowance, so the method waits for it
        // and returns the refusal.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        recusa.set_value(
            QStringLiteral("o servidor de e-mail recusou a mensagem: 550 5.7.1 remetente recusado"));
    });
    TServerMethods espera(vinculo, registro.log, {std::chrono::milliseconds(300), std::chrono::seconds(30)});
    EXPECT_EQ(espera.SetTesteEmail(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]), 401);
    servidor.join();
    EXPECT_EQ(espera.Motivo(),
              QStringLiteral("o servidor de e-mail recusou a mensagem: 550 5.7.1 remetente recusado"));
    // The same reason is logged after the method's prefix.
    EXPECT_EQ(Log().last(),
              QStringLiteral("TServerObjectTESTEEMAILo servidor de e-mail recusou a mensagem: 550 5.7.1 "
                             "remetente recusado"));

    std::promise<QString> nunca;
    servico.DefinirResultadoEmailTeste(nunca.get_future().share());
    // The second wait is 400 ms here, so a promise that is never fulfilled makes the method give
    // up with its own reason instead of waiting forever.
    TServerMethods curto(vinculo, registro.log,
                         {std::chrono::milliseconds(300), std::chrono::milliseconds(400)});
    EXPECT_EQ(curto.SetTesteEmail(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]), 401);
    EXPECT_TRUE(curto.Motivo().startsWith(QStringLiteral("o servidor de e-mail não concluiu o envio")))
        << curto.Motivo().toStdString();

    std::promise<QString> enviado;
    // A future that already holds an empty text counts as sent and clears the earlier reason.
    enviado.set_value(QString());
    servico.DefinirResultadoEmailTeste(enviado.get_future().share());
    EXPECT_EQ(curto.SetTesteEmail(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]), 200);
    EXPECT_TRUE(curto.Motivo().isEmpty());
}

struct TCasoSms {
    const char* nome;
    // Index of the argument to blank, or -1 for none; order is URL, user, password, number,
    // message.
    int vazio;
    const char* linha;
};

class TesteSms : public ServerMethods, public testing::WithParamInterface<TCasoSms> {};

TEST_P(TesteSms, Verificacoes) {
    QStringList a{"https://127.0.0.1/sms", "usuario", "senha", "11999990000", "teste"};
    if (GetParam().vazio >= 0) {
        // A single space is enough to count as not given.
        a[GetParam().vazio] = " ";
    }
    const int r = metodos.SetTesteSms(a[0], a[1], a[2], a[3], a[4]);
    if (GetParam().vazio < 0) {
        EXPECT_EQ(r, 200);
        EXPECT_EQ(servico.Chamadas(), QStringList{"EnviarSmsTeste " + a.join('|')});
    } else {
        EXPECT_EQ(r, 401);
        EXPECT_TRUE(servico.Chamadas().isEmpty());
        // The SMS messages place a colon after the prefix, unlike the e-mail ones.
        EXPECT_EQ(Log(), (QStringList{QString::fromUtf8(GetParam().linha),
                                      "TServerObjectTESTESMS:Operation aborted"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Argumentos, TesteSms,
    testing::Values(
        TCasoSms{"completo", -1, ""},
        TCasoSms{"url", 0, "A Url do Servidor de Sms do objecto TServerObjectTESTESMS não informada!"},
        TCasoSms{"usuario", 1,
                 "O Usuario do servidor de Sms do objecto TServerObjectTESTESMS não informado!"},
        TCasoSms{"senha", 2, "O Senha do servidor de Sms do objecto TServerObjectTESTESMS não informado!"},
        TCasoSms{"numero", 3, "O Numero do Telefone do Sms do objecto TServerObjectTESTESMS não informado!"},
        TCasoSms{"mensagem", 4,
                 "A Mensagem de envio do Sms do objecto TServerObjectTESTESMS não informada!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ServerMethods, FalhaNoEnvioDeTesteRetorna401) {
    servico.Falhar("EnviarSmsTeste", "provedor inexistente");
    EXPECT_EQ(metodos.SetTesteSms("u", "u", "s", "n", "m"), 401);
    // The service's reason goes into the log after "TServerObjectTESTESMS:".
    EXPECT_EQ(Log(), QStringList{"TServerObjectTESTESMS:provedor inexistente"});
}

// --- pop-up events --------------------------------------------------------------------------------

TEST_F(ServerMethods, EventosDePopUpUmPorLinhaEmOrdem) {
    // Sensors and texts are split on CRLF, and the final empty piece after a trailing CRLF is
    // ignored. Each pair becomes one write, in order, with the text trimmed.
    EXPECT_EQ(metodos.SetGravarLogEventoPopUp("3\r\n7\r\n",
                                              QStringLiteral(" Sensor 3 acima \r\nSensor 7 abaixo\r\n")),
              200);
    EXPECT_EQ(servico.Chamadas(), (QStringList{"GravarLogEventoDB 7|3|Sensor 3 acima|",
                                               "GravarLogEventoDB 7|7|Sensor 7 abaixo|"}));
}

// Every line is checked before the first event is written, so a client's retry duplicates nothing.
TEST_F(ServerMethods, EventosDePopUpComLinhaInvalidaNaoGravamNenhum) {
    EXPECT_EQ(metodos.SetGravarLogEventoPopUp("3", "a\r\nb"), 401);
    EXPECT_EQ(metodos.SetGravarLogEventoPopUp("3\r\nx\r\n4", "a\r\nb\r\nc"), 401);
    EXPECT_TRUE(servico.Chamadas().isEmpty());
    EXPECT_EQ(
        Log(),
        (QStringList{QStringLiteral("SetGravarLogEventoPopUpSensor inválido na linha 2 do alerta: ''"),
                     QStringLiteral("SetGravarLogEventoPopUpSensor inválido na linha 2 do alerta: 'x'")}));
}

// --- the reading switch and the end of a connection ------------------------------------------------

class LeituraDaConexao : public ServerMethods {
  protected:
    // Builds a connection with default waits and a peer address; destroying the object ends that
    // connection.
    std::unique_ptr<TServerMethods> Conexao(const char* par) {
        return std::make_unique<TServerMethods>(vinculo, registro.log, TTemposMetodos{},
                                                QString::fromLatin1(par));
    }
    // Reads the process-wide switch directly.
    static bool Ativa() { return EstadoProcesso::LeituraAtiva.load(); }
};

TEST_F(LeituraDaConexao, DesligadaPorUmaConexaoVoltaQuandoElaAcaba) {
    EstadoProcesso::LeituraAtiva = true;
    auto a = Conexao("10.0.0.7");
    EXPECT_EQ(a->SetCtrlLeitura("0"), 200);
    EXPECT_FALSE(Ativa());
    // Ending the connection that switched reading off turns it back on and logs the address.
    a.reset();
    EXPECT_TRUE(Ativa());
    EXPECT_EQ(Log().last(),
              QStringLiteral("Leitura religada: conexão 10.0.0.7 encerrada com a leitura desligada"));
}

TEST_F(LeituraDaConexao, SoVoltaQuandoAUltimaQueDesligouAcaba) {
    EstadoProcesso::LeituraAtiva = true;
    auto a = Conexao("10.0.0.7");
    auto b = Conexao("10.0.0.8");
    // c never touches the switch, so its end changes nothing.
    auto c = Conexao("10.0.0.9");  // only reads
    EXPECT_EQ(a->SetCtrlLeitura("0"), 200);
    EXPECT_EQ(b->SetCtrlLeitura("0"), 200);
    c.reset();
    // a's end leaves reading off because b still holds it off.
    a.reset();
    EXPECT_FALSE(Ativa());
    b.reset();
    EXPECT_TRUE(Ativa());
    EXPECT_TRUE(registro.Contem(QStringLiteral("Leitura religada: conexão 10.0.0.8")));
    // Only the last connection holding reading off logs the switch back on.
    EXPECT_FALSE(registro.Contem(QStringLiteral("Leitura religada: conexão 10.0.0.7")));
}

TEST_F(LeituraDaConexao, ReligadaPorOutraOuSemServicoNadaMuda) {
    EstadoProcesso::LeituraAtiva = true;
    auto a = Conexao("10.0.0.7");
    auto b = Conexao("10.0.0.8");
    EXPECT_EQ(a->SetCtrlLeitura("0"), 200);
    EXPECT_EQ(b->SetCtrlLeitura("1"), 200);
    EXPECT_EQ(b->SetCtrlLeitura("0"), 200);
    // Switching on, by any connection, clears every hold, so neither end switches anything
    // afterwards.
    EXPECT_EQ(b->SetCtrlLeitura("1"), 200);  // on again: nobody holds it off any more
    a.reset();
    b.reset();
    EXPECT_FALSE(registro.Contem(QStringLiteral("Leitura religada")));

    auto d = Conexao("10.0.0.9");
    EXPECT_EQ(d->SetCtrlLeitura("0"), 200);
    // With the link unset, the connection's end does nothing and reading stays off.
    vinculo.Definir(nullptr);  // the service is stopping: the connection's end switches nothing on
    d.reset();
    EXPECT_FALSE(Ativa());
    EXPECT_FALSE(registro.Contem(QStringLiteral("Leitura religada")));
}

// --- tables -------------------------------------------------------------------------------------

TEST_F(ServerMethods, TabelasDoServico) {
    const auto config = metodos.GetLerConfiguracao();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Valor(0, "DSCHAVE").toString(), "IDIOMA");
    const auto sensores = metodos.GetListaSensor();
    ASSERT_TRUE(sensores);
    // The sensor list has 11 columns, and sensor 1's maximum temperature is the 8.5 that the
    // report limits also show.
    EXPECT_EQ(sensores->Colunas().size(), 11);
    EXPECT_EQ(sensores->Valor(0, "NOMESENSOR").toString(), QStringLiteral("Câmara 1"));
    EXPECT_DOUBLE_EQ(sensores->Valor(0, "TEMPERATURAMAXIMA").toDouble(), 8.5);
    const auto emails = metodos.GetListaEmail();
    ASSERT_TRUE(emails);
    EXPECT_EQ(emails->Valor(0, "dsPara").toString(), "operador@example.com");
    const auto sms = metodos.GetListaSms();
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->Valor(0, "nrDDD").toInt(), 11);
    const auto provedores = metodos.GetListaProvedorSms();
    ASSERT_TRUE(provedores);
    EXPECT_EQ(provedores->Valor(0, "NmProvedor").toString(), "DirectCall");
    servico.Falhar("ListaEmail");
    // A failed list returns no table and logs the method name, a space, then the reason.
    EXPECT_FALSE(metodos.GetListaEmail());
    EXPECT_EQ(Log(), QStringList{"GetListaEmail falha simulada"});
}

}  // namespace

namespace {

// Every write names who asked: the identity the connection declared, as given, and where it came from.
TEST_F(ServerMethods, IdentidadeDeclaradaVaiComCadaEscrita) {
    EXPECT_EQ(metodos.SetGravarConfiguracao("TEMPO", "5"), 200);
    // Before the connection identifies itself, writes are recorded with an empty user.
    EXPECT_EQ(servico.UltimaAutoria().usuario, "");  // nothing declared yet: recorded empty
    EXPECT_EQ(metodos.SetIdentificarCliente(QStringLiteral("joão"), "estacao-2"), 200);
    EXPECT_EQ(metodos.SetGravarConfiguracao2("Plantão", "2", "p@x.com"), 200);
    const TAutoria a = servico.UltimaAutoria();
    EXPECT_EQ(a.usuario, QStringLiteral("joão"));
    EXPECT_EQ(a.host, "estacao-2");
    // The e-mail level passed as the second argument is recorded, shown here as "nivel 2".
    EXPECT_EQ(servico.Chamadas().last(), QStringLiteral("GravarConfEmailConta Plantão|p@x.com nivel 2"));
    EXPECT_EQ(metodos.SetGravarConfiguracaoCodificar("SMSSENHA", "x"), 200);
    // An encoded write is recorded with a "(segredo)" marker at the end of the call.
    EXPECT_TRUE(servico.Chamadas().last().endsWith("(segredo)"));
    // A name the trail and the events could not hold is refused, and the one declared before stays.
    EXPECT_EQ(metodos.SetIdentificarCliente(QStringLiteral("\u674e"), "h"), 401);
    EXPECT_EQ(metodos.SetIdentificarCliente(QString(101, u'a'), "h"), 401);
    // After both refusals the earlier identity "joão" is still the one in use.
    EXPECT_EQ(metodos.Autoria().usuario, QStringLiteral("joão"));
}

TEST_F(ServerMethods, LeituraDesligadaVaiParaATrilhaAntes) {
    EstadoProcesso::LeituraAtiva = true;
    servico.Falhar("RegistrarLeitura", "trilha fora do ar");
    // The switch is recorded in the trail first; if the trail cannot hold it, the call returns 401
    // and the switch is not changed.
    EXPECT_EQ(metodos.SetCtrlLeitura("0"), 401);
    EXPECT_TRUE(EstadoProcesso::LeituraAtiva.load());  // a switch the trail cannot hold is not made
}

TEST_F(ServerMethods, ReconhecimentoEListaDeAlarmes) {
    TAlarme a;
    a.chave = "T3";
    a.termometro = "3";
    a.nome = "Sala";
    a.abertoEm = QDateTime(QDate(2024, 3, 10), QTime(10, 0));
    a.nivelEmail = 2;
    servico.DefinirAlarmes({a});
    metodos.SetIdentificarCliente("ana", "pc-ana");
    // The acknowledgement is logged with the declared user and host.
    EXPECT_EQ(metodos.SetReconhecerAlarme("T3", "porta fechada"), 200);
    EXPECT_TRUE(registro.Contem("Alarme T3 reconhecido por ana (pc-ana, "));
    // A second acknowledgement of the same alarm is refused and logged.
    EXPECT_EQ(metodos.SetReconhecerAlarme("T3", "de novo"), 401);  // already acknowledged
    EXPECT_TRUE(registro.Contem(QStringLiteral("SetReconhecerAlarme já reconhecido")));
    // An empty alarm key is refused.
    EXPECT_EQ(metodos.SetReconhecerAlarme("", "x"), 401);
    const auto t = metodos.GetAlarmesAbertos();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->QuantidadeLinhas(), 1);
    // An acknowledged alarm is still listed, marked "S".
    EXPECT_EQ(t->Valor(0, "RECONHECIDO").toString(), "S");
    EXPECT_EQ(t->Valor(0, "NIVELEMAIL").toInt(), 2);
    EXPECT_EQ(t->Valor(0, "ABERTOEM").toDateTime(), a.abertoEm);
}

TEST_F(ServerMethods, TrilhaEVerificacaoPorPeriodo) {
    TEstadoTrilha estado;
    estado.integra = false;
    estado.registros = 9;
    estado.problemas = {{7, QDateTime(QDate(2024, 3, 10), QTime(10, 4)), "as leituras foram alteradas"},
                        {0, QDateTime(QDate(2024, 3, 11), QTime(8, 0)), "sem lote"}};
    // One trail record and a broken state holding two problems; the second problem has link 0.
    servico.DefinirTrilha({TRegistroTrilha{3, QDateTime(QDate(2024, 3, 10), QTime(9, 0)), "ana", "pc",
                                           "local", "CONFIGURACAO", "TEMPO", "2", "5", "h2", "h3"}},
                          estado);
    const auto lista = metodos.GetTrilhaAuditoria("01/03/2024", "31/03/2024");
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->Valor(0, "VALORNOVO").toString(), "5");
    // Day-first dates are passed to the service as ISO dates joined by '|'.
    EXPECT_TRUE(servico.Chamadas().contains("TrilhaAuditoria 2024-03-01|2024-03-31"));
    // Empty dates are passed on as empty, which the service takes as the whole history.
    const auto v = metodos.GetVerificarTrilha("", "");  // the whole history
    ASSERT_TRUE(v);
    ASSERT_EQ(v->QuantidadeLinhas(), 2);
    // A state that is not intact is reported as "QUEBRADA", with one row per problem.
    EXPECT_EQ(v->Valor(0, "ESTADO").toString(), "QUEBRADA");
    EXPECT_EQ(v->Valor(0, "ELO").toLongLong(), 7);
    EXPECT_EQ(v->Valor(1, "MOTIVO").toString(), "sem lote");
    EXPECT_TRUE(servico.Chamadas().contains("VerificarTrilha |"));
    // A start date after the end date is refused, as is a day that does not exist such as 32/03.
    EXPECT_FALSE(metodos.GetTrilhaAuditoria("31/03/2024", "01/03/2024"));  // start after the end
    EXPECT_FALSE(metodos.GetVerificarTrilha("32/03/2024", "01/04/2024"));
}

}  // namespace

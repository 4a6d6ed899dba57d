// The report query against a real Firebird readings database made by the install step's own code.
#include <QDateTime>
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "ApoioRemoto.h"
#include "ConexaoBanco.h"
#include "CriadorBancos.h"
#include "ProtocoloRemoto.h"
#include "RecusaMetodo.h"
#include "RelatorioTempUmid.h"
#include "ServicoFalso.h"
#include "UntServerMethods.h"
#include "VinculoServico.h"

namespace {

// Builds a local time on day dia of January 2016; all of the fixture's data falls on the 10th and
// 11th.
QDateTime Em(int dia, int h, int m, int s) {
    return QDateTime(QDate(2016, 1, dia), QTime(h, m, s));
}

// Each test gets a newly created readings database in its own temporary folder, reached through
// the fake service and a service link, the same way a remote call reaches it.
class Relatorio : public testing::Test {
  public:
    Relatorio() : registro(pasta) {
        const TParametrosBanco p{pasta.Arquivo("Termometro.gdb"), QStringLiteral("SYSDBA"), QString()};
        // The database must not exist yet; any result other than Criado fails the test.
        EXPECT_EQ(CriadorBancos::CriarSeAusente(p, CriadorBancos::TabelasLeituras(),
                                                CriadorBancos::Escrita::Assincrona),
                  CriadorBancos::Resultado::Criado);
        leituras = std::make_unique<TConexaoBanco>(QStringLiteral("leituras-relatorio"), p);
        // The service hands out the database through a callback that reads this fixture's
        // connection, so the report reads the rows written below.
        servico.DefinirBancoLeituras([this] { return leituras->Banco(); });
        vinculo.Definir(&servico);
        // Sensor 1 has two complete readings at the very start and end of the 10th, one on the
        // 10th with no humidity, and one at midnight on the 11th.
        Leitura(Em(10, 0, 0, 0), "1", -18.25, 55);
        Leitura(Em(10, 12, 30, 15), "1", -17, QVariant());  // humidity missing
        Leitura(Em(10, 23, 59, 59), "1", -16.5, 56);
        Leitura(Em(11, 0, 0, 0), "1", -15, 57);  // the next day
        Leitura(Em(10, 8, 0, 0), "2", 4, 60);
        // Sensor 9 is missing from the service's sensor list, which is how the bare-number and
        // zero-limit cases are reached.
        Leitura(Em(10, 9, 0, 0), "9", 5, QVariant());  // a sensor not in the list
        // Events of kinds 1, 7, 11, 12 and 9 fall inside the report's kinds; kind 13 is outside
        // them.
        Evento(Em(10, 7, 0, 0), "3", 1, "Sensor 3 acima do limite");
        Evento(Em(10, 7, 30, 0), "1", 7, QStringLiteral("Alerta exibido"));
        Evento(Em(10, 8, 0, 0), "1", 11,
               QStringLiteral("Enviado e-mail: Sensor Câmara 1 sem leitura há 10 minutos."));
        Evento(Em(10, 8, 0, 1), "1", 12,
               QStringLiteral("Enviado SMS: Sensor Câmara 1 sem leitura há 10 minutos."));
        Evento(Em(10, 8, 30, 0), "1", 13, "fora dos tipos do relatório");
        Evento(Em(10, 9, 0, 0), "1", 9, "Entrada 1 do módulo acionada");
    }
    // Unlinks the service before the members are destroyed, in the same way as the service-method
    // fixture.
    ~Relatorio() override { vinculo.Definir(nullptr); }

    // A null QVariant is stored as NULL, which is how the fixture leaves out a temperature or
    // humidity.
    void Leitura(const QDateTime& quando, const char* sensor, const QVariant& t, const QVariant& u) {
        leituras->Executar(
            "INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE) "
            "VALUES (:D, :S, :T, :U)",
            {{"D", quando}, {"S", QString::fromLatin1(sensor)}, {"T", t}, {"U", u}});
    }
    // EMAILPARA is always written empty because the report does not read it.
    void Evento(const QDateTime& quando, const char* sensor, int tipo, const QString& texto) {
        leituras->Executar(
            "INSERT INTO EVENTO (DTGRAVACAO, TERMOMETRO, TPEVENTO, EMAILPARA, DSEVENTO) "
            "VALUES (:D, :S, :T, '', :X)",
            {{"D", quando}, {"S", QString::fromLatin1(sensor)}, {"T", tipo}, {"X", texto}});
    }
    // Calls the report through TServerMethods, the same entry point a remote client uses, with a
    // day-first date format and the 10th as both ends by default.
    std::optional<TTabelaRemota> Executar(const QString& sensor, const QString& leitura, const QString& tipo,
                                          const QString& inicio = "10/01/2016",
                                          const QString& fim = "10/01/2016", const QString& separador = ",") {
        // A new TServerMethods is built per call, so no state is carried from one report to the
        // next.
        TServerMethods metodos(vinculo, registro.log);
        return metodos.GetRelatorio_Temp_Umid(separador, "dd/MM/yyyy", "hh:mm", sensor, leitura, tipo, inicio,
                                              fim);
    }

    TPastaTeste pasta;
    TLogTeste registro;
    TServicoFalso servico;
    TVinculoServico vinculo;
    std::unique_ptr<TConexaoBanco> leituras;
};

TEST_F(Relatorio, ListaDoDiaInteiroSemLeiturasIncompletas) {
    const auto t = Executar("1", "T", "R");
    ASSERT_TRUE(t) << registro.Linhas().join('\n').toStdString();
    // Both ends of the day are included: 00:00:00 and 23:59:59 on the 10th are kept. The row
    // without humidity and the row on the 11th are dropped.
    ASSERT_EQ(t->QuantidadeLinhas(), 2);  // 12:30:15 has no humidity, the 11th is outside
    EXPECT_EQ(t->Valor(0, "DTGRAVACAO").toDateTime(), Em(10, 0, 0, 0));
    EXPECT_EQ(t->Valor(1, "DTGRAVACAO").toDateTime(), Em(10, 23, 59, 59));
    // A listed sensor appears as its number, " - ", and its name.
    EXPECT_EQ(t->Valor(0, "TERMOMETRO").toString(), QStringLiteral("1 - Câmara 1"));
    EXPECT_DOUBLE_EQ(t->Valor(0, "VALOR").toDouble(), -18.25);
    EXPECT_DOUBLE_EQ(t->Valor(0, "VALOR1").toDouble(), 55);
    // Reading rows carry a single space as their event text, and their event kind and event sensor
    // are null.
    EXPECT_EQ(t->Valor(0, "DSEVENTO").toString(), " ");
    // The four limit columns come from sensor 1's entry in the service's list.
    EXPECT_DOUBLE_EQ(t->Valor(0, "TEMPMIN").toDouble(), -20);
    EXPECT_DOUBLE_EQ(t->Valor(0, "TEMPMAX").toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(t->Valor(0, "UMIDMIN").toDouble(), 30);
    EXPECT_DOUBLE_EQ(t->Valor(0, "UMIDMAX").toDouble(), 70);
    EXPECT_EQ(t->Colunas().size(), 11);
    EXPECT_TRUE(t->Valor(0, "TPEVENTO").isNull());
    EXPECT_TRUE(t->Valor(0, "SENSOREVENTO").isNull());
}

TEST_F(Relatorio, GraficoDeTemperaturaEUmidade) {
    const auto temperatura = Executar("1", "T", "G");
    ASSERT_TRUE(temperatura);
    // The temperature chart keeps the 12:30:15 row, and its missing humidity comes out as 0 in
    // VALOR1.
    EXPECT_EQ(temperatura->QuantidadeLinhas(), 3);  // the reading without humidity counts here
    EXPECT_DOUBLE_EQ(temperatura->Valor(1, "VALOR").toDouble(), -17);
    EXPECT_DOUBLE_EQ(temperatura->Valor(1, "VALOR1").toDouble(), 0);
    for (const char* leitura : {"U", "E"}) {  // "E" passes the check and is read like "U"
        const auto umidade = Executar("1", leitura, "G");
        ASSERT_TRUE(umidade) << leitura;
        // Humidity charts keep the rows with humidity: 55 and 56 on the 10th, so row 1 holds 56.
        EXPECT_EQ(umidade->QuantidadeLinhas(), 2) << leitura;
        EXPECT_DOUBLE_EQ(umidade->Valor(1, "VALOR").toDouble(), 56) << leitura;
    }
}

TEST_F(Relatorio, EventosDeTodosOsSensoresComZeros) {
    // An event report ignores the sensor argument: events from sensors 1 and 3 appear even though
    // "2" was asked for.
    const auto t = Executar("2", "T", "E");
    ASSERT_TRUE(t);
    // Kinds 1, 7, 11, 12 and 9 give five rows in time order; the 08:30 kind 13 event is left out.
    ASSERT_EQ(t->QuantidadeLinhas(), 5);  // kind 13 is not listed
    EXPECT_EQ(t->Valor(0, "TERMOMETRO").toString(), "0");
    // Each event's kind and sensor: as the readings name it, the bare number when it is not in the
    // list, the remote module for the module's own events.
    const struct {
        int tipo;
        const char* sensor;
    } esperados[] = {
        {1, "3"}, {7, "1 - Câmara 1"}, {11, "1 - Câmara 1"}, {12, "1 - Câmara 1"}, {9, "Módulo remoto"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t->Valor(i, "TPEVENTO").toInt(), esperados[i].tipo) << i;
        EXPECT_EQ(t->Valor(i, "SENSOREVENTO").toString(), QString::fromUtf8(esperados[i].sensor)) << i;
    }
    EXPECT_EQ(t->Valor(0, "DSEVENTO").toString(), "Sensor 3 acima do limite");
    EXPECT_EQ(t->Valor(1, "DSEVENTO").toString(), QStringLiteral("Alerta exibido"));
    // the silent-sensor alarm, e-mail and SMS
    EXPECT_EQ(t->Valor(2, "DSEVENTO").toString(),
              QStringLiteral("Enviado e-mail: Sensor Câmara 1 sem leitura há 10 minutos."));
    EXPECT_EQ(t->Valor(3, "DSEVENTO").toString(),
              QStringLiteral("Enviado SMS: Sensor Câmara 1 sem leitura há 10 minutos."));
    for (const char* coluna : {"VALOR", "VALOR1", "TEMPMIN", "TEMPMAX", "UMIDMIN", "UMIDMAX"}) {
        // Event rows carry zero in every value and limit column.
        EXPECT_DOUBLE_EQ(t->Valor(0, coluna).toDouble(), 0) << coluna;
    }
}

TEST_F(Relatorio, SensorForaDaListaTemNumeroSimplesELimitesZero) {
    const auto t = Executar("9", "T", "G");
    ASSERT_TRUE(t);
    // Sensor 9 has a single reading on the 10th, with no humidity, and the chart keeps it.
    ASSERT_EQ(t->QuantidadeLinhas(), 1);
    EXPECT_EQ(t->Valor(0, "TERMOMETRO").toString(), "9");
    EXPECT_DOUBLE_EQ(t->Valor(0, "TEMPMAX").toDouble(), 0);
}

TEST_F(Relatorio, SeparadorDoClienteNaoMudaOsLimites) {
    // The limits go out as numbers; the client's separator only has to be given.
    for (const char* separador : {",", "."}) {
        const auto t = Executar("1", "T", "R", "10/01/2016", "10/01/2016", QString::fromLatin1(separador));
        ASSERT_TRUE(t) << separador;
        EXPECT_DOUBLE_EQ(t->Valor(0, "TEMPMAX").toDouble(), 8.5) << separador;
    }
}

TEST_F(Relatorio, PeriodoDeDoisDiasComOutroSeparadorDeData) {
    // Dashes and dots both parse as date separators under the dd/MM/yyyy format. The chart then
    // spans two days: the 10th's three readings plus the 11th's one gives four rows.
    const auto t = Executar("1", "T", "G", "10-01-2016", "11.01.2016");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->QuantidadeLinhas(), 4);
}

// argumento is an index into campos below, in the order the eight report arguments are declared.
struct TCasoVerificacao {
    const char* nome;
    int argumento;  // which of the eight is replaced
    const char* valor;
    const char* linha;
};

class VerificacaoRelatorio : public testing::TestWithParam<TCasoVerificacao> {};

// Built without a database: the failing check must stop the report before anything is read. The
// log holds exactly the check's line and the abort line.
TEST_P(VerificacaoRelatorio, RegistraEAborta) {
    TPastaTeste pasta;
    TLogTeste registro(pasta);
    TServicoFalso servico;
    TVinculoServico vinculo;
    vinculo.Definir(&servico);
    TArgumentosRelatorio a{",", "dd/MM/yyyy", "hh:mm", "1", "T", "R", "10/01/2016", "10/01/2016"};
    // The array order must match the index values used in the cases below; index 0 is the decimal
    // separator and index 7 is the end date.
    QString* campos[] = {&a.pstSeparadorDecimal, &a.pstParamFormatDate, &a.pstParamFormatTime, &a.pstSensor,
                         &a.pstTipoLeitura,      &a.pstTipoRel,         &a.pstDtInicio,        &a.pstDtFinal};
    *campos[GetParam().argumento] = QString::fromLatin1(GetParam().valor);
    EXPECT_FALSE(TRelatorioTempUmid(vinculo, registro.log).Executar(a));
    EXPECT_EQ(registro.Linhas(), (QStringList{QString::fromUtf8(GetParam().linha),
                                              "GetRELATORIO_TEMP_UMID Inicio  Operation aborted"}));
    EXPECT_TRUE(servico.Chamadas().isEmpty());
    vinculo.Definir(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Argumentos, VerificacaoRelatorio,
    testing::Values(
        TCasoVerificacao{"separador", 0, "",
                         "Separador Decima do objecto GetRELATORIO_TEMP_UMID não informado!"},
        TCasoVerificacao{"data", 1, "", "Shortdate do objecto GetRELATORIO_TEMP_UMID não informado!"},
        TCasoVerificacao{"hora", 2, "", "FormatTime do objecto GetRELATORIO_TEMP_UMID não informado!"},
        TCasoVerificacao{"sensor", 3, "",
                         "Nome do Sensor do objecto GetRELATORIO_TEMP_UMID não selecionado!"},
        TCasoVerificacao{"leitura_vazia", 4, "",
                         "Tipo de Leitura do objecto GetRELATORIO_TEMP_UMID invalido!"},
        TCasoVerificacao{"leitura_x", 4, "X",
                         "Tipo de Leitura do objecto GetRELATORIO_TEMP_UMID so pode ser T ou U!"},
        TCasoVerificacao{"relatorio_vazio", 5, "",
                         "Tipo de Leitura do objecto GetRELATORIO_TEMP_UMID invalido!"},
        TCasoVerificacao{"relatorio_x", 5, "X",
                         "Tipo de Relatorio do objecto GetRELATORIO_TEMP_UMID so pode ser R,G ou E!"},
        TCasoVerificacao{"inicio", 6, "", "Data Inicio do objecto GetRELATORIO_TEMP_UMID invalido!"},
        TCasoVerificacao{"fim", 7, "", "Data Final do objecto GetRELATORIO_TEMP_UMID invalido!"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Relatorio, DataInvalidaEFalhaDoBanco) {
    // 31/02/2016 does not exist, so the report fails and logs the text it could not read.
    EXPECT_FALSE(Executar("1", "T", "R", "31/02/2016", "01/03/2016"));
    EXPECT_TRUE(registro.Linhas().contains(QStringLiteral(
        "GetRELATORIO_TEMP_UMID antes decoddate 31/02/2016 '31/02/2016' não é uma data válida")));
    // With the readings table gone a reading report fails. An event report reads only EVENTO and
    // so still succeeds after that failure.
    leituras->Executar("DROP TABLE TEMPERATURA_UMIDADE");
    EXPECT_FALSE(Executar("1", "T", "R"));
    EXPECT_TRUE(registro.Contem("GetRELATORIO_TEMP_UMID antes decoddate 10/01/2016 "));
    // the next call is not held up by the failed one
    EXPECT_TRUE(Executar("1", "T", "E"));
}

// The service serves at most 31 calendar days: a longer period is refused before the database is read,
// with a text that says why; a month with a clock change is accepted.
TEST_F(Relatorio, PeriodoSuperiorA31DiasEhRecusado) {
    // ExecutarJson reports a refusal by throwing TRecusaMetodo, while Executar only returns an
    // empty result.
    TRelatorioTempUmid relatorio(vinculo, registro.log);
    // 01/01 to 01/06/2016 counted inclusively is 31+29+31+30+31 = 152 days plus the final day,
    // which gives the 153 in the message.
    const TArgumentosRelatorio longo{",", "dd/MM/yyyy", "hh:mm", "1", "T", "R", "01/01/2016", "01/06/2016"};
    try {
        relatorio.ExecutarJson(longo);
        // Reached only if no exception is thrown.
        ADD_FAILURE() << "a period of five months was served";
    } catch (const TRecusaMetodo& r) {
        EXPECT_EQ(r.Codigo(), ProtocoloRemoto::kErroArgumentos);
        EXPECT_EQ(r.Mensagem(),
                  QString::fromUtf8("Período superior a 31 dias: 01/01/2016 a 01/06/2016 (153 dias)"));
    }
    EXPECT_TRUE(registro.Contem(
        QString::fromUtf8("GetRELATORIO_TEMP_UMID antes decoddate 01/01/2016 Período superior a 31 dias")));
    // 01/01 to 01/02 is 32 days counted inclusively, one over the limit.
    EXPECT_FALSE(Executar("1", "T", "R", "01/01/2016", "01/02/2016"));  // 32 days: no table
    const auto mes = Executar("1", "T", "R", "01/01/2016", "31/01/2016");
    ASSERT_TRUE(mes);
    // Exactly 31 days is served. The three rows are the two complete readings on the 10th and the
    // one on the 11th; the row without humidity is excluded.
    EXPECT_EQ(mes->QuantidadeLinhas(), 3);
}

// The rows written as JSON text as they come are the same table the method returns.
TEST_F(Relatorio, TextoJsonEhAMesmaTabela) {
    // Each report kind is run over the 10th and 11th so that every kind has rows to compare.
    for (const char* tipo : {"R", "G", "E"}) {
        const TArgumentosRelatorio a{",",          "dd/MM/yyyy", "hh:mm", "1", "T", QString::fromLatin1(tipo),
                                     "10/01/2016", "11/01/2016"};
        TRelatorioTempUmid relatorio(vinculo, registro.log);
        const auto tabela = relatorio.Executar(a);
        const auto texto = relatorio.ExecutarJson(a);
        ASSERT_TRUE(tabela && texto) << tipo;
        QJsonParseError erro;
        // The JSON text is parsed and turned back into a table, which must equal the table
        // Executar returned for the same arguments.
        const QJsonDocument doc = QJsonDocument::fromJson(*texto, &erro);
        ASSERT_EQ(erro.error, QJsonParseError::NoError) << tipo;
        const auto lida = TTabelaRemota::DeJson(doc.object());
        ASSERT_TRUE(lida) << tipo;
        EXPECT_EQ(*lida, *tabela) << tipo;
        EXPECT_GT(lida->QuantidadeLinhas(), 0) << tipo;
    }
}

// Instrucao takes the report kind first and the reading kind second. The event statement shown
// ignores the reading kind, selects kinds 1 to 12 from EVENTO only, and joins its lines with CRLF.
TEST(InstrucaoRelatorio, TextosDasInstrucoes) {
    EXPECT_EQ(
        TRelatorioTempUmid::Instrucao(u'E', u'T'),
        "SELECT DTGRAVACAO DTGRAVACAO,0 AS TERMOMETRO, 0  as VALOR, 0 as VALOR1,\r\n"
        "E.dsevento, E.TPEVENTO, E.TERMOMETRO AS SENSOREVENTO,\r\n"
        "0 AS TEMPMIN, 0 AS TEMPMAX, 0 AS UMIDMIN, 0 AS UMIDMAX\r\nFROM EVENTO E\r\n"
        "WHERE E.tpEvento  in (1,2,3,4,5,6,7,8,9,10,11,12)\r\nAND E.dtgravacao between :dtIni and :dtFin\r\n"
        "ORDER BY DTGRAVACAO");
    EXPECT_TRUE(
        TRelatorioTempUmid::Instrucao(u'G', u'U')
            .startsWith("SELECT DTGRAVACAO,TERMOMETRO,UMIDADE as VALOR, 0 as VALOR1,\r\n' ' as dsEvento,"));
    // A reading report requires both measurements to be present, which explains why the 12:30:15
    // row is missing from R results.
    EXPECT_TRUE(TRelatorioTempUmid::Instrucao(u'R', u'T')
                    .contains("AND TEMPERATURA IS NOT NULL\r\nAND UMIDADE IS NOT NULL"));
}

}  // namespace

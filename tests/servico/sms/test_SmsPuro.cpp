/*
 * Tests the SMS pieces that need no network: form encoding, cleanup of the provider's XML reply,
 * balance conversion and display per locale, the provider table with its INI overrides, and
 * TZenviaSMS's JSON request and response. Most cases are table-driven. The parameterised suites
 * name each case after its nome field through the lambda passed to INSTANTIATE_TEST_SUITE_P. The
 * PrintTo overloads print only that name in failure messages.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "ArquivoIni.h"
#include "ClienteHttpSincrono.h"
#include "FormularioHttp.h"
#include "PastaTeste.h"
#include "ProvedoresSms.h"
#include "RespostaSms.h"
#include "ZenviaSMS.h"

namespace {

TEST(FormularioHttp, CodificaComoOsProvedoresEsperam) {
    // A space becomes "+" rather than %20, as in form encoding.
    EXPECT_EQ(FormularioHttp::CodificarValor("a b"), "a+b");
    // Letters, digits and the four characters *-._ pass through unchanged.
    EXPECT_EQ(FormularioHttp::CodificarValor("Az09*-._"), "Az09*-._");
    // "~" is escaped too (%7E), even though the URI standard counts it as unreserved.
    EXPECT_EQ(FormularioHttp::CodificarValor("~!&=+%/"), "%7E%21%26%3D%2B%25%2F");
    // Non-ASCII text is escaped byte by byte from its UTF-8 form, so "ç" becomes %C3%A7 and "º"
    // becomes %C2%BA.
    EXPECT_EQ(FormularioHttp::CodificarValor("Ação ºC"), "A%C3%A7%C3%A3o+%C2%BAC");
    EXPECT_EQ(FormularioHttp::CodificarValor("linha\r\nnova"), "linha%0D%0Anova");
    // The pairs are joined with "&" in the given order, and each value is escaped, so "s&nh@"
    // becomes "s%26nh%40".
    EXPECT_EQ(
        FormularioHttp::Codificar({{"client_id", "user x"}, {"client_secret", "s&nh@"}, {"format", "xml"}}),
        "client_id=user+x&client_secret=s%26nh%40&format=xml");
    // An empty list gives an empty string, with no stray "&" or "=".
    EXPECT_EQ(FormularioHttp::Codificar({}), "");
}

TEST(RespostaSms, LimpaARespostaDaTwwSemOlharMaiusculas) {
    // The attribute name and the namespace value are upper-cased here, yet the prologue and the
    // namespace are still removed and the trailing CRLF is dropped.
    const QString resposta = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<string XMLNS=\"") +
                             QString(ProvedoresSms::kNamespaceTww).toUpper() + "\">OK</string>\r\n";
    EXPECT_EQ(RespostaSms::LimparRespostaTww(resposta), "<string>OK</string>");
    // Another namespace is left as it is, so the element is not found as "<string>".
    EXPECT_EQ(RespostaSms::LimparRespostaTww("<string xmlns=\"x\">OK</string>"),
              "<string xmlns=\"x\">OK</string>");
}

// valor is the raw balance text, saldo the expected result of ConverterSaldo, and exibido the
// expected display of that result.
struct CasoSaldo {
    const char* nome;
    QLocale local;
    QString valor;
    QString saldo;
    QString exibido;
};

void PrintTo(const CasoSaldo& c, std::ostream* os) {
    *os << c.nome;
}

class RespostaSmsSaldo : public ::testing::TestWithParam<CasoSaldo> {};

// The display step takes the converted value, not the raw one, so each case checks both steps
// chained.
TEST_P(RespostaSmsSaldo, ConverteEExibe) {
    const CasoSaldo& c = GetParam();
    const QString saldo = RespostaSms::ConverterSaldo(c.valor, c.local);
    EXPECT_EQ(saldo, c.saldo);
    EXPECT_EQ(RespostaSms::SaldoParaExibir(saldo, c.local), c.exibido);
}

const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);
const QLocale kC = QLocale::c();

// Example: under pt_BR, "1234.5" converts to "1234,5" with the locale's decimal separator and no
// grouping, and shows as "R$ 1.234,50" with grouping and two decimals. Under the C locale the same
// input shows as "R$ 1,234.50". A comma input is accepted in either locale. Text that is not a
// number converts to "-1", which shows as dashes.
INSTANTIATE_TEST_SUITE_P(
    Casos, RespostaSmsSaldo,
    ::testing::Values(CasoSaldo{"ponto_pt_br", kPtBr, "150.5", "150,5", "R$ 150,50"},
                      CasoSaldo{"virgula_pt_br", kPtBr, "12,5", "12,5", "R$ 12,50"},
                      CasoSaldo{"inteiro_pt_br", kPtBr, "150", "150", "R$ 150,00"},
                      CasoSaldo{"milhar_pt_br", kPtBr, "1234.5", "1234,5", "R$ 1.234,50"},
                      CasoSaldo{"grande_pt_br", kPtBr, "2000000", "2000000", "R$ 2.000.000,00"},
                      CasoSaldo{"lixo_pt_br", kPtBr, "abc", "-1", "--------"},
                      CasoSaldo{"ponto_c", kC, "150.5", "150.5", "R$ 150.50"},
                      CasoSaldo{"virgula_c", kC, "12,5", "12.5", "R$ 12.50"},
                      CasoSaldo{"milhar_c", kC, "1234.5", "1234.5", "R$ 1,234.50"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Besides the "-1" marker, the value "401" and a word also display as eight dashes.
TEST(RespostaSms, SaldoDesconhecidoOuQueNaoEhNumeroMostraTracos) {
    EXPECT_EQ(RespostaSms::SaldoParaExibir("-1", kPtBr), "--------");
    EXPECT_EQ(RespostaSms::SaldoParaExibir("401", kPtBr), "--------");
    EXPECT_EQ(RespostaSms::SaldoParaExibir("doze", kPtBr), "--------");
}

// With an empty folder, the default table has exactly three entries with codes 1 to 3 in order.
// Each URL ends with "/", the balance URL equals the send URL, and names are at most 50
// characters.
TEST(ProvedoresSms, TabelaPadraoEEnderecosDoArquivoLocal) {
    TPastaTeste pasta;
    auto tabela = ProvedoresSms::CarregarProvedoresSms(pasta.Caminho());
    ASSERT_EQ(tabela.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabela[i].CdProvedor, i + 1);
        EXPECT_TRUE(tabela[i].dsUrlProvedor.endsWith('/'));
        EXPECT_EQ(tabela[i].dsUrlConsultaSaldo, tabela[i].dsUrlProvedor);
        EXPECT_LE(tabela[i].NmProvedor.size(), 50);
    }
    EXPECT_TRUE(tabela[0].NmProvedor.startsWith("DirectCall ("));
    EXPECT_TRUE(tabela[0].dsUrlProvedor.startsWith("https://"));
    EXPECT_TRUE(tabela[1].NmProvedor.startsWith("TWW ("));
    EXPECT_TRUE(tabela[1].dsUrlProvedor.startsWith("http://"));
    EXPECT_TRUE(tabela[1].dsUrlProvedor.endsWith("/reluzcap/wsreluzcap.asmx/"));
    EXPECT_TRUE(tabela[2].NmProvedor.startsWith("Zenvia ("));
    EXPECT_TRUE(tabela[2].dsUrlProvedor.startsWith("https://"));

    // An INI entry overrides a URL. A missing trailing slash is added ("/dc" becomes "/dc/"), and
    // the balance URL follows the change. The second entry has no key written, so it keeps
    // kUrlTww.
    TArquivoIni ini(pasta.Arquivo("ArvalisServico.ini"));
    ini.Gravar("INICIALIZAR", "SMSURLDIRECTCALL", "http://127.0.0.1:1234/dc");
    ini.Gravar("INICIALIZAR", "SMSURLZENVIA", "https://localhost:99/");
    tabela = ProvedoresSms::CarregarProvedoresSms(pasta.Caminho());
    EXPECT_EQ(tabela[0].dsUrlProvedor, "http://127.0.0.1:1234/dc/");
    EXPECT_EQ(tabela[0].dsUrlConsultaSaldo, "http://127.0.0.1:1234/dc/");
    EXPECT_EQ(tabela[1].dsUrlProvedor, ProvedoresSms::kUrlTww);
    EXPECT_EQ(tabela[2].dsUrlProvedor, "https://localhost:99/");
}

TEST(ProvedoresSms, CodigoDoProvedor) {
    // Empty or non-numeric text gives 0.
    EXPECT_EQ(ProvedoresSms::CodigoProvedor("2"), 2);
    EXPECT_EQ(ProvedoresSms::CodigoProvedor(""), 0);
    EXPECT_EQ(ProvedoresSms::CodigoProvedor("dois"), 0);
    // A folder that does not exist still yields the default table. Code 0 finds nothing, while
    // code 3 is found.
    EXPECT_FALSE(ProvedoresSms::Procurar(ProvedoresSms::CarregarProvedoresSms("/nao/existe/"), 0));
    EXPECT_EQ(ProvedoresSms::Procurar(ProvedoresSms::CarregarProvedoresSms("/nao/existe/"), 3)->CdProvedor,
              3);
}

class ZenviaSMSTeste : public ::testing::Test {
  protected:
    TPastaTeste m_pasta;
    // m_http is declared after m_pasta, so the folder exists before the client is constructed from
    // its path.
    TClienteHttpSincrono m_http{m_pasta.Caminho()};
};

TEST_F(ZenviaSMSTeste, ChaveVaziaEhRecusada) {
    // An empty key makes the constructor throw. FAIL is reached only if it does not throw, and the
    // message is compared exactly.
    try {
        TZenviaSMS z("", "https://localhost/", m_http);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Não foi informado uma senha!");
    }
    // The send URL is the base URL followed by "services/send-sms".
    EXPECT_EQ(TZenviaSMS("x", "https://api.test/", m_http).Destino().toString(),
              "https://api.test/services/send-sms");
}

// A message with a double quote or a backslash used to make the body invalid JSON, and the SMS was lost.
TEST_F(ZenviaSMSTeste, CorpoEhJsonValidoComAspasBarrasEAcentos) {
    // The message mixes a double quote, a backslash, a tab, CRLF, accented letters and a character
    // outside the Basic Multilingual Plane.
    TZenviaSMS z("chave", "https://api.test/", m_http);
    TSendSmsRequest& r = z.Requisicao();
    r.ffromSms = "5511987654321";
    r.ftoSms = "5511987654321";
    r.fschedule = QDateTime(QDate(2025, 2, 4), QTime(9, 8, 7));
    r.fmsg = "Sensor \"Câmara 2\" \\ porta\taberta\r\nfim \U0001F321";
    r.fcallBackOptions = "ALL";  // whatever it holds, "NONE" is sent
    r.fid = "{0A1B2C3D-0000-4000-8000-00000000ABCD}";
    r.fagregateId = "0";
    const QByteArray corpo = z.EncodeJSon();
    // Every byte is below 0x80, so the accented letters and the emoji must reach the body escaped
    // rather than as raw UTF-8. The parse below then shows they decode back to the same text.
    for (const char c : corpo) {
        EXPECT_LT(static_cast<uchar>(c), 0x80);
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    // On a parse error, the raw body is printed for diagnosis.
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << corpo.constData();
    const QJsonObject o = doc.object()["sendSmsRequest"].toObject();
    EXPECT_EQ(o["from"].toString(), "5511987654321");
    EXPECT_EQ(o["to"].toString(), "5511987654321");
    // The schedule is an ISO date and time with no zone and no milliseconds.
    EXPECT_EQ(o["schedule"].toString(), "2025-02-04T09:08:07");
    EXPECT_EQ(o["msg"].toString(), r.fmsg);
    // callbackOption is always "NONE", flashSms is an empty string, and the object has exactly
    // eight members.
    EXPECT_EQ(o["callbackOption"].toString(), "NONE");
    EXPECT_EQ(o["id"].toString(), r.fid);
    EXPECT_EQ(o["aggregateId"].toString(), "0");
    EXPECT_EQ(o["flashSms"].toString(), "");
    EXPECT_EQ(o.size(), 8);
    // The members keep Zenvia's order.
    qsizetype anterior = -1;
    for (const char* m : {"\"from\"", "\"to\"", "\"schedule\"", "\"msg\"", "\"callbackOption\"", "\"id\"",
                          "\"aggregateId\"", "\"flashSms\""}) {
        const qsizetype p = corpo.indexOf(m);
        EXPECT_GT(p, anterior) << m;
        anterior = p;
    }
}

// erro is the expected start of the exception message, so detail appended after it does not break
// the match.
struct CasoResposta {
    const char* nome;
    QByteArray corpo;
    const char* erro;  // nullptr: read fine
};

void PrintTo(const CasoResposta& c, std::ostream* os) {
    *os << c.nome;
}

class ZenviaSMSResposta : public ::testing::TestWithParam<CasoResposta> {};

// A null erro means the body must parse and give the sent status fields. Otherwise reading must
// throw a runtime_error whose message starts with erro.
TEST_P(ZenviaSMSResposta, LeOuRecusa) {
    if (GetParam().erro == nullptr) {
        const TSendSmsResponse r = TZenviaSMS::LerResposta(GetParam().corpo);
        EXPECT_EQ(r.fStatusCode, "00");
        EXPECT_EQ(r.fDetailCode, "000");
        EXPECT_EQ(r.fDetailDescription, "Message Sent");
        return;
    }
    try {
        TZenviaSMS::LerResposta(GetParam().corpo);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(GetParam().erro))) << e.what();
    }
}

// Non-JSON text and a JSON array both give the "not an object" error. A missing member is reported
// with its full path, such as sendSmsResponse.detailDescription.
INSTANTIATE_TEST_SUITE_P(
    Casos, ZenviaSMSResposta,
    ::testing::Values(
        CasoResposta{
            "ok",
            R"({"sendSmsResponse":{"statusCode":"00","statusDescription":"Ok","detailCode":"000","detailDescription":"Message Sent"}})",
            nullptr},
        CasoResposta{"lixo", "<html>erro</html>", "Resposta do Zenvia não é um objeto JSON"},
        CasoResposta{"lista", "[1,2]", "Resposta do Zenvia não é um objeto JSON"},
        CasoResposta{"sem_objeto", R"({"outra":1})", "Resposta do Zenvia sem sendSmsResponse"},
        CasoResposta{
            "sem_membro",
            R"({"sendSmsResponse":{"statusCode":"10","statusDescription":"Error","detailCode":"013"}})",
            "Resposta do Zenvia sem sendSmsResponse.detailDescription"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Numeric codes become text without decimals, so 0 gives "0" and 13 gives "13".
TEST(ZenviaSMSRespostaNumero, NumeroInteiroViraTextoSemCasas) {
    const TSendSmsResponse r = TZenviaSMS::LerResposta(
        R"({"sendSmsResponse":{"statusCode":0,"statusDescription":"Ok","detailCode":13,"detailDescription":"x"}})");
    EXPECT_EQ(r.fStatusCode, "0");
    EXPECT_EQ(r.fDetailCode, "13");
}

}  // namespace

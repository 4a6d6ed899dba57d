/*
 * Tests TEnvioSms end to end against TServidorHttpFalso. Each test starts a loopback fake and sets
 * an answer per path. It then drives the sender through Sms(), which builds the sender once per
 * fixture and reapplies parameters (provider code, notify flag, user, password) at each call.
 * Afterwards the test checks the requests the fake recorded and the lines of LOGSERVER.txt in the
 * test folder. Settings written with AjusteLocal count only after a following Sms() call, since
 * each load rereads the provider table. Parameterized suites cover provider errors and missing
 * credentials. Other tests cover the balance timer, the stop signal, calls from other threads and
 * the date-time prefix.
 */
#include <map>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QUrlQuery>

#include "ArmazemChaves.h"
#include "ArquivoIni.h"
#include "CertificadosTeste.h"
#include "EnvioSms.h"
#include "ManipuladorExcecao.h"
#include "PastaTeste.h"
#include "ProvedoresSms.h"
#include "ServidorHttpFalso.h"
#include "SinalParada.h"
#include "UntConfigIni.h"

namespace {

// Used as the destination and, where a provider has one, as the origin field too.
const QString kNumero = "11987654321";
// Path prefix under which tests register method names such as EnviaSMS and VerCredito. mid(1)
// drops its leading slash when it is appended to Base(), which already ends in '/'.
const QByteArray kTww = "/reluzcap/wsreluzcap.asmx/";

// The key store, as far as the SMS sender reads it.
class TArmazemMemoria : public IArmazemChaves {
  public:
    QString LerArquivoConfiguracaoStringBD(const QString& chave) override {
        std::scoped_lock t(m_mutex);
        return m_valores.value(chave);
    }
    void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) override {
        std::scoped_lock t(m_mutex);
        m_valores[chave] = valor;
    }

  private:
    std::mutex m_mutex;
    QMap<QString, QString> m_valores;
};

// Builds the provider's one-element XML answer; for example RespostaTww("int", "1234") wraps 1234
// in an int element in that provider's namespace.
QByteArray RespostaTww(const QByteArray& elemento, const QByteArray& valor) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<" + elemento + " xmlns=\"" +
           QByteArray(ProvedoresSms::kNamespaceTww) + "\">" + valor + "</" + elemento + ">";
}

// Form bodies encode spaces as '+', which QUrlQuery keeps literally, so '+' becomes %20 before
// decoding; for example "Teste+de" reads back as "Teste de".
QString Campo(const QByteArray& corpo, const QString& nome) {
    QByteArray c = corpo;
    c.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(c)).queryItemValue(nome, QUrl::FullyDecoded);
}

class EnvioSmsTeste : public ::testing::Test {
  protected:
    // The certificates must exist before any HTTPS test. The pt_BR locale makes balances read with
    // a decimal comma. The installed handler writes exceptions to this fixture's log. The two keys
    // set the date and 24-hour time formats that the prefix tests rely on.
    void SetUp() override {
        ASSERT_TRUE(m_certs.Ok()) << m_certs.Erro().toStdString();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        ManipuladorExcecao::Instalar(&m_log);
        m_chaves.GravarArquivoConfiguracaoStringBD("SHORTDATEFORMAT", "dd/mm/yyyy");
        m_chaves.GravarArquivoConfiguracaoStringBD("HORAMINUTOPADRAO", "24 H");
    }
    // The sender goes first, while the exception handler still points at a live log, and the C
    // locale is restored so later tests do not inherit pt_BR.
    void TearDown() override {
        m_sms.reset();
        ManipuladorExcecao::Instalar(nullptr);
        QLocale::setDefault(QLocale::c());
    }
    // Created after the local settings are written: the provider table is read at each load.
    TEnvioSms& Sms(const QString& codigo, bool notificar = true, const QString& usuario = "user x",
                   const QString& senha = "s&nh@") {
        // Built only once per test; each later call reapplies parameters to the same instance,
        // which is how tests reload it with other settings.
        if (!m_sms) {
            m_sms = std::make_unique<TEnvioSms>(m_log, m_chaves, m_pasta.Caminho());
        }
        TParametrosServico p;
        p.tboNotificarSms = notificar;
        p.tstSmsCodProvedor = codigo;
        p.tstUsuarioSMS = usuario;
        p.tstSenhaSMS = senha;
        m_sms->AplicarParametros(p);
        return *m_sms;
    }
    void AjusteLocal(const QString& chave, const QString& valor) {
        // Writes one key under the INICIALIZAR section of the service's ini file in the test
        // folder.
        TArquivoIni(m_pasta.Arquivo("ArvalisServico.ini")).Gravar("INICIALIZAR", chave, valor);
    }
    void InstalarCa() {
        ASSERT_TRUE(TCertificadosTeste::Copiar(m_certs.Ca(), m_pasta.Arquivo("cacert.pem")));
    }
    // One tick of the balance timer, as the main thread runs it, and the query on its own thread.
    static void ConsultarSaldo(TEnvioSms& sms) {
        // Runs the tick through the exception handler, as the main thread would, so a thrown error
        // is logged rather than failing the test.
        ManipuladorExcecao::Proteger([&] { sms.STLSaldoSmsTimer(); });
        // The tick only starts the query, so this waits for it to finish; the assertion fails if
        // it is still running when EsperarAte gives up.
        ASSERT_TRUE(EsperarAte([&] { return !sms.ConsultandoSaldo(); }));
    }
    QStringList Log() const { return m_pasta.LerLinhas("LOGSERVER.txt"); }
    bool LogTem(const QString& fim) const {
        const QStringList linhas = Log();
        // Matches on line endings after a space, so the timestamp and other prefixes the log adds
        // are ignored.
        return std::any_of(linhas.begin(), linhas.end(),
                           [&](const QString& l) { return l.endsWith(' ' + fim); });
    }

    TCertificadosTeste m_certs;
    TPastaTeste m_pasta;
    TConfigIni m_log;
    TArmazemMemoria m_chaves;
    std::unique_ptr<TEnvioSms> m_sms;
};

// Provider code 1 makes two requests: a token request with URL-encoded credentials ("user x" as
// user+x, "s&nh@" as s%26nh%40), then the send. The token is trimmed of the spaces around it. The
// text is UTF-8 percent-encoded in a fixed field order. The trimmed msg element is logged.
TEST_F(EnvioSmsTeste, DirectCallPedeOTokenEEnviaComOsCamposNaOrdem) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    f.Responder("/request_token",
                {200, "OK", "<response><access_token> TOKEN-123 </access_token></response>"});
    f.Responder("/sms/send", {200, "OK", "<response><msg> Mensagem enviada </msg></response>"});
    Sms("1").EnviarSms(f.Base(), "user x", "s&nh@", kNumero, "Alerta! Ação");
    const auto pedidos = f.Pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(pedidos[0].caminho, "/request_token");
    EXPECT_EQ(pedidos[0].cabecalhos.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(pedidos[0].corpo, "client_id=user+x&client_secret=s%26nh%40&format=xml");
    EXPECT_EQ(pedidos[1].caminho, "/sms/send");
    EXPECT_EQ(pedidos[1].corpo,
              "access_token=TOKEN-123&texto=Alerta%21+A%C3%A7%C3%A3o&tipo=texto&origem=11987654321"
              "&destino=11987654321&format=xml");
    EXPECT_TRUE(LogTem("Sms Enviado para: 11987654321 Mensagem: Alerta! Ação"));
    EXPECT_TRUE(LogTem("Sms para Numero: 11987654321-Mensagem enviada"));
}

// Without an access_token in the answer only the token request goes out; the send line is logged,
// the result line is not, and nothing is thrown.
TEST_F(EnvioSmsTeste, DirectCallSemTokenNaoEnviaNemRegistraMais) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    f.Responder("/request_token", {200, "OK", "<response><error>invalid_client</error></response>"});
    Sms("1").EnviarSms(f.Base(), "u", "p", kNumero, "oi");
    EXPECT_EQ(f.Pedidos().size(), 1u);
    EXPECT_EQ(Log().filter("Sms para Numero").size(), 0);
    EXPECT_EQ(Log().filter("Sms Enviado para").size(), 1);
}

// Provider code 2 sends one form with the number in both SeuNum and Celular; its result line
// carries the text of the XML element, with no markup.
TEST_F(EnvioSmsTeste, TwwLevaONumeroNosDoisCamposELeARespostaLimpa) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    f.Responder(kTww + "EnviaSMS", {200, "OK", RespostaTww("string", "OK")});
    Sms("2").EnviarSms(f.Base() + kTww.mid(1), "conta", "senha", kNumero, "Sensor 3 fora da faixa");
    const auto pedidos = f.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(
        pedidos[0].corpo,
        "NumUsu=conta&Senha=senha&SeuNum=11987654321&Celular=11987654321&Mensagem=Sensor+3+fora+da+faixa");
    EXPECT_TRUE(LogTem("Sms para Numero: 11987654321-OK"));
}

// Provider code 3 ignores the URL argument and uses the SMSURLZENVIA setting. It speaks HTTPS,
// trusting the test CA copied in as cacert.pem.
TEST_F(EnvioSmsTeste, ZenviaPorHttpsComChaveBasicEJsonEscapado) {
    InstalarCa();
    TServidorHttpFalso f(m_certs.CertServidor(), m_certs.ChaveServidor());
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLZENVIA", f.Base());
    f.Responder(
        "/services/send-sms",
        {200, "OK",
         R"({"sendSmsResponse":{"statusCode":"00","statusDescription":"Ok","detailCode":"000","detailDescription":"Message Sent"}})",
         "application/json"});
    // Leading and trailing spaces, quotes, a backslash and accents test JSON escaping; the body
    // must parse, and msg must equal the trimmed text.
    const QString mensagem = "  Disse \"porta aberta\" \\ na câmara  ";
    Sms("3").EnviarSms("http://nao-usado.invalid/", "usuario", "s:nh@", kNumero, mensagem);
    const auto pedidos = f.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    const TPedidoHttp& p = pedidos[0];
    EXPECT_EQ(p.caminho, "/services/send-sms");
    // Basic credentials are user:password in base64, with the colon inside the password kept as
    // is.
    EXPECT_EQ(p.cabecalhos.value("authorization"), "Basic " + QByteArray("usuario:s:nh@").toBase64());
    EXPECT_EQ(p.cabecalhos.value("content-type"), "application/json");
    EXPECT_EQ(p.cabecalhos.value("accept"), "application/json");
    const QJsonObject o = QJsonDocument::fromJson(p.corpo).object()["sendSmsRequest"].toObject();
    // Both numbers get 55 in front, and the remaining fields are fixed strings.
    EXPECT_EQ(o["from"].toString(), "55" + kNumero);
    EXPECT_EQ(o["to"].toString(), "55" + kNumero);
    EXPECT_EQ(o["msg"].toString(), mensagem.trimmed());
    EXPECT_EQ(o["callbackOption"].toString(), "NONE");
    EXPECT_EQ(o["aggregateId"].toString(), "0");
    EXPECT_EQ(o["flashSms"].toString(), "");
    // The id must be an upper-case GUID in braces and the schedule a date-time with seconds and no
    // zone, so only the shape is checked.
    EXPECT_TRUE(QRegularExpression(R"(^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$)")
                    .match(o["id"].toString())
                    .hasMatch())
        << o["id"].toString().toStdString();
    EXPECT_TRUE(
        QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$)").match(o["schedule"].toString()).hasMatch());
    EXPECT_TRUE(
        LogTem("Sms para Numero: 11987654321-StatusCode: 00 StatusDescription:Ok DetailCode: 000 "
               "DetailDescription:Message Sent"));
}

// comCa false skips installing the CA, so the client cannot verify the fake's certificate and the
// handshake fails.
struct CasoErroZenvia {
    const char* nome;
    TRespostaFalsa resposta;
    bool comCa;
    // Compared with startsWith, so messages may add detail after this text.
    const char* inicioLog;  // what follows "Sms para Numero: <n>-"
};

void PrintTo(const CasoErroZenvia& c, std::ostream* os) {
    *os << c.nome;
}

class EnvioSmsZenviaErro : public EnvioSmsTeste, public ::testing::WithParamInterface<CasoErroZenvia> {};

// Each failure must produce exactly one result line that starts with the expected text, with no
// exception escaping EnviarSms.
TEST_P(EnvioSmsZenviaErro, ErroEhRegistradoENaoSobe) {
    if (GetParam().comCa) {
        InstalarCa();
    }
    TServidorHttpFalso f(m_certs.CertServidor(), m_certs.ChaveServidor());
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLZENVIA", f.Base());
    f.Responder("/services/send-sms", GetParam().resposta);
    EXPECT_NO_THROW(Sms("3").EnviarSms("", "u", "p", kNumero, "oi"));
    const QStringList linhas = Log().filter("Sms para Numero: 11987654321-");
    ASSERT_EQ(linhas.size(), 1) << Log().join('\n').toStdString();
    EXPECT_TRUE(linhas[0].section("Sms para Numero: 11987654321-", 1).startsWith(GetParam().inicioLog))
        << linhas[0].toStdString();
}

// nome becomes the test-name suffix, so it holds only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnvioSmsZenviaErro,
    ::testing::Values(
        CasoErroZenvia{
            "erro_500", {500, "Internal Server Error", "{}"}, true, "HTTP/1.1 500 Internal Server Error"},
        CasoErroZenvia{
            "lixo", {200, "OK", "<html>manutencao</html>"}, true, "Resposta do Zenvia não é um objeto JSON"},
        CasoErroZenvia{"sem_membro",
                       {200, "OK", R"({"sendSmsResponse":{"statusCode":"10"}})"},
                       true,
                       "Resposta do Zenvia sem sendSmsResponse.statusDescription"},
        CasoErroZenvia{"certificado_desconhecido", {200, "OK", "{}"}, false, "SSL handshake failed"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The same answer is set on /request_token and /EnviaSMS, so code 1 meets it on its token request
// and code 2 on its send.
struct CasoErroFormulario {
    const char* nome;
    const char* codigo;
    TRespostaFalsa resposta;
    const char* erro;  // nullptr: no error, nothing logged after the send line
};

void PrintTo(const CasoErroFormulario& c, std::ostream* os) {
    *os << c.nome;
}

class EnvioSmsFormularioErro : public EnvioSmsTeste,
                               public ::testing::WithParamInterface<CasoErroFormulario> {};

TEST_P(EnvioSmsFormularioErro, ErroDoProvedorChegaAQuemChamou) {
    const CasoErroFormulario& c = GetParam();
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    f.Responder("/request_token", c.resposta);
    f.Responder("/EnviaSMS", c.resposta);
    TEnvioSms& sms = Sms(c.codigo);
    // A 1.5 s limit keeps the silent case short, and the expected message names exactly that
    // limit.
    sms.DefinirTempoLimiteRequisicao(std::chrono::milliseconds(1500));
    // A 200 answer that cannot be read is not an error: nothing is thrown and no result line is
    // logged.
    if (c.erro == nullptr) {
        EXPECT_NO_THROW(sms.EnviarSms(f.Base(), "u", "p", kNumero, "oi"));
        EXPECT_EQ(Log().filter("Sms para Numero").size(), 0);
        return;
    }
    try {
        sms.EnviarSms(f.Base(), "u", "p", kNumero, "oi");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.erro)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EnvioSmsFormularioErro,
    ::testing::Values(
        CasoErroFormulario{
            "directcall_500", "1", {500, "Internal Server Error", "x"}, "HTTP/1.1 500 Internal Server Error"},
        CasoErroFormulario{
            "tww_500", "2", {500, "Internal Server Error", "x"}, "HTTP/1.1 500 Internal Server Error"},
        CasoErroFormulario{
            "tww_mudo", "2", {200, "OK", "", "text/xml", true}, "No answer from 127.0.0.1 within 1.5 s"},
        CasoErroFormulario{
            "tww_resposta_enorme", "2", {200, "OK", QByteArray(3 * 1024 * 1024, 'x')}, "Answer larger than"},
        CasoErroFormulario{"tww_lixo", "2", {200, "OK", "\x01\x02 nada de xml"}, nullptr},
        CasoErroFormulario{"directcall_lixo", "1", {200, "OK", "<<<>>>"}, nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EnvioSmsTeste, PortaFechadaSobeComoErro) {
    // Binding and then closing a system-picked port gives an address with nothing listening, so
    // the refused connection must surface as runtime_error.
    QTcpServer reserva;
    ASSERT_TRUE(reserva.listen(QHostAddress::LocalHost, 0));
    const QString base = QString("http://127.0.0.1:%1/").arg(reserva.serverPort());
    reserva.close();
    EXPECT_THROW(Sms("2").EnviarSms(base, "u", "p", kNumero, "oi"), std::runtime_error);
}

struct CasoFaltando {
    const char* nome;
    QString usuario;
    QString senha;
    QString numero;
};

void PrintTo(const CasoFaltando& c, std::ostream* os) {
    *os << c.nome;
}

class EnvioSmsFaltando : public EnvioSmsTeste, public ::testing::WithParamInterface<CasoFaltando> {};

// Any one empty value among user, password and number stops the send before a request. The log
// then holds exactly one line, the configuration error.
TEST_P(EnvioSmsFaltando, NadaEhEnviado) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    Sms("2").EnviarSms(f.Base(), GetParam().usuario, GetParam().senha, GetParam().numero, "oi");
    EXPECT_TRUE(f.Pedidos().empty());
    EXPECT_EQ(Log().size(), 1);
    EXPECT_TRUE(LogTem(
        "Erro no enviado sms: Usuário, senha ou número do telefone não configurado para envio de SMS!"));
}

INSTANTIATE_TEST_SUITE_P(Casos, EnvioSmsFaltando,
                         ::testing::Values(CasoFaltando{"usuario", "", "p", "1199"},
                                           CasoFaltando{"senha", "u", "", "1199"},
                                           CasoFaltando{"numero", "u", "p", ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Before any query the balance reads "-1" and the page shows dashes. One tick sends a token
// request and then the balance request, stores "150,5" under pt_BR, shows it as currency with two
// decimals, and arms the timer again.
TEST_F(EnvioSmsTeste, SaldoDaDirectCallPeloTimerEParaAPagina) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLDIRECTCALL", f.Base());
    f.Responder("/request_token", {200, "OK", "<access_token>T1</access_token>"});
    f.Responder("/extrato/saldo", {200, "OK", "<response><saldo> 150.5 </saldo></response>"});
    TEnvioSms& sms = Sms("1", true, "conta", "chave");
    EXPECT_TRUE(sms.SaldoProgramado());
    EXPECT_EQ(sms.IntervaloSaldo(), 15000);
    EXPECT_EQ(sms.GetSaldoSms(), "-1");
    EXPECT_EQ(sms.ConsultarSmsServicoWeb(), "--------");
    ConsultarSaldo(sms);
    EXPECT_EQ(sms.GetSaldoSms(), "150,5");
    EXPECT_EQ(sms.ConsultarSmsServicoWeb(), "R$ 150,50");
    EXPECT_TRUE(sms.SaldoProgramado());
    const auto pedidos = f.Pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].corpo, "client_id=conta&client_secret=chave&format=xml");
    EXPECT_EQ(pedidos[1].caminho, "/extrato/saldo");
    EXPECT_EQ(pedidos[1].corpo, "access_token=T1&format=xml");

    // Under the C locale the same answer reads 150.5, not -1.
    QLocale::setDefault(QLocale::c());
    ConsultarSaldo(sms);
    EXPECT_EQ(sms.GetSaldoSms(), "150.5");
    EXPECT_EQ(sms.ConsultarSmsServicoWeb(), "R$ 150.50");

    // A load forgets the balance; with SMS off the timer stops and the balance stays unknown.
    Sms("1", false, "conta", "chave");
    EXPECT_FALSE(sms.SaldoProgramado());
    EXPECT_EQ(sms.GetSaldoSms(), "-1");
}

// The whole-number credit 1234 is stored as is and shown with the pt_BR thousands separator: "R$
// 1.234,00".
TEST_F(EnvioSmsTeste, SaldoDaTwwComMilhar) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLTWW", f.Base() + kTww.mid(1));
    f.Responder(kTww + "VerCredito", {200, "OK", RespostaTww("int", "1234")});
    TEnvioSms& sms = Sms("2", true, "conta", "senha");
    ConsultarSaldo(sms);
    EXPECT_EQ(f.Pedidos().at(0).corpo, "NumUsu=conta&Senha=senha");
    EXPECT_EQ(sms.GetSaldoSms(), "1234");
    EXPECT_EQ(sms.ConsultarSmsServicoWeb(), "R$ 1.234,00");
}

TEST_F(EnvioSmsTeste, SaldoComZenviaOuSemProvedorFicaDesconhecido) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLZENVIA", f.Base());
    // Code 3, no code and an unknown code each leave the balance unknown. The direct ConsultarSms
    // call returns "-1" too, and the fake gets no request at all.
    for (const char* codigo : {"3", "", "9"}) {
        TEnvioSms& sms = Sms(codigo);
        ConsultarSaldo(sms);
        EXPECT_EQ(sms.GetSaldoSms(), "-1") << codigo;
        EXPECT_EQ(sms.ConsultarSmsServicoWeb(), "--------");
        EXPECT_EQ(sms.ConsultarSms(f.Base(), "u", "p"), "-1");
    }
    EXPECT_TRUE(f.Pedidos().empty());
}

// A 503 on the second query keeps the earlier "42" and re-arms the timer. The exception reaches
// the handler, which logs it once.
TEST_F(EnvioSmsTeste, FalhaNoSaldoMantemOValorAnteriorEReligaOTimer) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLTWW", f.Base());
    f.Responder("/VerCredito", {200, "OK", RespostaTww("int", "42")});
    TEnvioSms& sms = Sms("2");
    ConsultarSaldo(sms);
    ASSERT_EQ(sms.GetSaldoSms(), "42");
    f.Responder("/VerCredito", {503, "Service Unavailable", ""});
    ConsultarSaldo(sms);
    EXPECT_EQ(sms.GetSaldoSms(), "42");
    EXPECT_TRUE(sms.SaldoProgramado());
    EXPECT_EQ(Log().filter("[Exception]: HTTP/1.1 503 Service Unavailable Aconteceu um erro").size(), 1);
}

// Regression: the balance query ran in a local event loop of the main thread, which a provider that
// never answers held for the whole time limit (and a stop with it).
TEST_F(EnvioSmsTeste, SaldoNaoPrendeAThreadPrincipalEAParadaOAbandona) {
    // Silent provider with a 10-minute limit, so only the stop can end the query. While the query
    // runs the timer stays off, and a second tick adds no second request (the count stays 1).
    // After the stop the balance stays unknown and the timer is not re-armed.
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    AjusteLocal("SMSURLTWW", f.Base());
    TRespostaFalsa calada;
    calada.calar = true;
    f.Responder("/VerCredito", calada);
    TSinalParada parada;
    TEnvioSms& sms = Sms("2");
    sms.DefinirParada(&parada);
    sms.DefinirTempoLimiteRequisicao(std::chrono::minutes(10));
    sms.STLSaldoSmsTimer();  // returns at once: the query runs on its own thread
    EXPECT_TRUE(sms.ConsultandoSaldo());
    EXPECT_FALSE(sms.SaldoProgramado());
    ASSERT_TRUE(EsperarAte([&] { return !f.Pedidos().empty(); }));
    sms.STLSaldoSmsTimer();  // a tick while the query runs starts no second one
    const auto pedido = std::chrono::steady_clock::now();
    parada.Pedir();
    ASSERT_TRUE(EsperarAte([&] { return !sms.ConsultandoSaldo(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - pedido, std::chrono::seconds(30));
    EXPECT_EQ(f.Pedidos().size(), 1u);
    EXPECT_EQ(sms.GetSaldoSms(), "-1");
    EXPECT_FALSE(sms.SaldoProgramado());  // not armed again while the service stops
    // A send after the stop does not even start.
    EXPECT_THROW(sms.EnviarSms(f.Base(), "u", "p", kNumero, "depois"), std::runtime_error);
    EXPECT_EQ(f.Pedidos().size(), 1u);
}

// An alert SMS waiting for a silent provider ends at the stop, not after the provider's time limit.
TEST_F(EnvioSmsTeste, ParadaAbandonaEnvioSemResposta) {
    // The send blocks on a std::thread. The stop must make it throw well before the 10-minute
    // limit, and the 30 s bound tests that.
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    TRespostaFalsa calada;
    calada.calar = true;
    f.Responder("/EnviaSMS", calada);
    TSinalParada parada;
    TEnvioSms& sms = Sms("2");
    sms.DefinirParada(&parada);
    sms.DefinirTempoLimiteRequisicao(std::chrono::minutes(10));
    std::atomic<bool> terminou{false}, falhou{false};
    std::thread trabalhador([&] {
        try {
            sms.EnviarSms(f.Base(), "u", "p", kNumero, "alerta");
        } catch (const std::exception&) {
            falhou = true;
        }
        terminou = true;
    });
    ASSERT_TRUE(EsperarAte([&] { return !f.Pedidos().empty(); }));
    const auto pedido = std::chrono::steady_clock::now();
    parada.Pedir();
    EXPECT_TRUE(EsperarAte([&] { return terminou.load(); }));
    trabalhador.join();
    EXPECT_LT(std::chrono::steady_clock::now() - pedido, std::chrono::seconds(30));
    EXPECT_TRUE(falhou);
}

// Parameters are applied from a std::thread, and the timer state is polled with EsperarAte instead
// of read once after join.
TEST_F(EnvioSmsTeste, RecargaEmOutraThreadLigaOTimerNaThreadDele) {
    TEnvioSms& sms = Sms("1", false);
    TParametrosServico p;
    p.tboNotificarSms = true;
    p.tstSmsCodProvedor = "1";
    std::thread carga([&] { sms.AplicarParametros(p); });
    carga.join();
    EXPECT_TRUE(EsperarAte([&] { return sms.SaldoProgramado(); }));
}

// The test SMS puts a dd/MM/yyyy - hh:mm:ss prefix before the text, read back from the decoded
// Mensagem field.
TEST_F(EnvioSmsTeste, SmsDeTesteLevaDataEHoraComSegundos) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    f.Responder("/EnviaSMS", {200, "OK", RespostaTww("string", "OK")});
    Sms("2").EnviarSmsTeste(f.Base(), "u", "p", kNumero, "Teste de envio de SMS.");
    ASSERT_EQ(f.Pedidos().size(), 1u);
    const QString texto = Campo(f.Pedidos()[0].corpo, "Mensagem");
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d - Teste de envio de SMS\.$)")
                    .match(texto)
                    .hasMatch())
        << texto.toStdString();
}

// The test goes through the provider chosen in the dialog, saved or not; a test that sends nothing says
// why instead of passing for sent.
TEST_F(EnvioSmsTeste, SmsDeTesteUsaOProvedorEscolhidoEDizPorQueNaoEnviou) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    const QString tww = f.Base() + QString::fromLatin1(kTww.mid(1));
    AjusteLocal("SMSURLTWW", tww);
    f.Responder(kTww + "EnviaSMS", {200, "OK", RespostaTww("string", "OK")});
    f.Responder("/request_token", {200, "OK", "<response></response>"});
    struct Caso {
        const char* nome;
        QString codigoSalvo;
        QString url;
        QString usuario;
        const char* motivo;  // nullptr: sent through TWW
    };
    const Caso casos[] = {
        {"escolhido_sem_salvar", "", tww, "u", nullptr},
        {"outro_salvo", "3", tww, "u", nullptr},
        {"nenhum_provedor", "", "http://127.0.0.1:9/nada/", "u", "nenhum provedor de SMS tem o endereço"},
        {"sem_usuario", "", tww, "", "usuário, senha ou número do telefone não informado"},
        {"directcall_sem_token", "1", f.Base(), "u", "não entregou o token de acesso"},
    };
    for (const Caso& c : casos) {
        // Counting before each case lets a success demand exactly one new request, ending in
        // EnviaSMS.
        const auto antes = f.Pedidos().size();
        try {
            Sms(c.codigoSalvo).EnviarSmsTeste(c.url, c.usuario, "p", kNumero, "Teste de envio de SMS.");
            EXPECT_FALSE(c.motivo) << c.nome;
            ASSERT_EQ(f.Pedidos().size(), antes + 1) << c.nome;
            EXPECT_TRUE(f.Pedidos().back().caminho.endsWith("EnviaSMS")) << c.nome;
        } catch (const std::runtime_error& e) {
            ASSERT_TRUE(c.motivo) << c.nome << ": " << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.motivo)))
                << c.nome << ": " << e.what();
        }
    }
}

// At 14:05:09 the 24 H format gives "14:05:09". After the key changes to 12 H the same moment
// gives "02:05 pm:09", with the seconds added after the am/pm marker. The change counts without a
// reload.
TEST_F(EnvioSmsTeste, PrefixoComRelogioDe12Horas) {
    TEnvioSms& sms = Sms("1");
    const QDateTime momento(QDate(2025, 3, 9), QTime(14, 5, 9));
    EXPECT_EQ(sms.PrefixoDataHoraSegundos(momento), "09/03/2025 - 14:05:09 - ");
    m_chaves.GravarArquivoConfiguracaoStringBD("HORAMINUTOPADRAO", "12 H");
    EXPECT_EQ(sms.PrefixoDataHoraSegundos(momento), "09/03/2025 - 02:05 pm:09 - ");
}

// One send from a QThread and one from a plain std::thread must each reach the fake once.
TEST_F(EnvioSmsTeste, EnvioDeUmaThreadDeTrabalho) {
    TServidorHttpFalso f;
    ASSERT_TRUE(f.Iniciar());
    f.Responder("/EnviaSMS", {200, "OK", RespostaTww("string", "OK")});
    TEnvioSms& sms = Sms("2");
    QThread* trabalhador =
        QThread::create([&] { sms.EnviarSms(f.Base(), "u", "p", kNumero, "do trabalhador"); });
    trabalhador->start();
    ASSERT_TRUE(EsperarAte([&] { return trabalhador->isFinished(); }));
    delete trabalhador;
    EXPECT_EQ(f.Pedidos().size(), 1u);
    EXPECT_TRUE(LogTem("Sms para Numero: 11987654321-OK"));
    // A thread Qt did not start (as a remote-interface connection may be) works the same.
    std::thread outra([&] { sms.EnviarSms(f.Base(), "u", "p", kNumero, "de outra thread"); });
    outra.join();
    EXPECT_EQ(f.Pedidos().size(), 2u);
}

// Each load rebuilds the table. The first entry starts at the built-in default URL and, after the
// setting and a reload, takes the configured one; the table holds three entries.
TEST_F(EnvioSmsTeste, TabelaDeProvedoresRefeitaACadaCarga) {
    TEnvioSms& sms = Sms("1");
    EXPECT_EQ(sms.TeSmsProvedorLista().at(0).dsUrlProvedor, ProvedoresSms::kUrlDirectCall);
    AjusteLocal("SMSURLDIRECTCALL", "http://127.0.0.1:9/");
    Sms("1");
    EXPECT_EQ(sms.TeSmsProvedorLista().at(0).dsUrlProvedor, "http://127.0.0.1:9/");
    EXPECT_EQ(sms.TeSmsProvedorLista().size(), 3);
}

}  // namespace

// HTTPS of the status page (SERVIDORWWWTLS) with real TLS clients (Qt's and the openssl tool), and Basic
// authentication refused over plain HTTP from other machines (a client outside loopback in a private
// network namespace).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>

#include "ApoioWeb.h"
#include "AutenticacaoWeb.h"
#include "CertificadosTeste.h"
#include "ClienteHttpTeste.h"
#include "ConfiguracaoTlsWeb.h"
#include "FDMPaginaWeb.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"

namespace {

const QByteArray kPagina = "<HTML><BODY>pagina de teste</BODY></HTML>\r\n";
const QByteArray kCredenciais = "Basic " + QByteArray("operador:s3cr3t").toBase64();

struct TResposta {
    int status = 0;  // 0: no HTTP answer (refused, TLS failure, time-out)
    QByteArray corpo;
    QByteArray desafio;  // WWW-Authenticate
    QString erro;
};

// One GET through Qt's HTTP client; over https the service's certificate is checked against "ca" with
// the name "localhost".
TResposta Get(const QString& url, const QByteArray& autorizacao = {}, const QString& ca = {}) {
    QNetworkAccessManager qnam;
    qnam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest pedido{QUrl(url)};
    if (!autorizacao.isEmpty()) {
        pedido.setRawHeader("Authorization", autorizacao);
    }
    if (!ca.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        QFile arquivo(ca);
        arquivo.open(QIODevice::ReadOnly);
        ssl.setCaCertificates(QSslCertificate::fromData(arquivo.readAll(), QSsl::Pem));
        pedido.setSslConfiguration(ssl);
        pedido.setPeerVerifyName(QStringLiteral("localhost"));
    }
    std::unique_ptr<QNetworkReply> resposta(qnam.get(pedido));
    EsperarAte([&] { return resposta->isFinished(); });
    return {resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), resposta->readAll(),
            resposta->rawHeader("WWW-Authenticate"), resposta->errorString()};
}

// The web module in a program folder of its own, with the test certificates as its HTTPS pair.
class ServidorWebTls : public ::testing::Test {
  protected:
    void SetUp() override {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(certificados.Ok()) << certificados.Erro().toStdString();
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        QDir(m_pasta.Caminho()).mkpath("wwwroot");
        m_pasta.Gravar("wwwroot/index.html", kPagina);
        ASSERT_TRUE(TCertificadosTeste::Copiar(certificados.CertServidor(), m_pasta.Arquivo("wwwcert.pem")));
        ASSERT_TRUE(TCertificadosTeste::Copiar(certificados.ChaveServidor(), m_pasta.Arquivo("wwwkey.pem")));
        QFile::setPermissions(m_pasta.Arquivo("wwwkey.pem"), QFile::ReadOwner | QFile::WriteOwner);
        m_parametros.tboWebServer = true;
        m_parametros.tinPortaWeb = 0;
        m_parametros.tstPastaWeb = m_pasta.Arquivo("wwwroot");
        m_parametros.tboServidorWWWTls = true;
        m_parametros.tstCertificadoWWW = m_pasta.Arquivo("wwwcert.pem");
        m_parametros.tstChaveWWW = m_pasta.Arquivo("wwwkey.pem");
    }
    void LigarAutenticacao() {
        m_parametros.tboAutServidorWWW = true;
        m_parametros.tstUsuarioWWW = "operador";
        m_parametros.tstSenhaWWW = "s3cr3t";
    }
    quint16 Iniciar() {
        m_web.StartWebServer(m_parametros);
        return m_web.PortaWebServer();
    }
    bool Log(const QString& texto) const {
        for (const QString& l : m_pasta.LerLinhas("LOGSERVER.txt")) {
            if (l.contains(texto)) {
                return true;
            }
        }
        return false;
    }
    QString Url(const char* esquema, quint16 porta, const QString& host = QStringLiteral("127.0.0.1")) const {
        return QStringLiteral("%1://%2:%3/index.html").arg(QLatin1String(esquema), host).arg(porta);
    }

    TCertificadosTeste certificados;
    TPastaTeste m_pasta;
    TConfigIni m_log;
    TFDMPagWeb m_web{m_log};
    TParametrosServico m_parametros;
};

// The openssl tool's handshake with the server at one protocol version; true when it completed.
bool HandshakeOpenssl(quint16 porta, const char* versao) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // SECLEVEL=0 lets this client offer old versions at all: the refusal must come from the server.
    openssl.start(QStringLiteral("openssl"),
                  {"s_client", "-connect", QStringLiteral("127.0.0.1:%1").arg(porta), QLatin1String(versao),
                   "-cipher", "DEFAULT:@SECLEVEL=0"});
    openssl.closeWriteChannel();
    // The server answers on this thread: wait processing events.
    if (!EsperarAte([&] { return openssl.state() == QProcess::NotRunning; }, 60000)) {
        openssl.kill();
        openssl.waitForFinished(5000);
        return false;
    }
    const QByteArray saida = openssl.readAll();
    return openssl.exitCode() == 0 && saida.contains(", Cipher is ") && !saida.contains("Cipher is (NONE)");
}

TEST_F(ServidorWebTls, ServeAPaginaPorHttpsComTls12OuMaisNovo) {
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    EXPECT_TRUE(Log(QStringLiteral("Servidor Web iniciado na Porta ")));
    EXPECT_TRUE(Log(QStringLiteral("Servidor Web HTTPS (TLS 1.2 ou mais novo), certificado ")));
    const TResposta r = Get(Url("https", porta), {}, certificados.Ca());
    EXPECT_EQ(r.status, 200) << r.erro.toStdString();
    EXPECT_EQ(r.corpo, kPagina);
    EXPECT_TRUE(HandshakeOpenssl(porta, "-tls1_2"));
    EXPECT_TRUE(HandshakeOpenssl(porta, "-tls1_3"));
    EXPECT_FALSE(HandshakeOpenssl(porta, "-tls1_1"));
    EXPECT_FALSE(HandshakeOpenssl(porta, "-tls1"));
    // Plain HTTP on the HTTPS port gets no page.
    const std::optional<TRespostaHttp> claro = PedirUmaVez(porta, "/index.html");
    EXPECT_FALSE(claro.has_value());
}

// A reload switches HTTPS on and off on the same port, for the connections that follow.
TEST_F(ServidorWebTls, RecargaLigaEDesligaOHttpsNaMesmaPorta) {
    m_parametros.tboServidorWWWTls = false;
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    EXPECT_EQ(Get(Url("http", porta)).status, 200);
    m_parametros.tinPortaWeb = porta;
    m_parametros.tboServidorWWWTls = true;
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), porta);
    EXPECT_EQ(Get(Url("https", porta), {}, certificados.Ca()).status, 200);
    EXPECT_EQ(Get(Url("http", porta)).status, 0);
    m_parametros.tboServidorWWWTls = false;
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(Get(Url("http", porta)).status, 200);
}

// HTTPS asked for without a usable pair: never plain HTTP instead. A running HTTPS server keeps its
// certificate; a running plain one stops.
TEST_F(ServidorWebTls, SemCertificadoUtilizavelNaoServeEmHttpSimples) {
    QFile::remove(m_pasta.Arquivo("wwwkey.pem"));
    EXPECT_EQ(Iniciar(), 0);
    EXPECT_TRUE(Log(QStringLiteral("**** Unable to start server ****")));
    EXPECT_TRUE(Log("**** HTTPS: " + m_pasta.Arquivo("wwwkey.pem") + " não existe ****"));

    ASSERT_TRUE(TCertificadosTeste::Copiar(certificados.ChaveServidor(), m_pasta.Arquivo("wwwkey.pem")));
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    m_parametros.tinPortaWeb = porta;
    QFile::remove(m_pasta.Arquivo("wwwcert.pem"));
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), porta);
    EXPECT_TRUE(Log(QStringLiteral("com o certificado anterior")));
    EXPECT_EQ(Get(Url("https", porta), {}, certificados.Ca()).status, 200);

    m_parametros.tboServidorWWWTls = false;
    m_web.StartWebServer(m_parametros);
    ASSERT_EQ(Get(Url("http", porta)).status, 200);
    m_parametros.tboServidorWWWTls = true;
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), 0);
    EXPECT_TRUE(Log(QStringLiteral("Parando Servidor WWW")));
}

// What a certificate and key pair must be; what is only warned about.
TEST(ConfiguracaoTlsWeb, ConfereOParDeArquivos) {
    TCertificadosTeste c;
    ASSERT_TRUE(c.Ok()) << c.Erro().toStdString();
    TPastaTeste pasta;
    pasta.Gravar("lixo.pem", "nada de PEM aqui");
    const QDateTime agora = QDateTime::currentDateTime();
    const struct {
        QString certificado;
        QString chave;
        const char* erro;  // empty: usable
    } casos[] = {
        {c.CertServidor(), c.ChaveServidor(), ""},
        {pasta.Arquivo("falta.pem"), c.ChaveServidor(), "falta.pem não existe"},
        {c.CertServidor(), pasta.Arquivo("falta.key"), "falta.key não existe"},
        {pasta.Arquivo("lixo.pem"), c.ChaveServidor(), "não contém um certificado PEM"},
        {c.CertServidor(), pasta.Arquivo("lixo.pem"), "não contém uma chave privada PEM"},
        {c.CertServidor(), c.ChaveOutro(), "não é a chave do certificado"},
        {c.CertCliente(), c.ChaveCliente(), "sem senha"},  // a key protected by a pass phrase
    };
    for (const auto& caso : casos) {
        QFile::setPermissions(caso.chave, QFile::ReadOwner | QFile::WriteOwner);
        const ConfiguracaoTlsWeb::TResultado r =
            ConfiguracaoTlsWeb::Carregar(caso.certificado, caso.chave, agora);
        EXPECT_EQ(r.ssl.has_value(), QByteArray(caso.erro).isEmpty()) << caso.erro;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(caso.erro))) << r.erro.toStdString();
        if (r.ssl) {
            EXPECT_EQ(r.ssl->protocol(), QSsl::TlsV1_2OrLater);
            EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join('\n').toStdString();
            EXPECT_TRUE(r.descricao.contains("localhost")) << r.descricao.toStdString();
        }
    }
    // Served, with a warning: an expired certificate, a key others may read.
    QFile::setPermissions(c.ChaveServidor(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const auto r = ConfiguracaoTlsWeb::Carregar(c.CertServidor(), c.ChaveServidor(), agora.addYears(50));
    ASSERT_TRUE(r.ssl.has_value());
    ASSERT_EQ(r.avisos.size(), 2);
    EXPECT_TRUE(r.avisos[0].contains("expirou em")) << r.avisos[0].toStdString();
    EXPECT_TRUE(r.avisos[1].contains("pode ser lido por outros usuários")) << r.avisos[1].toStdString();
}

TEST(AutenticacaoWeb, SenhaSoPorTlsOuNestaMaquina) {
    const struct {
        const char* cliente;
        bool tls;
        bool permitirHttp;
        bool permitida;
    } casos[] = {
        {"127.0.0.1", false, false, true}, {"127.8.9.10", false, false, true},
        {"::1", false, false, true},       {"192.0.2.1", false, false, false},
        {"10.0.0.5", false, false, false}, {"192.0.2.1", true, false, true},
        {"192.0.2.1", false, true, true},  {"2001:db8::1", false, false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(
            AutenticacaoWeb::SenhaPermitida(QHostAddress(QLatin1String(c.cliente)), c.tls, c.permitirHttp),
            c.permitida)
            << c.cliente << " tls=" << c.tls << " http=" << c.permitirHttp;
    }
}

// --- a client outside loopback, inside a private network namespace ------------------------------

constexpr const char* kVariavelNamespace = "ARVALIS_TESTE_NAMESPACE_WEB";

// Runs the network-namespace part (ServidorWebTlsNamespace.Interno) in a private network namespace, where
// 192.0.2.1 sits on the namespace's own loopback interface: a client connecting from that address is
// outside 127.0.0.0/8 and no traffic leaves the namespace.
TEST(ServidorWebTlsForaDoLoopback, SenhaPorHttpSimplesDeOutraMaquinaEhRecusada) {
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QString ip = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    ASSERT_FALSE(unshare.isEmpty() || ip.isEmpty()) << "faltam unshare (util-linux) ou ip (iproute2)";
    QProcess interno;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(kVariavelNamespace, ip);
    interno.setProcessEnvironment(ambiente);
    interno.setProcessChannelMode(QProcess::MergedChannels);
    interno.start(unshare, {"-n", QCoreApplication::applicationFilePath(),
                            "--gtest_filter=ServidorWebTlsNamespace.Interno"});
    ASSERT_TRUE(interno.waitForFinished(300000));
    const QString saida = QString::fromUtf8(interno.readAll());
    EXPECT_EQ(interno.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("[  PASSED  ] 1 test")) << saida.toStdString();
}

class ServidorWebTlsNamespace : public ServidorWebTls {};

// Not registered with CTest: started by the case above inside its namespace.
TEST_F(ServidorWebTlsNamespace, Interno) {
    const QString ip = qEnvironmentVariable(kVariavelNamespace);
    ASSERT_FALSE(ip.isEmpty()) << "só dentro do namespace de "
                                  "ServidorWebTlsForaDoLoopback.SenhaPorHttpSimplesDeOutraMaquinaEhRecusada";
    ASSERT_EQ(QProcess::execute(ip, {"link", "set", "lo", "up"}), 0);
    ASSERT_EQ(QProcess::execute(ip, {"addr", "add", "192.0.2.1/32", "dev", "lo"}), 0);
    const QString fora = QStringLiteral("192.0.2.1");

    // Without authentication plain HTTP serves everyone, as before.
    m_parametros.tboServidorWWWTls = false;
    quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    EXPECT_EQ(Get(Url("http", porta, fora)).status, 200);

    // With authentication over plain HTTP: no challenge, no page, even with the right password; the
    // password that crossed the network is logged as refused and never checked.
    LigarAutenticacao();
    m_web.StartWebServer(m_parametros);
    TResposta r = Get(Url("http", porta, fora));
    EXPECT_EQ(r.status, 403);
    EXPECT_TRUE(r.desafio.isEmpty());
    EXPECT_EQ(Get(Url("http", porta, fora), kCredenciais).status, 403);
    EXPECT_TRUE(Log("192.0.2.1] authentication refused over plain HTTP for /index.html"));
    // Sent again and again, it is still one line (the rest are counted when the minute ends).
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Get(Url("http", porta, fora), kCredenciais).status, 403);
    }
    EXPECT_EQ(m_pasta.LerLinhas("LOGSERVER.txt").filter("authentication refused over plain HTTP").size(), 1);
    EXPECT_FALSE(Log("192.0.2.1] authentication OK"));
    EXPECT_EQ(Get(Url("http", porta), kCredenciais).status, 200);  // this machine: as before

    // The migration switch takes it over plain HTTP again.
    m_parametros.tboAutServidorWWWHttp = true;
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(Get(Url("http", porta, fora)).status, 401);
    EXPECT_EQ(Get(Url("http", porta, fora), kCredenciais).status, 200);

    // Over HTTPS from the network: the usual challenge and the page with the right password.
    m_parametros.tboAutServidorWWWHttp = false;
    m_parametros.tboServidorWWWTls = true;
    m_web.StartWebServer(m_parametros);
    r = Get(Url("https", porta, fora), {}, certificados.Ca());
    EXPECT_EQ(r.status, 401) << r.erro.toStdString();
    EXPECT_FALSE(r.desafio.isEmpty());
    EXPECT_EQ(Get(Url("https", porta, fora), kCredenciais, certificados.Ca()).status, 200);
}

}  // namespace

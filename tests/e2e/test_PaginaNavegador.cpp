// The status page as a browser shows it: the real service with the device simulator, its web server,
// and headless Chromium (Debian's chromium) on a phone-sized screen. A screenshot of the page is kept in
// the build folder (artefatos/pagina-status-390px.png).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QtEndian>
#include <gtest/gtest.h>

#include "CertificadosTeste.h"
#include "NavegadorChromium.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"

namespace {

// Used as the emulated screen width and checked again against window.innerWidth, the page's
// scrollWidth, the logo's right edge and the width stored in the screenshot's PNG header.
constexpr int kLargura = 390;  // a phone held upright, in CSS pixels
// Height of the emulated screen; only passed to Emular, nothing below checks it.
constexpr int kAltura = 844;

// Every reading row of the page: each cell's text and background colour, and whether it fits the screen.
const char* const kLinhas = R"JS(
(() => {
  const tabela = document.querySelectorAll('table')[0];
  return Array.from(tabela.rows).slice(2).map(tr => Array.from(tr.cells).map(td => {
    const r = td.getBoundingClientRect();
    return {texto: td.innerText.trim(), fundo: getComputedStyle(td).backgroundColor,
            negrito: parseInt(getComputedStyle(td.querySelector('b') || td.querySelector('font') || td).fontWeight) >= 700,
            fonte: parseFloat(getComputedStyle(td.querySelector('font') || td).fontSize),
            cabe: r.left >= 0 && r.right <= window.innerWidth + 0.5};
  }));
})()
)JS";

// Compared as the exact string getComputedStyle returns, so the page's out-of-range colour must
// resolve to exactly these channel values.
const QString kVermelho = QStringLiteral("rgb(255, 128, 128)");
// What getComputedStyle reports for a cell with no background of its own (fully transparent
// black).
const QString kSemFundo = QStringLiteral("rgba(0, 0, 0, 0)");

// Four simulated sensors: 1 inside the limits at 4.5 °C, 2 above the 8 °C maximum at 12.3, 3
// silent, and 4 answering at 20 °C but not monitored (status N). Each test starts with the service
// running, the page generated and the browser emulating the phone.
class PaginaNavegador : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":4.5,"umidade":61},
            {"numero":2,"temperatura":12.3,"umidade":55},
            {"numero":3,"comportamento":"sem_resposta"},
            {"numero":4,"temperatura":20,"umidade":50}]})"))
            << simulador.Erro().toStdString();
        // Kept as a member so the test can build the page URL; PortaLivre gives 0 when it finds no
        // port, hence the check on both.
        porta = PortaLivre();
        const quint16 portaRemota = PortaLivre();
        ASSERT_TRUE(porta != 0 && portaRemota != 0);
        pasta.Gravar("ArvalisServico.ini",
                     QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\n").arg(portaRemota).toLatin1());
        // DECIMALSEPARATOR=, is why every value on the page reads like "4,5 °C" rather than "4.5
        // °C".
        QByteArray ini = QStringLiteral(
                             "[INICIALIZAR]\r\nINICILIZAR=0\r\nSERVIDORWWW=SIM\r\nPORTASERVWWW=%1\r\n"
                             "DECIMALSEPARATOR=,\r\n")
                             .arg(porta)
                             .toLatin1();
        // Sensor n takes nomes[n - 1]; the expected rows of the test list the same names in the
        // same order.
        const char* nomes[] = {"Câmara fria", "Freezer 2", "Vacinas", "Estoque seco"};
        for (int n = 1; n <= 4; ++n) {
            // SecaoSensor writes Latin-1, which is Windows-1252 for these names.
            ini +=
                PreparoServico::SecaoSensor({.numero = n,
                                             .nome = QString::fromUtf8(nomes[n - 1]),
                                             .temperaturaMinima = -20,
                                             .temperaturaMaxima = 8,
                                             .umidadeMinima = 20,
                                             .umidadeMaxima = 80,
                                             .ip = simulador.EnderecoSensor(n),
                                             .status = n == 4 ? QStringLiteral("N") : QStringLiteral("S")});
        }
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
        // Declared after pasta and simulador, so on teardown the service process goes before its
        // folder and the simulator it reads.
        servico = std::make_unique<TProcessoServico>(pasta);
        ASSERT_TRUE(servico->Iniciar());
        ASSERT_TRUE(
            servico->EsperarLog(QStringLiteral("Servidor Web iniciado na Porta %1").arg(porta), 60000))
            << servico->Stderr().toStdString();
        // The page once the first cycle has read every sensor.
        ASSERT_TRUE(EsperarAte(
            [&] {
                // Reads the generated file itself, where the degree sign is the &deg; entity;
                // waiting for both sensor 1's value and sensor 3's "Sem sensor" means the first
                // cycle has covered the answering and the silent sensor.
                const QByteArray pagina = pasta.LerBytes("wwwroot/index.html");
                return pagina.contains("4,5 &deg;C") && pagina.contains("Sem sensor");
            },
            120000));
        // The browser is started only once the page exists, and the phone screen is set before any
        // page is opened.
        ASSERT_TRUE(navegador.Iniciar()) << navegador.Erro().toStdString();
        ASSERT_TRUE(navegador.Emular(kLargura, kAltura, true)) << navegador.Erro().toStdString();
    }

    TProcessoSimulador simulador;
    TPastaTeste pasta;
    quint16 porta = 0;
    std::unique_ptr<TProcessoServico> servico;
    TNavegadorChromium navegador;
};

TEST_F(PaginaNavegador, MostraOsSensoresNoCelularSemErrosERecarregaSozinha) {
    // Plain HTTP with no credentials: this fixture's settings switch on neither TLS nor
    // authentication.
    ASSERT_TRUE(navegador.Abrir(QStringLiteral("http://127.0.0.1:%1/").arg(porta)))
        << navegador.Erro().toStdString();

    // Declared and decoded as Windows-1252: the accents come out right.
    EXPECT_EQ(navegador.Avaliar("document.characterSet").toString(), "windows-1252");
    EXPECT_TRUE(navegador.Avaliar("document.title").toString().startsWith("Arvalis v"));
    EXPECT_TRUE(
        navegador.Avaliar("document.body.innerText").toString().contains(QString::fromUtf8("Versão ")));
    EXPECT_TRUE(navegador.Avaliar("document.body.innerText")
                    .toString()
                    .contains(QString::fromUtf8("Informações atualizadas em:")));
    // complete with a naturalWidth above 0 means the logo image was fetched and decoded, not shown
    // as a broken image.
    EXPECT_TRUE(
        navegador.Avaliar("document.images[0].complete && document.images[0].naturalWidth > 0").toBool());

    // Every sensor with its values, limits and the out-of-range colour.
    const QJsonArray linhas = navegador.Avaliar(QLatin1String(kLinhas)).toArray();
    // kLinhas skips the table's first two rows as headings, so exactly one row per sensor must
    // remain, the unmonitored one included.
    ASSERT_EQ(linhas.size(), 4) << navegador.Erro().toStdString();
    // Each cell object carries texto, fundo, negrito, fonte and cabe as built by kLinhas.
    const auto celula = [&](int linha, int coluna) { return linhas[linha].toArray()[coluna].toObject(); };
    struct Esperado {
        const char* nome;
        const char* temperatura;
        bool vermelho;
    };
    // Sensor 4 reports 20 °C, above the 8 °C maximum, yet is expected in plain "Não Monitorado"
    // with no red; sensor 3, silent, is shown red as "Sem sensor".
    const Esperado esperados[] = {
        {"Câmara fria", "4,5 °C", false},
        {"Freezer 2", "12,3 °C", true},
        {"Vacinas", "Sem sensor", true},
        {"Estoque seco", "Não Monitorado", false},
    };
    for (int i = 0; i < 4; ++i) {
        const Esperado& e = esperados[i];
        EXPECT_EQ(celula(i, 0).value("texto").toString(), QString::fromUtf8(e.nome)) << i;
        EXPECT_EQ(celula(i, 1).value("texto").toString(), QString::fromUtf8(e.temperatura)) << i;
        EXPECT_EQ(celula(i, 1).value("fundo").toString(), e.vermelho ? kVermelho : kSemFundo) << e.nome;
        EXPECT_EQ(celula(i, 1).value("negrito").toBool(), e.vermelho) << e.nome;
        // Only the temperature cell is coloured; the name cell never turns red, even for sensors 2
        // and 3.
        EXPECT_NE(celula(i, 0).value("fundo").toString(), kVermelho) << e.nome;
        // Limits are shown with one decimal place: the configured -20 and 8 come out as "-20,0 °C"
        // and "8,0 °C" on every row.
        EXPECT_EQ(celula(i, 3).value("texto").toString(), QString::fromUtf8("-20,0 °C")) << e.nome;
        EXPECT_EQ(celula(i, 4).value("texto").toString(), QString::fromUtf8("8,0 °C")) << e.nome;
        // Every row is taken to have seven cells; a shorter row yields empty objects, whose false
        // "cabe" and zero "fonte" fail these checks.
        for (int c = 0; c < 7; ++c) {
            // On the phone: every cell on the screen, its text at least 12 px.
            EXPECT_TRUE(celula(i, c).value("cabe").toBool()) << e.nome << " coluna " << c;
            EXPECT_GE(celula(i, c).value("fonte").toDouble(), 12.0) << e.nome << " coluna " << c;
        }
    }
    // Humidity gets one decimal too: 61 becomes "61,0 %".
    EXPECT_EQ(celula(0, 2).value("texto").toString(), QString::fromUtf8("61,0 %"));

    // Read at the phone's own width: no sideways scrolling, the logo within the screen.
    EXPECT_EQ(navegador.Avaliar("window.innerWidth").toInt(), kLargura);
    // A scrollWidth no wider than 390 means the page needs no sideways scrolling at the phone's
    // width.
    EXPECT_LE(navegador.Avaliar("document.documentElement.scrollWidth").toInt(), kLargura);
    EXPECT_LE(navegador.Avaliar("document.images[0].getBoundingClientRect().right").toDouble(),
              kLargura + 0.5);

    const QByteArray png = navegador.CapturarTela();
    // A PNG starts with an 8-byte signature and then the IHDR chunk's 4-byte length and 4-byte
    // type, so the width sits in bytes 16 to 19; more than 24 bytes guarantees the width and
    // height are there.
    ASSERT_GT(png.size(), 24);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), quint32(kLargura));  // IHDR width
    // ARVALIS_BINARIOS comes from the build; mkpath makes the folder when it is missing and
    // succeeds when it exists.
    const QString artefatos = QStringLiteral(ARVALIS_BINARIOS "/artefatos");
    QDir().mkpath(artefatos);
    QFile arquivo(artefatos + QStringLiteral("/pagina-status-390px.png"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(png);
    arquivo.close();

    // The page reloads itself (every 15 s) and then shows the new reading.
    ASSERT_TRUE(simulador.Executar("SENSOR 1 VALOR 5.5 61"));
    // Loads are counted from here on, so only a reload after the new reading satisfies the wait;
    // the condition also needs row 0 to show 5.5 as "5,5 °C".
    const int cargas = navegador.Cargas();
    ASSERT_TRUE(EsperarAte(
        [&] {
            return navegador.Cargas() > cargas && navegador.Avaliar(QLatin1String(kLinhas))
                                                          .toArray()[0]
                                                          .toArray()[1]
                                                          .toObject()
                                                          .value("texto") == QString::fromUtf8("5,5 °C");
        },
        120000));

    // Any console message at all during the test, including on the reloads, fails this check.
    EXPECT_TRUE(navegador.MensagensConsole().isEmpty())
        << navegador.MensagensConsole().join('\n').toStdString();
    EXPECT_EQ(servico->Terminar(), 0);
}

// The service's own settings file switches HTTPS on: the certificate and key of the program folder,
// the page to a client that checks the certificate, and no page over plain HTTP on that port.
TEST(PaginaHttps, ServicoComServidorWwwTlsNoArquivoIni) {
    TCertificadosTeste certificados;
    ASSERT_TRUE(certificados.Ok()) << certificados.Erro().toStdString();
    TPastaTeste pasta;
    const quint16 porta = PortaLivre();
    const quint16 portaRemota = PortaLivre();
    ASSERT_TRUE(porta != 0 && portaRemota != 0);
    // SERVIDORWWWTLS goes into the service's own ArvalisServico.ini, not the settings handed to
    // Preparar.
    pasta.Gravar("ArvalisServico.ini",
                 QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\nSERVIDORWWWTLS=SIM\r\n")
                     .arg(portaRemota)
                     .toLatin1());
    // The service takes its certificate and key from these two names in the program folder; the
    // key is left readable by its owner only.
    ASSERT_TRUE(TCertificadosTeste::Copiar(certificados.CertServidor(), pasta.Arquivo("wwwcert.pem")));
    ASSERT_TRUE(TCertificadosTeste::Copiar(certificados.ChaveServidor(), pasta.Arquivo("wwwkey.pem")));
    QFile::setPermissions(pasta.Arquivo("wwwkey.pem"), QFile::ReadOwner | QFile::WriteOwner);
    // Basic authentication with user operador; the single sensor is not monitored, so the page
    // needs no reading to be generated.
    ASSERT_TRUE(PreparoServico::Preparar(
        pasta,
        QStringLiteral("[INICIALIZAR]\r\nINICILIZAR=0\r\nSERVIDORWWW=SIM\r\nPORTASERVWWW=%1\r\n"
                       "AUTSERVIDORWWW=SIM\r\nWWWUSUARIO=operador\r\nWWWSENHA=s3cr3t\r\n")
                .arg(porta)
                .toLatin1() +
            PreparoServico::SecaoSensor({.nome = QStringLiteral("Camara"), .status = QStringLiteral("N")})));
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar());
    ASSERT_TRUE(servico.EsperarLog(QStringLiteral("Servidor Web iniciado na Porta %1").arg(porta), 60000))
        << servico.Stderr().toStdString();
    EXPECT_TRUE(servico.LogContem(QStringLiteral("Servidor Web HTTPS (TLS 1.2 ou mais novo)")));
    ASSERT_TRUE(EsperarAte([&] { return QFile::exists(pasta.Arquivo("wwwroot/index.html")); }, 120000));

    // Each call builds its own manager with no proxy, so environment proxy settings cannot reroute
    // the loopback request; the test CA is the only trusted root added, and the certificate is
    // checked against the name localhost although the URL uses 127.0.0.1.
    const auto get = [&](const QString& esquema) {
        QNetworkAccessManager qnam;
        qnam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest pedido{QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(esquema).arg(porta))};
        pedido.setRawHeader("Authorization", "Basic " + QByteArray("operador:s3cr3t").toBase64());
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        QFile ca(certificados.Ca());
        ca.open(QIODevice::ReadOnly);
        ssl.setCaCertificates(QSslCertificate::fromData(ca.readAll(), QSsl::Pem));
        pedido.setSslConfiguration(ssl);
        pedido.setPeerVerifyName(QStringLiteral("localhost"));
        std::unique_ptr<QNetworkReply> resposta(qnam.get(pedido));
        // Whether the wait timed out is not checked; the status attribute read below tells.
        EsperarAte([&] { return resposta->isFinished(); }, 60000);
        return std::pair{resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         resposta->readAll()};
    };
    const auto [status, corpo] = get(QStringLiteral("https"));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(corpo.contains("Arvalis e Umidade"));
    // Plain HTTP against the TLS port gets no HTTP status, so the invalid attribute converts to 0.
    EXPECT_EQ(get(QStringLiteral("http")).first, 0);
    EXPECT_EQ(servico.Terminar(), 0);
}

}  // namespace

/*
 * Drives the real web server of TFDMPagWeb over loopback sockets and checks status codes, headers,
 * bodies and the lines of LOGSERVER.txt. Each test gets a fresh folder whose wwwroot holds a known
 * index.html, the logo, an empty subfolder and a link to a file outside it. Port 0 lets the system
 * choose a free port, which is read back through PortaWebServer after StartWebServer. Limits are
 * set with DefinirLimites before Iniciar. The tests cover path confinement, Basic authentication
 * and how its failures are logged, connection limits and timeouts, the page-read flag, malformed
 * input, and reloads that restart, keep or move the server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTcpServer>

#include "ApoioWeb.h"
#include "ClienteHttpTeste.h"
#include "Cp1252.h"
#include "FDMPaginaWeb.h"
#include "GeradorPaginaWeb.h"
#include "LogoNorvex.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"

namespace {

// Turns a missing response into -1, so a status comparison fails with a readable value instead of
// dereferencing an empty optional.
int StatusDe(const std::optional<TRespostaHttp>& r) {
    return r ? r->status : -1;
}

// A known body that ends in its own CRLF, so a served file can be compared byte for byte.
const QByteArray kPagina = "<HTML><BODY>pagina de teste</BODY></HTML>\r\n";

class ServidorWeb : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps any system proxy out of the loopback requests made through Qt.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        QDir(m_pasta.Caminho()).mkpath("wwwroot/sub");
        m_pasta.Gravar("wwwroot/index.html", kPagina);
        LogoNorvex::Gravar(m_pasta.Arquivo("wwwroot"));
        m_pasta.Gravar("segredo.txt", "SEGREDO");
        // A link inside the web folder that points at a file outside it. Serving it would expose
        // the SEGREDO text.
        QFile::link(m_pasta.Arquivo("segredo.txt"), m_pasta.Arquivo("wwwroot/fora.txt"));
        m_parametros.tboWebServer = true;
        // With port 0 the system assigns a free port, while the log lines still show the
        // configured 0.
        m_parametros.tinPortaWeb = 0;
        m_parametros.tstPastaWeb = m_pasta.Arquivo("wwwroot");
    }
    void Iniciar() {
        m_web.StartWebServer(m_parametros);
        m_porta = m_web.PortaWebServer();
        // A port of zero after start means the server did not get to listen.
        ASSERT_NE(m_porta, 0);
    }
    // Reads the whole log again on each call, so it sees every line written up to that moment.
    bool Log(const QString& texto) const {
        for (const QString& l : m_pasta.LerLinhas("LOGSERVER.txt")) {
            if (l.contains(texto)) {
                return true;
            }
        }
        return false;
    }
    // Counts matching lines rather than testing for one, for checks that need exactly one summary
    // line or one line per address.
    int LinhasLog(const QString& texto) const {
        int n = 0;
        for (const QString& l : m_pasta.LerLinhas("LOGSERVER.txt")) {
            n += l.contains(texto) ? 1 : 0;
        }
        return n;
    }
    void LigarAutenticacao() {
        m_parametros.tboAutServidorWWW = true;
        m_parametros.tstUsuarioWWW = "operador";
        m_parametros.tstSenhaWWW = "s3cr3t";
    }
    QByteArray Pagina() const { return m_pasta.LerBytes("wwwroot/index.html"); }

    TPastaTeste m_pasta;
    TConfigIni m_log;
    TFDMPagWeb m_web{m_log};
    TParametrosServico m_parametros;
    quint16 m_porta = 0;
};

TEST_F(ServidorWeb, IniciaComAsLinhasDoLogEServeAPastaWeb) {
    Iniciar();
    EXPECT_TRUE(Log("Diretorio Default para Doc WebServer:" + m_pasta.Arquivo("wwwroot")));
    EXPECT_TRUE(Log("Nome do Default Doc WebServer:Index.html"));
    EXPECT_TRUE(Log("Porta WebServer:0"));
    EXPECT_TRUE(Log("Servidor Web iniciado na Porta 0"));

    const TRespostaQt raiz = GetQt(m_porta, "/");
    EXPECT_EQ(raiz.status, 200);
    EXPECT_EQ(raiz.corpo, kPagina);
    EXPECT_EQ(raiz.tipo, "text/html");
    EXPECT_EQ(raiz.servidor, "ICS-HttpServer-8.09");
    // The request uses a different letter case from the file on disk, so name lookup is expected
    // to ignore case. The body must equal the logo file exactly.
    const TRespostaQt logo = GetQt(m_porta, "/NorvexLogo.JPG");
    EXPECT_EQ(logo.status, 200);
    EXPECT_EQ(logo.tipo, "image/jpeg");
    EXPECT_EQ(logo.corpo, m_pasta.LerBytes("wwwroot/norvexlogo.jpg"));
}

// One keep-alive connection, one request after the other.
TEST_F(ServidorWeb, MetodosENomesNumaConexao) {
    Iniciar();
    struct Caso {
        QByteArray metodo;
        QByteArray alvo;
        QByteArray cabecalhos;
        int status;
        QByteArray corpo;  // checked when not empty
    };
    // These run in order on one socket, so an unread response or stray bytes after a body would
    // shift every later case. The path with dot segments is refused with 403 rather than resolved,
    // and the folder gives 404 with or without a trailing slash.
    const Caso casos[] = {
        {"GET", "/", "", 200, kPagina},
        {"GET", "/INDEX.HTML", "", 200, kPagina},
        {"GET", "/./sub/../index.html", "", 403, ""},
        {"HEAD", "/index.html", "", 200, ""},
        {"POST", "/index.html", "Content-Length: 3\r\n\r\nabc", 405, ""},
        {"DELETE", "/index.html", "", 405, ""},
        {"GET", "/nada.html", "", 404, ""},
        {"GET", "/sub", "", 404, ""},
        {"GET", "/sub/", "", 404, ""},
        {"GET", "/index.html", "", 200, kPagina},
    };
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    for (const Caso& caso : casos) {
        QByteArray pedido = caso.metodo + ' ' + caso.alvo + " HTTP/1.1\r\nHost: x\r\n";
        // Cases without a body get the blank line that ends the headers. The POST case already
        // carries that line and its three body bytes.
        pedido += caso.cabecalhos.contains("\r\n\r\n") ? caso.cabecalhos : caso.cabecalhos + "\r\n";
        c.Enviar(pedido);
        // The flag is true only for HEAD, whose response has a Content-Length but no body to read.
        const auto r = c.Ler(caso.metodo == "HEAD");
        ASSERT_TRUE(r.has_value()) << caso.metodo.toStdString() << ' ' << caso.alvo.toStdString();
        EXPECT_EQ(r->status, caso.status) << caso.metodo.toStdString() << ' ' << caso.alvo.toStdString();
        if (!caso.corpo.isEmpty()) {
            EXPECT_EQ(r->corpo, caso.corpo);
        }
        if (caso.metodo == "HEAD") {
            // HEAD reports the length the GET body would have.
            EXPECT_EQ(r->Cabecalho("Content-Length").toInt(), kPagina.size());
        }
        if (caso.status == 405) {
            // Refused methods must list only GET and HEAD as allowed.
            EXPECT_EQ(r->Cabecalho("Allow"), "GET, HEAD");
        }
    }
}

TEST_F(ServidorWeb, NadaForaDaPastaWeb) {
    Iniciar();
    // Escape attempts: plain and percent-encoded dot segments, encoded slashes and a backslash,
    // the outside link, NUL bytes, an absolute URI, the asterisk form and a folder. The last entry
    // passes its length, 30, so the NUL inside the literal is not treated as the end of the
    // string.
    const QByteArray alvos[] = {
        "/../segredo.txt",
        "/%2e%2e/segredo.txt",
        "/%2E%2E%2Fsegredo.txt",
        "/sub/..%2F..%2Fsegredo.txt",
        "/..%5Csegredo.txt",
        "/sub/%2e%2e/%2e%2e/segredo.txt",
        "/fora.txt",
        "/index.html%00.txt",
        "/%00",
        "http://127.0.0.1/../segredo.txt",
        "*",
        "/sub/",
        QByteArray("/index.html\0/../../segredo.txt", 30),
    };
    for (const QByteArray& alvo : alvos) {
        // A fresh connection for each target, since the server may close one after a bad request.
        TClienteHttp c;
        ASSERT_TRUE(c.Conectar(m_porta));
        const auto r = c.Pedir("GET", alvo);
        // Each target must get either a 4xx answer without the secret, or a closed connection with
        // no answer. A 5xx or a success fails the test.
        if (r) {
            EXPECT_GE(r->status, 400) << alvo.toStdString();
            EXPECT_LT(r->status, 500) << alvo.toStdString();
            EXPECT_FALSE(r->corpo.contains("SEGREDO")) << alvo.toStdString();
        } else {
            EXPECT_TRUE(c.EsperarFechamento()) << alvo.toStdString();
        }
    }
    // Still serving.
    EXPECT_EQ(StatusDe(PedirUmaVez(m_porta, "/")), 200);
}

TEST_F(ServidorWeb, AutenticacaoBasic) {
    LigarAutenticacao();
    Iniciar();
    // Without credentials the answer is 401, the page is not sent, and no authentication line is
    // written to the log.
    const TRespostaQt sem = GetQt(m_porta, "/index.html");
    EXPECT_EQ(sem.status, 401);
    EXPECT_NE(sem.corpo, kPagina);
    EXPECT_FALSE(Log("authentication"));

    // PedirUmaVez gives access to raw headers, so the challenge with its realm built from the
    // running version is checked exactly.
    const auto desafio = PedirUmaVez(m_porta, "/index.html");
    ASSERT_TRUE(desafio);
    EXPECT_EQ(desafio->Cabecalho("WWW-Authenticate"),
              "Basic realm=\"Arvalis v" + UntControleVersao::RetornaVersao().toLatin1() + "\"");

    const TRespostaQt certo =
        GetQt(m_porta, "/index.html", "Basic " + QByteArray("operador:s3cr3t").toBase64());
    EXPECT_EQ(certo.status, 200);
    EXPECT_EQ(certo.corpo, kPagina);
    // The OK line holds a date, a time with milliseconds, then in brackets a second time and the
    // client address; the pattern must match the whole line.
    const QRegularExpression linhaOk(
        R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} \[\d\d:\d\d:\d\d 127\.0\.0\.1\] authentication OK for /index\.html$)");
    bool achou = false;
    for (const QString& l : m_pasta.LerLinhas("LOGSERVER.txt")) {
        achou = achou || linhaOk.match(l).hasMatch();
    }
    EXPECT_TRUE(achou);

    struct Caso {
        const char* nome;
        QByteArray cabecalho;
    };
    // The user name is compared with case, and so is the password; text that is not Base64 and
    // other schemes are refused the same way.
    const Caso negados[] = {
        {"usuario com outra caixa", "Basic " + QByteArray("Operador:s3cr3t").toBase64()},
        {"senha errada", "Basic " + QByteArray("operador:S3cr3t").toBase64()},
        {"nao e Base64", "Basic %%%not-base64%%%"},
        {"Digest", "Digest username=\"operador\""},
    };
    // Each from an address of its own: failures of one address are summarised (below).
    int origem = 10;
    // origem starts at 10 and rises by one for each case, so every refusal comes from a different
    // loopback address and must log exactly one line of its own.
    for (const Caso& c : negados) {
        const QString endereco = QStringLiteral("127.0.0.%1").arg(origem++);
        TClienteHttp cliente;
        ASSERT_TRUE(cliente.Conectar(m_porta, QHostAddress(endereco))) << c.nome;
        const auto r = cliente.Pedir("GET", "/index.html", "Authorization: " + c.cabecalho + "\r\n");
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(r->status, 401) << c.nome;
        EXPECT_NE(r->corpo, kPagina) << c.nome;
        EXPECT_EQ(LinhasLog(" " + endereco + "] authentication failed for /index.html"), 1) << c.nome;
    }
}

// Regression: every failed login wrote a line, so anyone who reached the port could fill the disk
// through the log (16 MB in 20 s). A flood from one address now writes its first failure and, when its
// minute ends or the server stops, one line with the number of the others; good logins are still
// logged one by one.
TEST_F(ServidorWeb, FalhasDeAutenticacaoRepetidasViramUmaLinhaComAContagem) {
    LigarAutenticacao();
    Iniciar();
    constexpr int kConexoes = 4;
    constexpr int kPorConexao = 99;  // under the per-connection limit of 100 requests
    const QByteArray errada = "Authorization: Basic " + QByteArray("operador:errada").toBase64() + "\r\n";
    for (int c = 0; c < kConexoes; ++c) {
        TClienteHttp cliente;
        ASSERT_TRUE(cliente.Conectar(m_porta));
        for (int i = 0; i < kPorConexao; ++i) {
            ASSERT_EQ(StatusDe(cliente.Pedir("GET", "/index.html", errada)), 401) << c << ' ' << i;
        }
    }
    const QByteArray certa = "Authorization: Basic " + QByteArray("operador:s3cr3t").toBase64() + "\r\n";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(StatusDe(PedirUmaVez(m_porta, "/index.html", certa)), 200);
    }
    // While the server runs, only the first failure of the flood is logged.
    EXPECT_EQ(LinhasLog("authentication failed for /index.html"), 1);
    EXPECT_EQ(LinhasLog("authentication OK for /index.html"), 3);
    // Stopping the server flushes the pending count: 396 − 1 = 395 further attempts, reported in a
    // single line.
    m_web.StopWebServer();
    EXPECT_EQ(
        LinhasLog(QStringLiteral("[127.0.0.1] authentication failed: mais %1 tentativa(s) no último minuto")
                      .arg(kConexoes * kPorConexao - 1)),
        1);
}

// Regression: 300 sockets that never finished a request took every one of the 256 places, and the
// status page and the Prometheus scrapes of everybody else failed. Now one address keeps at most its
// own share (the oldest of its incomplete connections goes), and a connection that completed a
// request is never the one pushed out.
TEST_F(ServidorWeb, ConexoesLentasDeUmEnderecoNaoTomamAsVagasDosOutros) {
    Iniciar();
    const QHostAddress invasor(QStringLiteral("127.0.0.2"));
    // This client shares the flood's address, so choosing whom to push out depends on whether a
    // connection completed a request, not on its address.
    TClienteHttp completa;
    ASSERT_TRUE(completa.Conectar(m_porta, invasor));
    ASSERT_EQ(StatusDe(completa.Pedir("GET", "/")), 200);
    std::vector<std::unique_ptr<TClienteHttp>> lentas;
    // 6 × 50 = 300 sockets bound to 127.0.0.2. Each sends a request line and a Host header but
    // never the blank line that ends the request.
    for (int lote = 0; lote < 6; ++lote) {
        for (int i = 0; i < 50; ++i) {
            lentas.push_back(std::make_unique<TClienteHttp>());
            QTcpSocket& s = lentas.back()->Socket();
            ASSERT_TRUE(s.bind(invasor, 0));
            s.connectToHost(QHostAddress::LocalHost, m_porta);
            s.write("GET / HTTP/1.1\r\nHost: x\r\n");  // never ended
        }
        // Waits until every socket has either flushed its bytes or been closed by the server, so
        // each batch has reached the server before the next one starts.
        ASSERT_TRUE(EsperarAte([&] {
            return std::all_of(lentas.begin(), lentas.end(), [](const auto& c) {
                const QAbstractSocket::SocketState estado = c->Socket().state();
                return (estado == QAbstractSocket::ConnectedState && c->Socket().bytesToWrite() == 0) ||
                       estado == QAbstractSocket::UnconnectedState;
            });
        }));
        // Used now and then, so that it never counts as idle.
        ASSERT_EQ(StatusDe(completa.Pedir("GET", "/")), 200) << lote;
    }
    for (int i = 0; i < 42; ++i) {
        EXPECT_EQ(StatusDe(PedirUmaVez(m_porta, i % 2 == 0 ? "/" : "/metrics")), 200) << i;
        EXPECT_EQ(StatusDe(completa.Pedir("GET", "/")), 200) << i;
    }
    // The pushed-out ones are closed, the rest of the flood is still open, within the address's share.
    EXPECT_TRUE(EsperarAte([&] {
        int abertas = 0;
        for (auto& c : lentas) {
            abertas += c->Socket().state() == QAbstractSocket::ConnectedState ? 1 : 0;
        }
        // The completed connection takes one place of the address's share, so at most the share
        // minus one incomplete connections may still be open.
        return abertas <= TLimitesWeb{}.conexoesPorEndereco - 1;
    }));
    // Exactly one such line is expected, even though many sockets are pushed out.
    EXPECT_EQ(LinhasLog("Servidor Web: conexão de 127.0.0.2 sem requisição completa encerrada"), 1);
}

// Many addresses together fill the server: at its total the oldest incomplete connection of anybody
// goes, so a newcomer is served and the connections that completed a request stay.
TEST_F(ServidorWeb, NoLimiteTotalSaiAIncompletaMaisAntiga) {
    // A total of 20 places and a share of 4: two complete connections plus 10 addresses × 4 = 40
    // incomplete ones, far beyond the total.
    TLimitesWeb limites;
    limites.conexoes = 20;
    limites.conexoesPorEndereco = 4;
    m_web.DefinirLimites(limites);
    Iniciar();
    TClienteHttp completas[2];
    for (TClienteHttp& c : completas) {
        ASSERT_TRUE(c.Conectar(m_porta));
        ASSERT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    }
    std::vector<std::unique_ptr<TClienteHttp>> lentas;
    for (int e = 2; e < 12; ++e) {
        for (int i = 0; i < 4; ++i) {
            lentas.push_back(std::make_unique<TClienteHttp>());
            ASSERT_TRUE(lentas.back()->Conectar(m_porta, QHostAddress(QStringLiteral("127.0.0.%1").arg(e))));
            lentas.back()->Enviar("GET / HTTP/1.1\r\n");
        }
    }
    // The first incomplete connection opened is the oldest, so it is the first to be closed.
    EXPECT_TRUE(lentas.front()->EsperarFechamento());
    // Each newcomer forces out another old incomplete connection, while the two complete ones stay
    // and keep being served.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(StatusDe(PedirUmaVez(m_porta, "/")), 200) << i;
    }
    for (TClienteHttp& c : completas) {
        EXPECT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    }
}

// A request waits for the page lock without holding up others; after the wait "/index.html" (any
// case) gets the busy page and every other name its file.
TEST_F(ServidorWeb, PaginaOcupadaDuranteReescritaLonga) {
    Iniciar();
    // Setting the flag directly acts as a page rewrite in progress.
    m_web.tboBloquearLerPaginaWeb = true;
    TClienteHttp a, b;
    ASSERT_TRUE(a.Conectar(m_porta));
    ASSERT_TRUE(b.Conectar(m_porta));
    a.Enviar("GET /INDEX.HTML HTTP/1.1\r\nHost: x\r\n\r\n");
    b.Enviar("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // Both requests wait at the same time, which shows that a waiting request does not stall the
    // server.
    EXPECT_TRUE(EsperarAte([&] { return m_web.RequisicoesEmEspera() == 2; }));
    const auto ra = a.Ler();
    const auto rb = b.Ler();
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->status, 200);
    EXPECT_EQ(ra->Cabecalho("Content-Type"), "text/html");
    // The busy page goes through the same Windows-1252 encoding as a generated page.
    EXPECT_EQ(ra->corpo,
              Cp1252::Codificar(GeradorPaginaWeb::PaginaOcupada(UntControleVersao::RetornaVersao())));
    EXPECT_EQ(rb->status, 200);
    EXPECT_EQ(rb->corpo, kPagina);
    // Sending the busy page does not clear the flag.
    EXPECT_TRUE(m_web.tboBloquearLerPaginaWeb.load());
    // Both requests are counted, including the one answered with the busy page.
    EXPECT_EQ(m_web.FCountRequests(), 2);
}

TEST_F(ServidorWeb, PaginaLiberadaDuranteAEsperaEServida) {
    Iniciar();
    m_web.tboBloquearLerPaginaWeb = true;
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    c.Enviar("GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(EsperarAte([&] { return m_web.RequisicoesEmEspera() == 1; }));
    // Clearing the flag while the request waits lets it receive the real file instead of the busy
    // page.
    m_web.tboBloquearLerPaginaWeb = false;
    const auto r = c.Ler();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->corpo, kPagina);
}

// The page the generator writes is what the server sends.
TEST_F(ServidorWeb, ServeAPaginaGerada) {
    Iniciar();
    TEstadoPagina estado;
    TLinhaLeitura linha;
    linha.NomeSensor = QString::fromUtf8("Câmara fria");
    linha.Temperatura = "3.5";
    linha.Umidade = "70";
    linha.TemperaturaMaxima = 8;
    linha.UmidadeMaxima = 90;
    estado.TeTemperatura = {linha};
    // Written straight into the folder being served, so the response must equal the file now on
    // disk.
    m_web.GerarLayoutHtmlUmidade(estado, m_pasta.Arquivo("wwwroot"));
    const auto r = PedirUmaVez(m_porta, "/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->corpo, Pagina());
    EXPECT_TRUE(r->corpo.contains("C\xE2mara fria"));
}

TEST_F(ServidorWeb, RespostasEmOrdemComArquivoGrandeEmFluxo) {
    // 3 MiB plus an end marker. Both requests are sent in one write, and the page response must
    // come after the complete large body.
    const QByteArray grande = QByteArray(3 * 1024 * 1024, 'g') + "fim";
    m_pasta.Gravar("wwwroot/grande.bin", grande);
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    c.Enviar("GET /grande.bin HTTP/1.1\r\nHost: x\r\n\r\nGET /index.html HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto r1 = c.Ler();
    const auto r2 = c.Ler();
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->corpo.size(), grande.size());
    // Compared with == so that a mismatch does not print 3 MiB of output.
    EXPECT_TRUE(r1->corpo == grande);
    EXPECT_EQ(r2->corpo, kPagina);
}

TEST_F(ServidorWeb, EntradaMalFormadaNaoDerrubaOServidor) {
    TLimitesWeb limites;
    limites.ocioso = std::chrono::milliseconds(1000);  // what the parser cannot read waits only this long
    m_web.DefinirLimites(limites);
    Iniciar();
    struct Caso {
        const char* nome;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"linha de pedido sem sentido", "GARBAGE\r\n\r\n"},
        {"metodo desconhecido", "FOO / HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"cabecalho enorme", "GET / HTTP/1.1\r\nHost: x\r\nX: " + QByteArray(1024 * 1024, 'a') + "\r\n\r\n"},
        {"muitos cabecalhos", "GET / HTTP/1.1\r\n" + QByteArray("X-A: b\r\n").repeated(20000) + "\r\n"},
        {"corpo grande demais",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n" + QByteArray(512 * 1024, 'b')},
        {"bytes binarios",
         QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + QByteArray(300, '\0')},
    };
    // Each case must end in a 4xx or a closed connection, and a normal request right after must
    // still get 200.
    for (const Caso& c : casos) {
        TClienteHttp cliente;
        ASSERT_TRUE(cliente.Conectar(m_porta)) << c.nome;
        cliente.Enviar(c.bytes);
        const auto r = cliente.Ler();
        if (r) {
            EXPECT_GE(r->status, 400) << c.nome;
            EXPECT_LT(r->status, 500) << c.nome;
        } else {
            EXPECT_TRUE(cliente.EsperarFechamento()) << c.nome;
        }
        const auto depois = PedirUmaVez(m_porta, "/");
        ASSERT_TRUE(depois) << c.nome;
        EXPECT_EQ(depois->status, 200) << c.nome;
    }
}

TEST_F(ServidorWeb, ConexoesOciosasSaoFechadas) {
    TLimitesWeb limites;
    limites.ocioso = std::chrono::milliseconds(1000);
    m_web.DefinirLimites(limites);
    Iniciar();
    // A keep-alive connection answered once, connections that never send anything, and one that
    // trickles a request it never completes.
    std::vector<std::unique_ptr<TClienteHttp>> ociosos;
    ociosos.push_back(std::make_unique<TClienteHttp>());
    ASSERT_TRUE(ociosos.back()->Conectar(m_porta));
    EXPECT_EQ(StatusDe(ociosos.back()->Pedir("GET", "/")), 200);
    for (int i = 0; i < 40; ++i) {
        ociosos.push_back(std::make_unique<TClienteHttp>());
        // The result is not checked: these 40 only need to connect and then send nothing.
        ociosos.back()->Conectar(m_porta);
    }
    TClienteHttp lento;
    ASSERT_TRUE(lento.Conectar(m_porta));
    // One byte is sent on each poll, so the connection is never silent. It must still be closed
    // for never finishing a request. readAll drains any reply the server sends.
    EXPECT_TRUE(EsperarAte([&] {
        lento.Enviar("X");
        lento.Socket().readAll();
        return lento.Socket().state() == QAbstractSocket::UnconnectedState;
    }));
    for (auto& c : ociosos) {
        EXPECT_TRUE(c->EsperarFechamento());
    }
    // After closing the idle ones, the server still accepts and serves new connections.
    EXPECT_EQ(StatusDe(PedirUmaVez(m_porta, "/")), 200);
}

TEST_F(ServidorWeb, ConexoesAlemDoLimiteSaoFechadas) {
    TLimitesWeb limites;
    // Three places, all taken below by connections that completed a request.
    limites.conexoes = 3;
    m_web.DefinirLimites(limites);
    Iniciar();
    TClienteHttp abertas[3];
    for (TClienteHttp& c : abertas) {
        ASSERT_TRUE(c.Conectar(m_porta));
        ASSERT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    }
    TClienteHttp demais;
    demais.Conectar(m_porta);
    demais.Enviar("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // The fourth connection is closed without any answer.
    EXPECT_TRUE(demais.EsperarFechamento());
    EXPECT_FALSE(demais.Ler(false, 100).has_value());
    // The open ones still work; once one leaves, a newcomer is served.
    EXPECT_EQ(StatusDe(abertas[1].Pedir("GET", "/")), 200);
    abertas[0].Socket().disconnectFromHost();
    // Retried until the server has seen the disconnect and freed a place.
    EXPECT_TRUE(EsperarAte([&] {
        const auto r = PedirUmaVez(m_porta, "/");
        return r && r->status == 200;
    }));
}

TEST_F(ServidorWeb, UltimaRequisicaoDaConexaoFechaEla) {
    TLimitesWeb limites;
    // With a limit of 3 and four requests sent in one write, the third response carries
    // Connection: close and the fourth is never answered.
    limites.requisicoesPorConexao = 3;
    m_web.DefinirLimites(limites);
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    c.Enviar(QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n").repeated(4));
    for (int i = 0; i < 3; ++i) {
        const auto r = c.Ler();
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->Cabecalho("Connection"), i == 2 ? "close" : "") << i;
    }
    EXPECT_TRUE(c.EsperarFechamento());
    EXPECT_FALSE(c.Ler(false, 100).has_value());
}

TEST_F(ServidorWeb, ClientePedeFechamento) {
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    // The client's close request is honoured after the answer is sent.
    const auto r = c.Pedir("GET", "/", "Connection: close\r\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->corpo, kPagina);
    EXPECT_EQ(r->Cabecalho("Connection"), "close");
    EXPECT_TRUE(c.EsperarFechamento());
}

TEST_F(ServidorWeb, PortaOcupadaPorOutroPrograma) {
    QTcpServer outro;
    // Another listener holds a port on every IPv4 address; its number becomes the configured port.
    ASSERT_TRUE(outro.listen(QHostAddress::AnyIPv4, 0));
    const QString porta = QString::number(outro.serverPort());
    m_parametros.tinPortaWeb = outro.serverPort();
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), 0);
    const QStringList log = m_pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_GE(log.size(), 2);
    // The last two log lines, in this order: the failure, then the busy port.
    EXPECT_TRUE(log[log.size() - 2].endsWith(" **** Unable to start server ****"));
    EXPECT_TRUE(log.last().endsWith(" **** Port " + porta + " already used by another application ****"));

    // The next configuration load tries again.
    outro.close();
    // A failed start leaves nothing running, so the next StartWebServer with the same parameters
    // starts normally once the port is free.
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), m_parametros.tinPortaWeb);
    EXPECT_TRUE(
        m_pasta.LerLinhas("LOGSERVER.txt").last().endsWith(" Servidor Web iniciado na Porta " + porta));
}

TEST_F(ServidorWeb, PortaInvalida) {
    // 70000 is above the 16-bit port range, so the start must fail without any success line in the
    // log.
    m_parametros.tinPortaWeb = 70000;
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), 0);
    EXPECT_TRUE(Log("**** Unable to start server ****"));
    EXPECT_FALSE(Log("Servidor Web iniciado"));
}

// A reload that switches the server off, made from another thread as the remote interface does.
TEST_F(ServidorWeb, ParadaNoRecarregamento) {
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    ASSERT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    // And one whose request is still waiting for the page when the server goes.
    m_web.tboBloquearLerPaginaWeb = true;
    TClienteHttp esperando;
    ASSERT_TRUE(esperando.Conectar(m_porta));
    esperando.Enviar("GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(EsperarAte([&] { return m_web.RequisicoesEmEspera() == 1; }));
    // The stop runs on another thread and is joined before the checks. The log line may still be
    // written afterwards, hence the wait.
    std::thread recarga([&] { m_web.StopWebServer(); });
    recarga.join();
    EXPECT_TRUE(EsperarAte([&] { return Log("Parando Servidor WWW"); }));
    EXPECT_TRUE(c.EsperarFechamento());
    EXPECT_TRUE(esperando.EsperarFechamento());
    // The waiting request gets no answer at all, not even the busy page.
    EXPECT_FALSE(esperando.Ler(false, 100).has_value());
    EXPECT_EQ(m_web.PortaWebServer(), 0);
    TClienteHttp depois;
    // The port no longer accepts connections.
    EXPECT_FALSE(depois.Conectar(m_porta));
    EXPECT_EQ(Pagina(), kPagina);  // the page stays
}

// A reload with the server still on keeps its socket and connections and applies the new settings.
TEST_F(ServidorWeb, RecarregamentoMantemConexoesEAplicaAutenticacao) {
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    ASSERT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    LigarAutenticacao();
    // A second start with the same port writes a second start line, keeps the port and the open
    // connection, and applies authentication to that connection.
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(LinhasLog("Servidor Web iniciado na Porta 0"), 2);
    EXPECT_EQ(m_web.PortaWebServer(), m_porta);
    const auto r = c.Pedir("GET", "/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
}

// A reload that moves the server to a port another program holds: the new port is tried first and the
// running server stays on its old one (with the new settings), so the status page is never left without
// a web server.
TEST_F(ServidorWeb, RecarregamentoParaPortaOcupadaMantemOServidor) {
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    ASSERT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    QTcpServer outro;
    ASSERT_TRUE(outro.listen(QHostAddress::AnyIPv4, 0));
    const QString ocupada = QString::number(outro.serverPort());
    m_parametros.tinPortaWeb = outro.serverPort();
    LigarAutenticacao();
    // The new port is taken by another program, and authentication is switched on in the same
    // load.
    m_web.StartWebServer(m_parametros);

    // The port stays where it was.
    EXPECT_EQ(m_web.PortaWebServer(), m_porta);
    const QStringList log = m_pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_GE(log.size(), 3);
    // Three lines in order: the failure, the busy port, then the line saying the server stays on
    // its old port.
    EXPECT_TRUE(log[log.size() - 3].endsWith(" **** Unable to start server ****"));
    EXPECT_TRUE(
        log[log.size() - 2].endsWith(" **** Port " + ocupada + " already used by another application ****"));
    EXPECT_TRUE(log.last().endsWith(" Servidor Web mantido na Porta " + QString::number(m_porta)));
    // Still serving, its connections kept, under the credentials of the new load.
    const auto r = c.Pedir("GET", "/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(StatusDe(PedirUmaVez(m_porta, "/")), 401);

    // Once the port is free, the next load moves the server there.
    outro.close();
    // Moving to the freed port closes the connections on the old one.
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), m_parametros.tinPortaWeb);
    EXPECT_TRUE(c.EsperarFechamento());
}

TEST_F(ServidorWeb, RecarregamentoComOutraPortaMudaDePorta) {
    Iniciar();
    TClienteHttp c;
    ASSERT_TRUE(c.Conectar(m_porta));
    ASSERT_EQ(StatusDe(c.Pedir("GET", "/")), 200);
    quint16 nova = 0;
    {
        // Listens briefly to learn a free port, then releases it at the end of the block so the
        // server can bind to it.
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::AnyIPv4, 0));
        nova = livre.serverPort();
    }
    m_parametros.tinPortaWeb = nova;
    m_web.StartWebServer(m_parametros);
    EXPECT_EQ(m_web.PortaWebServer(), nova);
    EXPECT_TRUE(Log("Servidor Web iniciado na Porta " + QString::number(nova)));
    EXPECT_TRUE(c.EsperarFechamento());
    EXPECT_EQ(StatusDe(PedirUmaVez(nova, "/")), 200);
}

}  // namespace

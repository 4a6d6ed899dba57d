/*
 * HTTP server built on QAbstractHttpServer. Escutar creates a TEscutaWeb listener that receives
 * the handler HttpServer1GetDocument and calls it when a request's turn comes. handleRequest hands
 * each parsed request to Receber, which copies what the handler needs (method, path, client, TLS,
 * authentication result) into a TRequisicaoWeb with its responder and passes it to the
 * connection's TConexaoWeb. The handler then answers in a fixed order: method check,
 * authentication, the metrics paths, the busy page while index.html is rewritten, then a file from
 * the web folder. Repeated log lines go through TLogResumido, flushed by a timer.
 */
#include "ServidorWeb.h"

#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

#include "CaminhoWeb.h"
#include "ConexaoWeb.h"
#include "Cp1252.h"
#include "EscutaWeb.h"
#include "GeradorPaginaWeb.h"
#include "LogResumido.h"
#include "ManipuladorExcecao.h"
#include "MetricasWeb.h"
#include "UntConfigIni.h"

namespace {

using Status = QHttpServerResponder::StatusCode;
using Metodo = QHttpServerRequest::Method;

// Sent as the Server header of every answer, including streamed ones.
const QByteArray kServidor = "ICS-HttpServer-8.09";
constexpr std::chrono::milliseconds kIntervaloResumo{5000};  // between looks at the summaries due
// Files up to 1 MiB are read whole into the body; larger ones are streamed, for GET only.
constexpr qint64 kMaximoEmMemoria = 1024 * 1024;             // larger files are streamed

// A whole answer to write at once; the defaults give 200 text/html with no extra headers.
struct TResposta {
    Status status = Status::Ok;
    QByteArray tipo = "text/html";
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> extras;
};

// Example: 404 with "Not Found" gives <TITLE>404 Not Found</TITLE> and the same text in the H1,
// followed by the explanation.
QByteArray PaginaErro(Status status, const QByteArray& titulo, const QByteArray& texto) {
    const QByteArray linha = QByteArray::number(int(status)) + ' ' + titulo;
    return "<HTML><HEAD><TITLE>" + linha + "</TITLE></HEAD><BODY><H1>" + linha + "</H1>" + texto +
           "<P></BODY></HTML>";
}

// The default branch covers NotFound and every status not listed above, always with the Not Found
// title and text.
TResposta Erro(Status status) {
    switch (status) {
        case Status::Unauthorized:
            return {status,
                    "text/html",
                    PaginaErro(status, "Access Denied", "The requested URL requires authorization."),
                    {}};
        case Status::Forbidden:
            return {status,
                    "text/html",
                    PaginaErro(status, "Forbidden", "Access to the requested URL is denied."),
                    {}};
        case Status::BadRequest:
            return {status,
                    "text/html",
                    PaginaErro(status, "Bad Request", "The request could not be understood."),
                    {}};
        // A 405 carries the Allow header listing the two methods served.
        case Status::MethodNotAllowed:
            return {status,
                    "text/html",
                    PaginaErro(status, "Method Not Allowed", "Only GET and HEAD are served."),
                    {{"Allow", "GET, HEAD"}}};
        default:
            return {status,
                    "text/html",
                    PaginaErro(status, "Not Found", "The requested URL was not found on this server."),
                    {}};
    }
}

// Writes a whole answer; HEAD gets the same headers without the body ("comprimento" is then the
// length a GET would get, when the body was not read).
void Escrever(QHttpServerResponder& r, const TResposta& resposta, bool head, bool fechar,
              qint64 comprimento = -1) {
    // Status line, then headers, then body: Server, Content-Type and Content-Length first, the
    // extras next, Connection: close only when asked. A HEAD for a 2048-byte file passes
    // comprimento 2048 with an empty body.
    r.writeStatusLine(resposta.status);
    r.writeHeader("Server", kServidor);
    r.writeHeader("Content-Type", resposta.tipo);
    r.writeHeader("Content-Length",
                  QByteArray::number(comprimento >= 0 ? comprimento : resposta.corpo.size()));
    for (const auto& [nome, valor] : resposta.extras) {
        r.writeHeader(nome, valor);
    }
    if (fechar) {
        r.writeHeader("Connection", "close");
    }
    r.writeBody(head ? QByteArray() : resposta.corpo);
}

// Header names compare case-insensitively; the first match wins and a missing header gives an
// empty array.
QByteArray Cabecalho(const QHttpServerRequest& request, const QByteArray& nome) {
    for (const auto& [chave, valor] : request.headers()) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

// The path as it goes into a log line: control characters cannot start a line of their own.
QString CaminhoParaLog(const QString& caminho) {
    QString s;
    for (QChar c : caminho) {
        // A line feed in "/a<LF>b" becomes "/a%0Ab"; DEL becomes "%7F". The hex is uppercased and
        // zero-padded to two digits.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            s += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper();
        } else {
            s += c;
        }
    }
    return s;
}

}  // namespace

TServidorWeb::TServidorWeb(const TConfiguracaoWeb& configuracao, const TLimitesWeb& limites,
                           const std::atomic<bool>& bloqueio, TConfigIni& log, QObject* parent)
    : QAbstractHttpServer(parent),
      m_configuracao(configuracao),
      m_limites(limites),
      m_bloqueio(bloqueio),
      m_log(log),
      m_resumo(std::make_unique<TLogResumido>(log, limites.resumoLog)) {
    m_descarga = new QTimer(this);
    // Every 5 s, or half the summary window when that is shorter: the default 60 s window gives
    // 5000 ms, a test window of 2 s gives 1000 ms, so a due summary waits at most half a window.
    m_descarga->setInterval(std::min(kIntervaloResumo, limites.resumoLog / 2));
    connect(m_descarga, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { m_resumo->Descarregar(); }); });
    m_descarga->start();
}

TServidorWeb::~TServidorWeb() = default;

bool TServidorWeb::Escutar(quint16 porta, QAbstractSocket::SocketError* erro, QString* mensagem) {
    auto* escuta = new TEscutaWeb(
        m_limites, m_bloqueio,
        [this](TRequisicaoWeb& r, bool bloqueada) { return HttpServer1GetDocument(r, bloqueada); }, *m_resumo,
        this);
    // Listens on IPv4 only. On failure both out-parameters are written, so callers must pass
    // non-null pointers, and the listener is deleted.
    if (!escuta->listen(QHostAddress::AnyIPv4, porta)) {
        *erro = escuta->serverError();
        *mensagem = escuta->errorString();
        delete escuta;
        return false;
    }
    // The TLS setting is read through a callback each time the listener asks, not copied here.
    escuta->DefinirTls([this] { return m_configuracao.tls; });
    m_escuta = escuta;
    // Bound only after listen succeeded, so connections reach handleRequest only on a listening
    // socket.
    bind(escuta);
    return true;
}

// 0 until Escutar succeeds; after listening on port 0 it gives the port the system chose.
quint16 TServidorWeb::Porta() const {
    return m_escuta ? m_escuta->serverPort() : 0;
}

int TServidorWeb::RequisicoesEmEspera() const {
    int total = 0;
    // findChildren searches recursively, so connections parented below the listener are counted as
    // well.
    for (const TConexaoWeb* conexao : findChildren<TConexaoWeb*>()) {
        total += conexao->Pendentes();
    }
    return total;
}

bool TServidorWeb::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Always true, so the base class never falls back to missingHandler.
    ManipuladorExcecao::Proteger([&] { Receber(request, socket); });
    return true;
}

void TServidorWeb::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

void TServidorWeb::Receber(const QHttpServerRequest& request, QTcpSocket* socket) {
    TConexaoWeb* conexao = TConexaoWeb::De(socket);
    // A socket without a TConexaoWeb gets no answer at all.
    if (!conexao) {
        return;
    }
    TRequisicaoWeb r;
    r.inicio.start();
    r.metodo = request.method();
    r.caminho = request.url().path();
    r.cliente = request.remoteAddress();
    // Trimmed and case-insensitive: "Close " counts, "keep-alive, close" does not.
    r.fecharConexao = Cabecalho(request, "Connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
    r.tls = qobject_cast<QSslSocket*>(socket) != nullptr;
    if (m_configuracao.autenticar) {
        // With authentication off, senhaPermitida keeps its default true and autenticacao stays
        // Ausente.
        r.senhaPermitida = AutenticacaoWeb::SenhaPermitida(r.cliente, r.tls, m_configuracao.autenticarHttp);
        // Read in both branches; where a password is not taken, it only decides whether the
        // refusal is logged.
        const QByteArray autorizacao = Cabecalho(request, "Authorization");
        if (r.senhaPermitida) {
            r.autenticacao =
                AutenticacaoWeb::Conferir(autorizacao, m_configuracao.usuario, m_configuracao.senha);
            ManipuladorExcecao::Proteger([&] { RegistrarAutenticacao(r); });
        } else if (!autorizacao.isEmpty()) {
            // Never checked: a password that crossed the network readable is not taken. Sent as often as
            // anyone likes, so one line a minute per address, like a failed login.
            ManipuladorExcecao::Proteger([&] {
                const QString cliente = r.cliente.toString();
                m_resumo->Gravar(
                    "recusada http " + cliente,
                    "[" + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + " " + cliente +
                        "] authentication refused over plain HTTP for " + CaminhoParaLog(r.caminho),
                    "[" + cliente +
                        "] authentication refused over plain HTTP: mais %1 tentativa(s) no último minuto");
            });
        }
    }
    // The responder is made before the request is handed over, since only the copied fields and
    // the responder travel with r.
    r.responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    conexao->Receber(std::move(r));
}

void TServidorWeb::RegistrarAutenticacao(const TRequisicaoWeb& r) {
    // A request without credentials leaves no log line.
    if (r.autenticacao == AutenticacaoWeb::Resultado::Ausente) {
        return;
    }
    const bool ok = r.autenticacao == AutenticacaoWeb::Resultado::Ok;
    const QString cliente = r.cliente.toString();
    const QString linha = "[" + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + " " + cliente +
                          "] authentication " + (ok ? "OK" : "failed") + " for " + CaminhoParaLog(r.caminho);
    if (ok) {
        // Successes are logged every time; only failures go through the per-address summary.
        m_log.GravarLog(linha);
        return;
    }
    // Anyone who reaches the port can fail as often as he likes: one line a minute per address.
    m_resumo->Gravar("autenticacao " + cliente, linha,
                     "[" + cliente + "] authentication failed: mais %1 tentativa(s) no último minuto");
}

// Returns the file being streamed, or nullptr when the answer was written whole. Method and
// authentication come first, so the metrics paths and files are protected alike; the metrics come
// before the busy page because they never read the page file.
QObject* TServidorWeb::HttpServer1GetDocument(TRequisicaoWeb& r, bool paginaBloqueada) {
    QHttpServerResponder& responder = *r.responder;
    const bool head = r.metodo == Metodo::Head;
    if (r.metodo != Metodo::Get && !head) {
        Escrever(responder, Erro(Status::MethodNotAllowed), false, r.fecharConexao);
        return nullptr;
    }
    // Answered with 403 and no WWW-Authenticate header.
    if (m_configuracao.autenticar && !r.senhaPermitida) {
        // No challenge either: it would have the browser send the password readable.
        Escrever(responder,
                 {Status::Forbidden,
                  "text/html",
                  PaginaErro(Status::Forbidden, "Forbidden",
                             "Esta p&aacute;gina pede senha e s&oacute; &eacute; servida por HTTPS "
                             "(SERVIDORWWWTLS=SIM) ou nesta m&aacute;quina."),
                  {}},
                 head, r.fecharConexao);
        return nullptr;
    }
    // Both a missing and a wrong password get 401 with the challenge for the configured realm.
    if (m_configuracao.autenticar && r.autenticacao != AutenticacaoWeb::Resultado::Ok) {
        TResposta negado = Erro(Status::Unauthorized);
        negado.extras += {"WWW-Authenticate", AutenticacaoWeb::Desafio(m_configuracao.realm)};
        Escrever(responder, negado, head, r.fecharConexao);
        return nullptr;
    }
    // Counts only requests past authentication, including those that end in 404 below.
    ++m_contador;
    if (EnviarMetricas(r)) {
        return nullptr;
    }
    // Compared case-insensitively, so "/INDEX.HTML" also gets the busy page.
    if (paginaBloqueada && r.caminho.compare(QLatin1String("/index.html"), Qt::CaseInsensitive) == 0) {
        Escrever(responder,
                 {Status::Ok,
                  "text/html",
                  Cp1252::Codificar(GeradorPaginaWeb::PaginaOcupada(m_configuracao.versao)),
                  {}},
                 head, r.fecharConexao);
        return nullptr;
    }
    const CaminhoWeb::TResultado alvo =
        CaminhoWeb::Resolver(m_configuracao.pastaWeb, r.caminho, m_configuracao.documentoPadrao);
    // NaoEncontrado leaves the switch and falls to the 404 below.
    switch (alvo.situacao) {
        case CaminhoWeb::Situacao::Arquivo:
            return EnviarArquivo(r, alvo.arquivo);
        case CaminhoWeb::Situacao::Invalido:
            Escrever(responder, Erro(Status::BadRequest), head, r.fecharConexao);
            return nullptr;
        case CaminhoWeb::Situacao::Proibido:
            Escrever(responder, Erro(Status::Forbidden), head, r.fecharConexao);
            return nullptr;
        case CaminhoWeb::Situacao::NaoEncontrado:
            break;
    }
    Escrever(responder, Erro(Status::NotFound), head, r.fecharConexao);
    return nullptr;
}

// The machine-readable state, from the last published cycle (never from the page file).
bool TServidorWeb::EnviarMetricas(TRequisicaoWeb& r) {
    // Without a panel the two metrics paths are treated like any other file path.
    if (!m_metricas) {
        return false;
    }
    // Exact, case-sensitive comparison, unlike the index.html check.
    const bool prometheus = r.caminho == QLatin1String(MetricasWeb::kCaminhoMetricas);
    if (!prometheus && r.caminho != QLatin1String(MetricasWeb::kCaminhoLeituras)) {
        return false;
    }
    const TMetricas metricas = m_metricas->Copiar();
    const TResposta resposta =
        prometheus ? TResposta{Status::Ok,
                               "text/plain; version=0.0.4; charset=utf-8",
                               MetricasWeb::TextoPrometheus(metricas),
                               {}}
                   : TResposta{Status::Ok, "application/json", MetricasWeb::Json(metricas), {}};
    // The length is passed explicitly so a HEAD gets the length of the body it omits.
    Escrever(*r.responder, resposta, r.metodo == Metodo::Head, r.fecharConexao, resposta.corpo.size());
    return true;
}

QObject* TServidorWeb::EnviarArquivo(TRequisicaoWeb& r, const QString& arquivo) {
    QHttpServerResponder& responder = *r.responder;
    const bool head = r.metodo == Metodo::Head;
    const QByteArray tipo = CaminhoWeb::TipoConteudo(arquivo);
    // Deleted on every path below except streaming, where the responder takes it over.
    auto* fonte = new QFile(arquivo);
    if (!fonte->open(QIODevice::ReadOnly)) {
        delete fonte;
        Escrever(responder, Erro(Status::NotFound), head, r.fecharConexao);
        return nullptr;
    }
    // A HEAD never reads the file, whatever its size: for a 3 MiB file it gets Content-Length
    // 3145728 and no body, while a GET of the same file is streamed.
    if (head || fonte->size() <= kMaximoEmMemoria) {
        const qint64 tamanho = head ? fonte->size() : -1;
        Escrever(responder, {Status::Ok, tipo, head ? QByteArray() : fonte->readAll(), {}}, head,
                 r.fecharConexao, tamanho);
        delete fonte;
        return nullptr;
    }
    // The responder streams the file and deletes it when done or when the client leaves.
    if (r.fecharConexao) {
        // The streamed answer carries Connection: close only when the client asked for it.
        responder.write(fonte, {{"Content-Type", tipo}, {"Server", kServidor}, {"Connection", "close"}});
    } else {
        responder.write(fonte, {{"Content-Type", tipo}, {"Server", kServidor}});
    }
    return fonte;
}

/*
 * Writes the status page and keeps the HTTP server that publishes it. The page text comes from
 * GeradorPaginaWeb::Linhas, is encoded by Cp1252 and saved through QSaveFile while
 * tboBloquearLerPaginaWeb, the flag shared with the server, is set. Start and stop calls run at
 * once on the object's thread or are queued to it. IniciarNaThread turns the parameters into a
 * TConfiguracaoWeb and adds TLS through CarregarTls when asked, then reconfigures the running
 * server or replaces it once a new one listens. HttpServer1 is the only server state, and the
 * counters answer 0 without it.
 */
#include "FDMPaginaWeb.h"

#include <stdexcept>

#include <QDir>
#include <QMetaEnum>
#include <QSaveFile>
#include <QThread>

#include "ConfiguracaoTlsWeb.h"
#include "Cp1252.h"
#include "GeradorPaginaWeb.h"
#include "ManipuladorExcecao.h"
#include "ServidorWeb.h"
#include "UntConfigIni.h"
#include "UntConst.h"
#include "UntControleVersao.h"

namespace {

// Sets the page lock for its lifetime.
class TTravaPagina {
  public:
    // The destructor clears the flag on every exit, including the exception Falhar throws, so a
    // failed write never leaves the server locked out of the page.
    explicit TTravaPagina(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~TTravaPagina() { m_flag = false; }
    TTravaPagina(const TTravaPagina&) = delete;
    TTravaPagina& operator=(const TTravaPagina&) = delete;

  private:
    std::atomic<bool>& m_flag;
};

[[noreturn]] void Falhar(const QString& texto) {
    throw std::runtime_error(texto.toStdString());
}

// User, password and realm are copied only with authentication on; otherwise they keep
// TConfiguracaoWeb's defaults. TLS is not set here: CarregarTls adds it afterwards.
TConfiguracaoWeb Configuracao(const TParametrosServico& p) {
    TConfiguracaoWeb c;
    c.pastaWeb = p.tstPastaWeb;
    c.documentoPadrao = QLatin1String(TFDMPagWeb::kDocumentoPadrao);
    c.versao = UntControleVersao::RetornaVersao();
    c.autenticar = p.tboAutServidorWWW;
    c.autenticarHttp = p.tboAutServidorWWWHttp;
    if (c.autenticar) {
        c.usuario = p.tstUsuarioWWW;
        c.senha = p.tstSenhaWWW;
        c.realm = QStringLiteral("Arvalis v") + c.versao;
    }
    return c;
}

QString NomeErro(QAbstractSocket::SocketError erro) {
    // The enumerator's name comes from Qt's meta-object data, e.g. AddressInUseError gives
    // "AddressInUseError"; a value with no key gets the fallback text.
    const char* nome = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(erro);
    return nome ? QLatin1String(nome) : QStringLiteral("UnknownSocketError");
}

}  // namespace

TFDMPagWeb::TFDMPagWeb(TConfigIni& log, QObject* parent) : QObject(parent), m_log(log) {}

TFDMPagWeb::~TFDMPagWeb() = default;

void TFDMPagWeb::GerarLayoutHtmlUmidade(const TEstadoPagina& estado, const QString& pastaWeb) {
    // An empty table returns before the lock is taken and the file opened, so the previous page
    // stays.
    if (estado.TeTemperatura.isEmpty()) {
        return;
    }
    // The whole content is built before the lock, so a generation error throws with the old page
    // untouched and the server never blocked.
    const QByteArray conteudo = Cp1252::Codificar(
        GeradorPaginaWeb::Linhas(estado).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const QString caminho = QDir(pastaWeb).filePath(QLatin1String(UntConst::kPaginaWeb));
    TTravaPagina trava(tboBloquearLerPaginaWeb);
    // Written beside the page and renamed over it, so the old page stays whole until the new one is.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        Falhar("Não foi possível criar " + caminho + ": " + arquivo.errorString());
    }
    // A short write or a failed commit throws; QSaveFile then drops its temporary file, leaving
    // the old page.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        Falhar("Não foi possível gravar " + caminho + ": " + arquivo.errorString());
    }
}

bool TFDMPagWeb::NaThreadPropria() const {
    return QThread::currentThread() == thread();
}

void TFDMPagWeb::StartWebServer(const TParametrosServico& parametros) {
    // On the object's own thread the start runs at once and its exceptions reach the caller. From
    // another thread the parameters are copied into a queued lambda, and
    // ManipuladorExcecao::Proteger takes any exception because no caller waits for it.
    if (NaThreadPropria()) {
        IniciarNaThread(parametros);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, parametros] { ManipuladorExcecao::Proteger([&] { IniciarNaThread(parametros); }); },
        Qt::QueuedConnection);
}

void TFDMPagWeb::StopWebServer() {
    if (NaThreadPropria()) {
        PararNaThread();
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { ManipuladorExcecao::Proteger([&] { PararNaThread(); }); }, Qt::QueuedConnection);
}

void TFDMPagWeb::IniciarNaThread(const TParametrosServico& parametros) {
    TConfiguracaoWeb configuracao = Configuracao(parametros);
    const QString porta = QString::number(parametros.tinPortaWeb);
    m_log.GravarLog("Diretorio Default para Doc WebServer:" + configuracao.pastaWeb);
    m_log.GravarLog("Nome do Default Doc WebServer:" + configuracao.documentoPadrao);
    m_log.GravarLog("Porta WebServer:" + porta);
    if (parametros.tboServidorWWWTls && !CarregarTls(parametros, configuracao)) {
        return;
    }
    // Port 0 is valid and, with a server running, keeps that server on its current port. Example:
    // running on 8080, a new 8080 reconfigures in place with connections kept; 8081 builds a
    // second server; -1 opens nothing, logs "Porta inválida" and leaves the running server with
    // the new settings.
    const bool portaValida = parametros.tinPortaWeb >= 0 && parametros.tinPortaWeb <= 65535;
    const auto numero = static_cast<quint16>(portaValida ? parametros.tinPortaWeb : 0);
    if (HttpServer1 && portaValida && (numero == 0 || HttpServer1->Porta() == numero)) {
        HttpServer1->Configurar(configuracao);
        m_log.GravarLog("Servidor Web iniciado na Porta " + porta);
        return;
    }
    // Another port: it is opened first; the old listener and its connections go only once it is open.
    auto servidor = std::make_unique<TServidorWeb>(configuracao, m_limites, tboBloquearLerPaginaWeb, m_log);
    // Every server started gets the same metrics panel, a member of this object, so its state
    // outlives port changes.
    servidor->DefinirMetricas(&m_painelMetricas);
    QAbstractSocket::SocketError erro = QAbstractSocket::UnknownSocketError;
    QString mensagem = QStringLiteral("Porta inválida");
    if (portaValida && servidor->Escutar(numero, &erro, &mensagem)) {
        HttpServer1 = std::move(servidor);
        m_log.GravarLog("Servidor Web iniciado na Porta " + porta);
        return;
    }
    m_log.GravarLog(QStringLiteral("**** Unable to start server ****"));
    if (erro == QAbstractSocket::AddressInUseError) {
        m_log.GravarLog("**** Port " + porta + " already used by another application ****");
    } else {
        m_log.GravarLog("**** " + NomeErro(erro) + ": " + mensagem + " ****");
    }
    if (HttpServer1) {
        // The running server stays on its port, with the new folder and credentials.
        HttpServer1->Configurar(configuracao);
        m_log.GravarLog("Servidor Web mantido na Porta " + QString::number(HttpServer1->Porta()));
    }
}

// HTTPS asked for: the certificate and key go into "configuracao". When they cannot be used the page is
// never served over plain HTTP instead: a running HTTPS server keeps its previous certificate (with the
// new settings), a running plain one stops. False when nothing more is to be done.
bool TFDMPagWeb::CarregarTls(const TParametrosServico& parametros, TConfiguracaoWeb& configuracao) {
    const ConfiguracaoTlsWeb::TResultado tls = ConfiguracaoTlsWeb::Carregar(
        parametros.tstCertificadoWWW, parametros.tstChaveWWW, QDateTime::currentDateTime());
    for (const QString& aviso : tls.avisos) {
        m_log.GravarLog("Servidor Web HTTPS: " + aviso);
    }
    if (tls.ssl) {
        configuracao.tls = tls.ssl;
        m_log.GravarLog("Servidor Web HTTPS (TLS 1.2 ou mais novo), certificado " + tls.descricao);
        return true;
    }
    m_log.GravarLog(QStringLiteral("**** Unable to start server ****"));
    m_log.GravarLog("**** HTTPS: " + tls.erro + " ****");
    // The fallback keeps the old certificate only when the running server already has one.
    if (HttpServer1 && HttpServer1->Tls()) {
        configuracao.tls = HttpServer1->Tls();
        HttpServer1->Configurar(configuracao);
        m_log.GravarLog("Servidor Web mantido na Porta " + QString::number(HttpServer1->Porta()) +
                        " com o certificado anterior");
    } else if (HttpServer1) {
        // A plain HTTP server is stopped rather than left serving the page unencrypted.
        PararNaThread();
    }
    return false;
}

void TFDMPagWeb::PararNaThread() {
    // Destroying the server closes its listener and connections; the log line is written even when
    // none was running.
    HttpServer1.reset();
    m_log.GravarLog(QStringLiteral("Parando Servidor WWW"));
}

quint16 TFDMPagWeb::PortaWebServer() const {
    return HttpServer1 ? HttpServer1->Porta() : 0;
}

int TFDMPagWeb::FCountRequests() const {
    return HttpServer1 ? HttpServer1->FCountRequests() : 0;
}

int TFDMPagWeb::RequisicoesEmEspera() const {
    return HttpServer1 ? HttpServer1->RequisicoesEmEspera() : 0;
}

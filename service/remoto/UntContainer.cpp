/*
 * Builds the shared context of the remote interface and runs the TCP server on its own listener
 * thread. The constructor fills m_contexto before anything reads it, then starts m_thread with
 * m_ancora living there. Only then does it set the TLS configuration and the fingerprint and call
 * Escutar; a failure at that stage is logged and leaves the container not listening. Every call to
 * the listener thread blocks the caller until it has run there.
 */
#include "UntContainer.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QThread>

#include "AcordoChave.h"
#include "CertificadoServico.h"
#include "ServidorTcpRemoto.h"
#include "UntConfigIni.h"

namespace {

QSslConfiguration ConfiguracaoTls(const TCertificadoServico& certificado) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients prove themselves with the access key
    ssl.setLocalCertificate(QSslCertificate(certificado.CertificadoPem(), QSsl::Pem));
    ssl.setPrivateKey(QSslKey(certificado.ChavePrivadaPem(), QSsl::Rsa, QSsl::Pem));
    return ssl;
}

}  // namespace

TServerContainer::TServerContainer(TConfigIni& log, TConfiguracaoRemota configuracao) {
    m_resumo = std::make_unique<TLogResumido>(log, configuracao.resumoLog);
    m_tentativas = std::make_unique<TTentativasChave>(configuracao.atrasoChaveErrada);
    m_contexto.vinculo = &m_vinculo;
    m_contexto.log = &log;
    m_contexto.resumo = m_resumo.get();
    m_contexto.tentativas = m_tentativas.get();
    m_contexto.configuracao = std::move(configuracao);
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("remoto-escuta"));
    m_ancora = std::make_unique<QObject>();
    // m_ancora gives the listener thread a target for queued calls; it is moved before start(), so
    // Escutar's lambda runs on that thread.
    m_ancora->moveToThread(m_thread.get());
    m_thread->start();
    try {
        const TCertificadoServico& certificado = TCertificadoServico::DoProcesso();
        // TLS settings and the fingerprint are set before Escutar, so every connection sees them.
        m_contexto.ssl = ConfiguracaoTls(certificado);
        m_contexto.impressao = AcordoChave::Impressao(certificado.CertificadoDer());
        Escutar();
    } catch (const std::exception& e) {
        log.GravarLog(QStringLiteral("Interface remota: não foi possível iniciar: ") +
                      QString::fromUtf8(e.what()));
    }
}

void TServerContainer::Escutar() {
    // The server is made, used and destroyed on the listener thread.
    QMetaObject::invokeMethod(
        m_ancora.get(),
        [this] {
            m_servidor = new TServidorTcpRemoto(m_contexto);
            const TConfiguracaoRemota& cfg = m_contexto.configuracao;
            m_escutando = m_servidor->listen(cfg.endereco, cfg.porta);
            // serverPort gives the port actually bound, which differs from cfg.porta when that is
            // 0.
            m_porta = m_servidor->serverPort();
            if (!m_escutando) {
                m_contexto.log->GravarLog(
                    QStringLiteral("Interface remota: não foi possível escutar na porta %1: %2")
                        .arg(cfg.porta)
                        .arg(m_servidor->errorString()));
            }
        },
        Qt::BlockingQueuedConnection);
}

void TServerContainer::Encerrar() {
    // m_servidor is set and cleared only through blocking calls, so it is settled whenever this
    // check runs.
    if (m_servidor) {
        QMetaObject::invokeMethod(
            m_ancora.get(),
            [this] {
                // The server's destructor runs its Encerrar, which closes every connection and
                // joins its thread, on the thread the server lives on.
                delete m_servidor;
                m_servidor = nullptr;
            },
            Qt::BlockingQueuedConnection);
    }
}

TServerContainer::~TServerContainer() {
    Encerrar();
    m_thread->quit();
    m_thread->wait();
    // Reset only after wait(), so the object is never destroyed while its thread can still deliver
    // events to it.
    m_ancora.reset();  // its thread has ended
}

int TServerContainer::ConexoesAtivas() const {
    // Ativas reads an atomic, so the count can be taken from any thread.
    return m_servidor ? m_servidor->Ativas() : 0;
}

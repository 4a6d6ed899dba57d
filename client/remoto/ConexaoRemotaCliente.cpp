/*
 * Opens a TLS connection to the remote service and checks its greeting; when a key is set, both
 * sides prove they know it, bound to this connection's certificate fingerprint. Conectar sets up
 * the socket and calls Apresentar, which may call Autenticar. Autenticar and every later request
 * go through Chamar, which writes one call and reads lines through LerLinha until its own answer
 * arrives. Failures that leave the connection unusable go through Falhar, which closes the socket
 * before throwing TErroRemoto, so a new Conectar is needed afterwards.
 */
#include "ConexaoRemotaCliente.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QSslSocket>

#include "AcordoChave.h"
#include "ArquivoIni.h"
#include "ErroRemoto.h"
#include "QuadroRpc.h"
#include "UntConst.h"

namespace P = ProtocoloRemoto;

// A missing host, or a port that is not a number or lies outside 1 to 65535, keeps the defaults;
// the key is always taken as read, so an absent key leaves it empty.
TParametrosConexao TParametrosConexao::LerArquivoIni(const QString& pastaPrograma) {
    TParametrosConexao p;
    const TArquivoIni ini(pastaPrograma + QLatin1String(UntConst::kArquivoIniPainel));
    const QString secao = QLatin1String(UntConst::kSecaoIni);
    const QString host = ini.Ler(secao, QStringLiteral("IPSERVIDORAPPL")).trimmed();
    if (!host.isEmpty()) {
        p.host = host;
    }
    bool ok = false;
    const int porta = ini.Ler(secao, QLatin1String(P::kChavePorta)).trimmed().toInt(&ok);
    if (ok && porta >= 1 && porta <= 65535) {
        p.porta = static_cast<quint16>(porta);
    }
    p.chave = ini.Ler(secao, QLatin1String(P::kChaveAcesso)).trimmed();
    return p;
}

TConexaoRemotaCliente::TConexaoRemotaCliente(TParametrosConexao parametros)
    : m_parametros(std::move(parametros)) {}

TConexaoRemotaCliente::~TConexaoRemotaCliente() {
    Desconectar();
}

bool TConexaoRemotaCliente::Conectado() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_socket->isEncrypted();
}

void TConexaoRemotaCliente::Desconectar() {
    if (!m_socket) {
        return;
    }
    m_socket->disconnectFromHost();
    // Waits up to one second for the disconnect before the socket is destroyed.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->waitForDisconnected(1000);
    }
    m_socket.reset();
}

// Closing first means the exception never leaves behind a connection that Conectado would still
// report as open.
void TConexaoRemotaCliente::Falhar(const QString& mensagem, int codigo) {
    Desconectar();
    throw TErroRemoto(mensagem, codigo);
}

void TConexaoRemotaCliente::Conectar() {
    // Any earlier socket is closed so a reconnect starts from scratch, and the reader is replaced,
    // which drops bytes buffered from the old connection.
    Desconectar();
    // Until the service has shown who it is its lines are short; then its answers may be large.
    m_leitor = TLeitorLinhas(P::kTamanhoMaximoLinhaAntesAutenticacao);
    m_socket = std::make_unique<QSslSocket>();
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    // The service's certificate is made fresh by each service process; it is bound to the access key
    // by the proofs below instead of by a certificate authority.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_socket->setSslConfiguration(ssl);
    m_socket->connectToHostEncrypted(m_parametros.host, m_parametros.porta);
    // One wait: a connect cut into slices would be abandoned by the socket at the first slice's end.
    if (!m_socket->waitForEncrypted(m_parametros.tempoConexaoMs)) {
        Falhar(QStringLiteral("não foi possível conectar a %1:%2: %3")
                   .arg(m_parametros.host)
                   .arg(m_parametros.porta)
                   .arg(m_socket->errorString()));
    }
    // The fingerprint of the certificate actually presented is what ties the key proofs to this
    // TLS session.
    m_impressao = AcordoChave::Impressao(m_socket->peerCertificate().toDer());
    Apresentar();
}

void TConexaoRemotaCliente::Apresentar() {
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(LerLinha(m_parametros.tempoConexaoMs));
    // A refusal sent as an error is reported with the service's own message and code, before the
    // greeting's shape is checked.
    if (d.ok && d.mensagem.tipo == TMensagemRpc::Tipo::Erro) {
        Falhar("o serviço recusou a conexão: " + d.mensagem.mensagemErro, d.mensagem.codigoErro);
    }
    const QJsonObject ola = d.mensagem.params.toObject();
    const auto desafio =
        AcordoChave::DecodificarBase64(ola.value(QLatin1String("desafio")), AcordoChave::kTamanhoDesafio);
    if (!d.ok || d.mensagem.tipo != TMensagemRpc::Tipo::Notificacao ||
        d.mensagem.metodo != QLatin1String(P::kMetodoOla) || !ola.value(QLatin1String("chave")).isBool() ||
        !desafio) {
        Falhar(QStringLiteral("o serviço não se apresentou como esperado"));
    }
    m_versaoServico = ola.value(QLatin1String("versao")).toString();
    const bool servicoComChave = ola.value(QLatin1String("chave")).toBool();
    // The key configured here and the key the service requires must agree; a mismatch either way
    // refuses the connection.
    if (servicoComChave && m_parametros.chave.isEmpty()) {
        Falhar(QStringLiteral("o serviço exige a chave de acesso (CHAVEACESSO)"), P::kErroNaoAutenticado);
    }
    if (!servicoComChave && !m_parametros.chave.isEmpty()) {
        // Whoever answers cannot prove the key: it may not be our service.
        Falhar(QStringLiteral("o serviço não tem chave de acesso configurada; conexão recusada"),
               P::kErroNaoAutenticado);
    }
    if (servicoComChave) {
        Autenticar(*desafio);
    }
    // Only after the greeting, and after the proofs when there are any, may the service send lines
    // up to the larger answer limit.
    m_leitor.DefinirLimite(P::kTamanhoMaximoRespostaCliente);
}

void TConexaoRemotaCliente::Autenticar(const QByteArray& desafioServico) {
    // A fresh challenge of ours goes along with our proof over the service's challenge, so the
    // service must prove the key over bytes it has not seen before.
    const QByteArray desafio = AcordoChave::NovoDesafio();
    const QJsonObject params{
        {QStringLiteral("prova"),
         QString::fromLatin1(
             AcordoChave::ProvaCliente(m_parametros.chave, desafioServico, m_impressao).toBase64())},
        {QStringLiteral("desafio"), QString::fromLatin1(desafio.toBase64())}};
    const QJsonValue resultado =
        Chamar(QLatin1String(P::kMetodoAutenticar), params, m_parametros.tempoConexaoMs);
    // The service's proof must decode to exactly 32 bytes and match the one computed locally over
    // our challenge and the same fingerprint.
    const auto prova = AcordoChave::DecodificarBase64(resultado.toObject().value(QLatin1String("prova")), 32);
    if (!prova || !AcordoChave::ProvasIguais(
                      *prova, AcordoChave::ProvaServico(m_parametros.chave, desafio, m_impressao))) {
        Falhar(QStringLiteral("o serviço não provou conhecer a chave de acesso"), P::kErroNaoAutenticado);
    }
}

QJsonValue TConexaoRemotaCliente::Chamar(const QString& metodo, const QJsonValue& params, int tempoLimiteMs) {
    if (!Conectado()) {
        throw TErroRemoto(QStringLiteral("não conectado ao serviço"));
    }
    // A negative limit means the configured call time; the deadline covers every line read until
    // the answer arrives.
    const int limite = tempoLimiteMs < 0 ? m_parametros.tempoChamadaMs : tempoLimiteMs;
    const QDeadlineTimer prazo(limite);
    // Authentication always uses id 0, and other calls take increasing ids, so an answer to an
    // earlier abandoned call is not taken for this one.
    const qint64 id = metodo == QLatin1String(P::kMetodoAutenticar) ? 0 : m_proximoId++;
    m_ultimoMotivo.clear();
    m_socket->write(QuadroRpc::Chamada(id, metodo, params));
    for (;;) {
        const TDecodificacaoRpc d = QuadroRpc::Decodificar(LerLinha(static_cast<int>(prazo.remainingTime())));
        if (!d.ok) {
            Falhar("resposta inválida do serviço: " + d.motivo);
        }
        const TMensagemRpc& m = d.mensagem;
        const bool minha = m.id.isDouble() && static_cast<qint64>(m.id.toDouble()) == id;
        // An error with a null id is not tied to a call; it and a not-authenticated error close
        // the connection, while other errors for this call leave it open.
        if (m.tipo == TMensagemRpc::Tipo::Erro && (minha || m.id.isNull())) {
            if (m.codigoErro == P::kErroNaoAutenticado || m.id.isNull()) {
                Falhar(m.mensagemErro, m.codigoErro);
            }
            throw TErroRemoto(m.mensagemErro, m.codigoErro);
        }
        if (m.tipo == TMensagemRpc::Tipo::Resposta && minha) {
            m_ultimoMotivo = m.motivo;
            return m.resultado;
        }
        // Anything else (a notification, a late answer) is skipped.
    }
}

QByteArray TConexaoRemotaCliente::LerLinha(int tempoLimiteMs) {
    const QDeadlineTimer prazo(std::max(tempoLimiteMs, 0));
    QByteArray linha;
    for (;;) {
        m_leitor.Acrescentar(m_socket->readAll());
        const TLeitorLinhas::Estado estado = m_leitor.Proxima(&linha);
        if (estado == TLeitorLinhas::Estado::Linha) {
            return linha;
        }
        if (estado == TLeitorLinhas::Estado::LongaDemais) {
            Falhar(QStringLiteral("resposta do serviço maior que %1 bytes").arg(m_leitor.Limite()));
        }
        // A socket that is no longer connected and has nothing left to read cannot deliver a line.
        if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0) {
            Falhar(QStringLiteral("conexão encerrada pelo serviço"));
        }
        if (prazo.hasExpired()) {
            Falhar(QStringLiteral("tempo esgotado esperando a resposta do serviço"));
        }
        if (Interrompida()) {
            Falhar(QStringLiteral("chamada interrompida"));
        }
        // In slices, so that an interruption is seen while a long call (a clock update) is waited for.
        if (!m_socket->waitForReadyRead(
                static_cast<int>(std::clamp<qint64>(prazo.remainingTime(), 1, 200))) &&
            m_socket->bytesAvailable() == 0 && m_socket->state() == QAbstractSocket::ConnectedState &&
            prazo.hasExpired()) {
            // Reached only when a wait timed out with nothing buffered, the socket still connected
            // and the deadline gone; each wait lasts between 1 and 200 ms of the time left.
            Falhar(QStringLiteral("tempo esgotado esperando a resposta do serviço"));
        }
    }
}

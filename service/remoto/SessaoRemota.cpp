/*
 * Runs the protocol of one connection over lines of JSON-RPC, without touching the socket. Abrir
 * sends the greeting with a fresh challenge, or refuses a peer that is not loopback when no key is
 * configured. Receber takes each incoming line and lets only Autenticar through until the session
 * is authenticated; after that it hands calls to the dispatcher, and Responder frames the answers.
 * Once Recusar, LinhaLongaDemais or a non-JSON line sets m_encerrada, every later line yields an
 * empty TSaidaSessao. Each reply's fechar tells the connection whether to close after sending it.
 */
#include "SessaoRemota.h"

#include <QJsonObject>

#include "AcordoChave.h"
#include "DespachanteMetodos.h"
#include "LogResumido.h"
#include "ProtocoloRemoto.h"
#include "QuadroRpc.h"
#include "TentativasChave.h"
#include "UntConfigIni.h"

namespace P = ProtocoloRemoto;

namespace {

// The refusal text the client shows; the constant is UTF-8.
QString NaoAutenticado() {
    return QString::fromUtf8(P::kTextoNaoAutenticado);
}

}  // namespace

TSessaoRemota::TSessaoRemota(TParametrosSessao parametros, TDespachanteMetodos& despachante, TConfigIni& log)
    : m_parametros(std::move(parametros)), m_despachante(despachante), m_log(log) {}

QString TSessaoRemota::Endereco() const {
    return m_parametros.endereco.toString();
}

// noexcept, so the refusal and error paths can log without a failing log costing them their reply.
void TSessaoRemota::Log(const QString& linha) noexcept {
    try {
        m_log.GravarLog(linha);
    } catch (...) {
        // The log itself failed: there is nowhere left to report it, and the caller must go on.
    }
}

TSaidaSessao TSessaoRemota::Abrir() {
    // A new challenge for each session. Autenticar checks the client's proof against it, so Abrir
    // must run before any Receber.
    m_desafio = AcordoChave::NovoDesafio();
    const bool comChave = !m_parametros.chave.isEmpty();
    if (!comChave) {
        // Without a key only loopback peers are served, and they count as authenticated from the
        // start.
        if (!AcordoChave::EhLoopback(m_parametros.endereco)) {
            return Recusar(
                QJsonValue::Null, P::kErroNaoAutenticado, NaoAutenticado(),
                QStringLiteral("sem chave de acesso configurada só clientes locais são atendidos"));
        }
        m_autenticado = true;
    }
    // The greeting tells the client whether a key is expected and carries the challenge; fechar is
    // false, so the connection stays open.
    return {QuadroRpc::Notificacao(QLatin1String(P::kMetodoOla),
                                   AcordoChave::ParametrosOla(m_parametros.versao, comChave, m_desafio)),
            false};
}

qsizetype TSessaoRemota::LimiteLinha() const {
    // Short lines only until the key is proved, which bounds what a peer that has not
    // authenticated can make the service buffer.
    return m_autenticado ? P::kTamanhoMaximoLinha : P::kTamanhoMaximoLinhaAntesAutenticacao;
}

TSaidaSessao TSessaoRemota::Recusar(const QJsonValue& id, int codigo, const QString& mensagem,
                                    const QString& motivo, const QString& tipo) {
    const QString linha = "Conexão remota recusada de " + Endereco() + ": " + motivo;
    if (m_parametros.resumo) {
        // tipo lets refusals that differ only in a number, such as the wait in ms, share one
        // summary group.
        const QString qual = tipo.isEmpty() ? motivo : tipo;
        m_parametros.resumo->Gravar("recusa " + Endereco() + ' ' + qual, linha,
                                    "Conexão remota recusada de " + Endereco() +
                                        ": mais %1 recusa(s) no último minuto (" + qual + ")");
    } else {
        Log(linha);
    }
    // Every refusal ends the session: the error is sent and fechar asks for the connection to
    // close.
    m_encerrada = true;
    return {QuadroRpc::Erro(id, codigo, mensagem), true};
}

TSaidaSessao TSessaoRemota::ErroProtocolo(const QJsonValue& id, int codigo, const QString& mensagem) {
    Log("Interface remota " + Endereco() + ": " + mensagem);
    // A protocol error is answered but leaves the connection open.
    return {QuadroRpc::Erro(id, codigo, mensagem), false};
}

TSaidaSessao TSessaoRemota::LinhaLongaDemais() {
    const QString motivo = m_autenticado ? QStringLiteral("linha maior que 16 MiB")
                                         : QStringLiteral("linha maior que 4 KiB antes da autenticação");
    Log("Interface remota " + Endereco() + ": " + motivo + QStringLiteral(", conexão encerrada"));
    // Unlike other protocol errors, an oversized line ends the session.
    m_encerrada = true;
    return {QuadroRpc::Erro(QJsonValue::Null, P::kErroParse, motivo), true};
}

// A result too long for one frame is never sent: the caller gets an error that says so.
TSaidaSessao TSessaoRemota::Responder(const TMensagemRpc& chamada, const TRespostaMetodo& r) {
    // A result the method already gives as text is framed as it is; otherwise the JSON result is
    // framed together with r.motivo.
    QByteArray resposta = r.resultadoTexto.isEmpty() ? QuadroRpc::Resposta(chamada.id, r.resultado, r.motivo)
                                                     : QuadroRpc::RespostaTexto(chamada.id, r.resultadoTexto);
    // The trailing newline is not counted: a 1000-byte result plus its newline passes a limit of
    // 1000.
    const qsizetype tamanho = resposta.size() - 1;  // without "\n"
    if (tamanho <= m_parametros.tamanhoMaximoResultado) {
        return {std::move(resposta), false};
    }
    // The oversized frame is released before the error is built.
    resposta.clear();
    const QString texto =
        QStringLiteral("resultado de %1 com %2 bytes excede o limite de %3 bytes; não enviado")
            .arg(chamada.metodo.left(200))
            .arg(tamanho)
            .arg(m_parametros.tamanhoMaximoResultado);
    Log("Interface remota " + Endereco() + ": " + texto);
    return {QuadroRpc::Erro(chamada.id, P::kErroResultadoGrande, texto), false};
}

TSaidaSessao TSessaoRemota::Receber(const QByteArray& linha) {
    if (m_encerrada) {
        return {};
    }
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(linha);
    // Only a line that is not JSON at all closes the connection; other decoding failures are
    // answered below and, once authenticated, keep it open.
    if (!d.ok && d.codigoErro == P::kErroParse) {
        TSaidaSessao s = ErroProtocolo(QJsonValue::Null, P::kErroParse, "linha que não é JSON: " + d.motivo);
        m_encerrada = true;
        s.fechar = true;
        return s;
    }
    const bool chamada = d.ok && d.mensagem.tipo == TMensagemRpc::Tipo::Chamada;
    // Autenticar is recognised only when a key is configured; otherwise it goes through like any
    // other call.
    if (chamada && d.mensagem.metodo == QLatin1String(P::kMetodoAutenticar) &&
        !m_parametros.chave.isEmpty()) {
        return Autenticar(d.mensagem);
    }
    // Before authentication everything except Autenticar, including malformed messages and
    // notifications, is refused and ends the session.
    if (!m_autenticado) {
        return Recusar(d.id, P::kErroNaoAutenticado, NaoAutenticado(),
                       QStringLiteral("chamada antes da autenticação"));
    }
    if (!d.ok) {
        return ErroProtocolo(d.id, d.codigoErro, d.motivo);
    }
    // Messages that are not calls with an id are not executed; they get an error with a null id.
    if (!chamada) {
        return ErroProtocolo(QJsonValue::Null, P::kErroRequisicaoInvalida,
                             QStringLiteral("esperava uma chamada com id"));
    }
    // The dispatcher runs the method on this connection's thread, and its result is returned here.
    const TRespostaMetodo r = m_despachante.Executar(d.mensagem.metodo, d.mensagem.params);
    if (!r.ok) {
        return ErroProtocolo(d.mensagem.id, r.codigoErro, r.mensagem);
    }
    return Responder(d.mensagem, r);
}

TSaidaSessao TSessaoRemota::Autenticar(const TMensagemRpc& chamada) {
    // A second Autenticar is answered with an error, without closing.
    if (m_autenticado) {
        return ErroProtocolo(chamada.id, P::kErroRequisicaoInvalida,
                             QStringLiteral("conexão já autenticada"));
    }
    const QJsonObject params = chamada.params.toObject();
    // Both fields are decoded with their expected sizes, 32 bytes and kTamanhoDesafio; if either
    // decode gives nothing, the session is refused.
    const auto prova = AcordoChave::DecodificarBase64(params.value(QLatin1String("prova")), 32);
    const auto desafioCliente =
        AcordoChave::DecodificarBase64(params.value(QLatin1String("desafio")), AcordoChave::kTamanhoDesafio);
    if (!prova || !desafioCliente) {
        return Recusar(chamada.id, P::kErroArgumentos, QStringLiteral("parâmetros de Autenticar inválidos"),
                       QStringLiteral("parâmetros de Autenticar inválidos"));
    }
    // One time point serves both the pause check and the recording of a wrong key.
    const auto agora = TTentativasChave::Relogio::now();
    if (m_parametros.tentativas) {
        // While the address is inside its pause, the proof is not checked at all, so even a right
        // key is refused.
        const auto espera = m_parametros.tentativas->Espera(Endereco(), agora);
        if (espera.count() > 0) {
            return Recusar(chamada.id, P::kErroNaoAutenticado, NaoAutenticado(),
                           QStringLiteral("tentativa adiada por %1 ms depois de uma chave de acesso errada")
                               .arg(espera.count()),
                           QStringLiteral("tentativa adiada depois de uma chave de acesso errada"));
        }
    }
    // Computed from the key, this session's challenge and the certificate fingerprint.
    const QByteArray esperada =
        AcordoChave::ProvaCliente(m_parametros.chave, m_desafio, m_parametros.impressao);
    if (!AcordoChave::ProvasIguais(*prova, esperada)) {
        if (m_parametros.tentativas) {
            // A wrong proof lengthens the address's pause before the session is refused.
            m_parametros.tentativas->Errou(Endereco(), agora);
        }
        return Recusar(chamada.id, P::kErroNaoAutenticado, NaoAutenticado(),
                       QStringLiteral("prova da chave de acesso inválida"));
    }
    // A right key clears the address's record.
    if (m_parametros.tentativas) {
        m_parametros.tentativas->Acertou(Endereco());
    }
    m_autenticado = true;
    // The service answers with its own proof over the client's challenge, so the client can check
    // that the service holds the key too.
    const QByteArray resposta =
        AcordoChave::ProvaServico(m_parametros.chave, *desafioCliente, m_parametros.impressao);
    return {QuadroRpc::Resposta(
                chamada.id, QJsonObject{{QStringLiteral("prova"), QString::fromLatin1(resposta.toBase64())}}),
            false};
}

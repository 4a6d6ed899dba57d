/*
 * Drives an SMTP conversation as a state machine with no socket of its own. Iniciar turns a
 * request into a queue of steps in m_passos, and ComecarPasso turns the front step into an action
 * such as connect, send a command or send the body. Replies are parsed by m_leitor in Recebido and
 * handed to TratarResposta, which either advances to the next step or finishes. Socket events come
 * back through Conectado, TlsEstabelecido and Falhou, and each advances only when the front step
 * is the one waiting for that event. A request ends with a Concluir action carrying 0 or an error
 * code, which clears m_ocupado and the steps so the next Iniciar can run.
 */
#include "DialogoSmtp.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "MensagemEmail.h"

namespace {

// True when the reply code is in the given hundred: 250 / 100 == 2, so Classe(r, 2) accepts any
// 2xx reply.
bool Classe(const TRespostaSmtp& r, int centena) {
    return r.codigo / 100 == centena;
}

}  // namespace

TDialogoSmtp::TAcoes TDialogoSmtp::Iniciar(TRequisicaoSmtp requisicao) {
    // A busy dialogue rejects the new request without touching the running one: the Concluir
    // action names the rejected request rather than m_requisicao, and m_ocupado stays true.
    if (m_ocupado) {
        m_ultimoErro = QStringLiteral("Another request is still running");
        return {TAcaoSmtp{TAcaoSmtp::Tipo::Concluir, {}, {}, requisicao, ErroSmtp::Estado}};
    }
    // State is taken over before the checks below, so that their Concluir reports this request and
    // clears m_ocupado again.
    m_requisicao = requisicao;
    m_ocupado = true;
    m_ultimoErro.clear();
    m_passos.clear();
    // Only Connect and Open open the connection themselves; every other request needs one already
    // open, and Connect or Open refuse a connection that is already there.
    const bool precisaConexao = requisicao != TRequisicaoSmtp::Connect && requisicao != TRequisicaoSmtp::Open;
    if (precisaConexao && !m_conectada) {
        return Concluir(ErroSmtp::Estado, QStringLiteral("Not connected"));
    }
    if (!precisaConexao && m_conectada) {
        return Concluir(ErroSmtp::Estado, QStringLiteral("Already connected"));
    }
    const bool comAuth = m_p.metodoAuth != TMetodoAuthSmtp::Nenhum;
    switch (requisicao) {
        case TRequisicaoSmtp::Connect:
            m_passos = {Passo::Conectar, Passo::Saudacao};
            break;
        case TRequisicaoSmtp::Open:
            // With authentication the greeting is answered with EHLO, because the AUTH mechanisms
            // are learnt only from the EHLO reply in LerCapacidades; without it HELO is used.
            m_passos = {Passo::Conectar, Passo::Saudacao, comAuth ? Passo::Ehlo : Passo::Helo};
            if (comAuth) {
                m_passos.push_back(Passo::Auth);
            }
            break;
        case TRequisicaoSmtp::Helo:
            m_passos = {Passo::Helo};
            break;
        case TRequisicaoSmtp::Ehlo:
            m_passos = {Passo::Ehlo};
            break;
        case TRequisicaoSmtp::Auth:
            m_passos = {Passo::Auth};
            break;
        case TRequisicaoSmtp::StartTls:
            m_passos = {Passo::StartTls};
            break;
        case TRequisicaoSmtp::MailFrom:
            m_passos = {Passo::MailFrom};
            break;
        case TRequisicaoSmtp::RcptTo:
            m_passos = {Passo::RcptTo};
            break;
        case TRequisicaoSmtp::Data:
            // DATA must first get 354, then the body is sent as its own step, and the 2xx reply to
            // the body ends the request.
            m_passos = {Passo::Data, Passo::Corpo};
            break;
        case TRequisicaoSmtp::Mail:
            // The whole envelope runs in one request; RcptTo repeats itself for each entry of
            // destinatarios through m_indiceDestinatario.
            m_passos = {Passo::MailFrom, Passo::RcptTo, Passo::Data, Passo::Corpo};
            break;
        case TRequisicaoSmtp::Quit:
            m_passos = {Passo::Quit};
            break;
        default:
            return Concluir(ErroSmtp::Estado, QStringLiteral("Request not supported"));
    }
    // Reset here so that RcptTo always starts at the first recipient.
    m_indiceDestinatario = 0;
    return ComecarPasso();
}

TDialogoSmtp::TAcoes TDialogoSmtp::Avancar() {
    // Drops the finished step and starts the next one; when the queue is empty, ComecarPasso
    // returns Concluir(0) and the request has succeeded.
    m_passos.pop_front();
    return ComecarPasso();
}

TDialogoSmtp::TAcoes TDialogoSmtp::EnviarComando(const QByteArray& comando, const QString& transcricao) {
    // Appends the CR LF line end; the transcript text is passed separately, so a secret on the
    // wire can be shown as kOculto.
    return {TAcaoSmtp{TAcaoSmtp::Tipo::Enviar, comando + "\r\n", transcricao, m_requisicao, 0}};
}

TDialogoSmtp::TAcoes TDialogoSmtp::ComecarPasso() {
    if (m_passos.empty()) {
        return Concluir(0);
    }
    switch (m_passos.front()) {
        case Passo::Conectar:
            // The socket side opens the connection; Conectado later moves past this step to wait
            // for the greeting.
            return {TAcaoSmtp{TAcaoSmtp::Tipo::Conectar, {}, {}, m_requisicao, 0}};
        case Passo::Helo: {
            const QString c = "HELO " + m_p.assinatura;
            return EnviarComando(c.toLatin1(), c);
        }
        case Passo::Ehlo: {
            const QString c = "EHLO " + m_p.assinatura;
            return EnviarComando(c.toLatin1(), c);
        }
        case Passo::Auth:
            return ComecarAuth();
        case Passo::StartTls:
            return EnviarComando("STARTTLS", QStringLiteral("STARTTLS"));
        case Passo::MailFrom: {
            // The sender is checked with EnderecoSeguro before any MAIL FROM is written; a
            // rejected address ends the request with ErroSmtp::Endereco.
            if (!MensagemEmail::EnderecoSeguro(m_p.remetente)) {
                return Concluir(ErroSmtp::Endereco, "Invalid sender address: " + m_p.remetente.simplified());
            }
            const QString c = "MAIL FROM:<" + m_p.remetente + '>';
            return EnviarComando(c.toLatin1(), c);
        }
        case Passo::RcptTo: {
            // An empty destinatarios list fails here, so DATA is never reached with no recipient.
            if (m_indiceDestinatario >= m_p.destinatarios.size()) {
                return Concluir(ErroSmtp::Endereco, QStringLiteral("No recipient"));
            }
            const QString destino = m_p.destinatarios[m_indiceDestinatario];
            if (destino.isEmpty() || !MensagemEmail::EnderecoSeguro(destino)) {
                return Concluir(ErroSmtp::Endereco, "Invalid recipient address: " + destino.simplified());
            }
            const QString c = "RCPT TO:<" + destino + '>';
            return EnviarComando(c.toLatin1(), c);
        }
        case Passo::Data:
            return EnviarComando("DATA", QStringLiteral("DATA"));
        case Passo::Corpo:
            // The body goes out as prepared by MensagemEmail::Transparencia, with an empty
            // transcript text, so the message is not logged as a command.
            return {TAcaoSmtp{
                TAcaoSmtp::Tipo::Enviar, MensagemEmail::Transparencia(m_p.mensagem), {}, m_requisicao, 0}};
        case Passo::Quit:
            return EnviarComando("QUIT", QStringLiteral("QUIT"));
        default:
            return {};  // waiting for the server (greeting, TLS, an AUTH continuation)
    }
}

// The order of preference is CRAM-MD5, then LOGIN, then PLAIN, matched against the upper-case
// names from the last EHLO reply; with none of them the result is Nenhum.
TMetodoAuthSmtp TDialogoSmtp::EscolherMetodo() const {
    if (m_metodosServidor.contains(QStringLiteral("CRAM-MD5"))) {
        return TMetodoAuthSmtp::CramMd5;
    }
    if (m_metodosServidor.contains(QStringLiteral("LOGIN"))) {
        return TMetodoAuthSmtp::Login;
    }
    if (m_metodosServidor.contains(QStringLiteral("PLAIN"))) {
        return TMetodoAuthSmtp::Plain;
    }
    return TMetodoAuthSmtp::Nenhum;
}

// m_metodoEmUso holds the method actually used: Automatico is replaced by one chosen from the
// server's list.
TDialogoSmtp::TAcoes TDialogoSmtp::ComecarAuth() {
    m_metodoEmUso = m_p.metodoAuth;
    if (m_metodoEmUso == TMetodoAuthSmtp::Nenhum) {
        // With no authentication configured, the Auth step is simply skipped.
        return Avancar();
    }
    if (m_metodoEmUso == TMetodoAuthSmtp::Automatico) {
        // The list is empty when no EHLO ran on this connection or TLS has since cleared it; in
        // that case this fails with ErroSmtp::Autenticacao.
        m_metodoEmUso = EscolherMetodo();
        if (m_metodoEmUso == TMetodoAuthSmtp::Nenhum) {
            return Concluir(ErroSmtp::Autenticacao,
                            QStringLiteral("The server offers no supported authentication method"));
        }
    }
    switch (m_metodoEmUso) {
        case TMetodoAuthSmtp::Login:
            // LOGIN keeps the front step as Auth, so the first 334 prompt is handled by the Auth
            // case of TratarResposta, which then sends the user name.
            return EnviarComando("AUTH LOGIN", QStringLiteral("AUTH LOGIN"));
        case TMetodoAuthSmtp::CramMd5:
            // The step becomes AuthCram, so the 334 challenge is answered with the HMAC digest.
            m_passos.front() = Passo::AuthCram;
            return EnviarComando("AUTH CRAM-MD5", QStringLiteral("AUTH CRAM-MD5"));
        // Any other method is sent as PLAIN. The initial response (NUL, user, NUL, password, in
        // base64) goes with the command, so the next reply is the final one and the step becomes
        // AuthFinal.
        default: {
            const QByteArray credencial =
                QByteArray(1, '\0') + m_p.usuario.toUtf8() + '\0' + m_p.senha.toUtf8();
            m_passos.front() = Passo::AuthFinal;
            return EnviarComando("AUTH PLAIN " + credencial.toBase64(),
                                 "AUTH PLAIN " + QLatin1String(kOculto));
        }
    }
}

TDialogoSmtp::TAcoes TDialogoSmtp::Recebido(const QByteArray& bytes) {
    // Bytes are appended to the reader's buffer, because one reply may arrive split across several
    // calls.
    m_leitor.Acrescentar(bytes);
    TAcoes acoes;
    // Keeps asking the reader until it has no events, so every reply completed by these bytes is
    // handled in this call.
    for (;;) {
        const auto eventos = m_leitor.Proximos();
        if (eventos.empty()) {
            return acoes;
        }
        for (const auto& ev : eventos) {
            using Tipo = TLeitorRespostaSmtp::TEvento::Tipo;
            if (ev.tipo == Tipo::Linha) {
                // Each raw line goes out as LinhaRecebida for the transcript, ahead of the action
                // the reply leads to.
                acoes.push_back(TAcaoSmtp{TAcaoSmtp::Tipo::LinhaRecebida, {}, ev.texto, m_requisicao, 0});
                continue;
            }
            TAcoes mais;
            // A parse error is always recorded, but it ends a request only when one is running.
            if (ev.tipo == Tipo::Erro) {
                m_ultimoErro = ev.texto;
                if (m_ocupado) {
                    mais = Concluir(ErroSmtp::Protocolo, ev.texto);
                }
            } else if (m_ocupado) {
                // A reply that arrives with no request running is dropped.
                mais = TratarResposta(ev.resposta);
            }
            acoes.insert(acoes.end(), mais.begin(), mais.end());
            if (!acoes.empty() && acoes.back().tipo == TAcaoSmtp::Tipo::Concluir) {
                return acoes;  // the rest waits for the next request
            }
        }
    }
}

TDialogoSmtp::TAcoes TDialogoSmtp::TratarResposta(const TRespostaSmtp& r) {
    // A reply that comes with no step pending is ignored.
    if (m_passos.empty()) {
        return {};
    }
    switch (m_passos.front()) {
        case Passo::Saudacao:
        case Passo::Helo:
        case Passo::MailFrom:
        case Passo::Corpo:
        case Passo::Quit:
        case Passo::AuthFinal:
            // These steps accept any 2xx reply; anything else ends the request with the server's
            // code and last line, so a 550 to MAIL FROM gives Concluir with 550.
            return Classe(r, 2) ? Avancar() : ConcluirComResposta(r);
        case Passo::Ehlo:
            if (!Classe(r, 2)) {
                return ConcluirComResposta(r);
            }
            // Capabilities are read only from a successful EHLO reply.
            LerCapacidades(r);
            return Avancar();
        case Passo::RcptTo:
            if (!Classe(r, 2)) {
                return ConcluirComResposta(r);
            }
            // With two recipients, the first 250 raises the index to 1 < 2, and ComecarPasso sends
            // RCPT TO for the second without leaving the step; the second 250 raises it to 2 and
            // the step ends.
            if (++m_indiceDestinatario < m_p.destinatarios.size()) {
                return ComecarPasso();
            }
            return Avancar();
        case Passo::Data:
            // DATA must be answered with exactly 354 (start mail input); any other code, a 250
            // included, ends the request.
            return r.codigo == 354 ? Avancar() : ConcluirComResposta(r);
        case Passo::StartTls:
            if (!Classe(r, 2)) {
                return ConcluirComResposta(r);
            }
            // The step now waits for TlsEstabelecido, and any reply before then falls into the
            // default case.
            m_passos.front() = Passo::EsperarTls;
            m_leitor.Descartar();  // nothing that came in the clear counts after the handshake
            return {TAcaoSmtp{TAcaoSmtp::Tipo::IniciarTls, {}, {}, m_requisicao, 0}};
        case Passo::Auth:
            // AUTH LOGIN expects a 334 prompt for the user name and then another for the password;
            // each answer is base64 and hidden in the transcript.
            if (r.codigo != 334) {
                return ConcluirComResposta(r);
            }
            m_passos.front() = Passo::AuthLoginUsuario;
            return EnviarComando(m_p.usuario.toUtf8().toBase64(), QLatin1String(kOculto));
        case Passo::AuthLoginUsuario:
            if (r.codigo != 334) {
                return ConcluirComResposta(r);
            }
            m_passos.front() = Passo::AuthFinal;
            return EnviarComando(m_p.senha.toUtf8().toBase64(), QLatin1String(kOculto));
        case Passo::AuthCram: {
            if (r.codigo != 334) {
                return ConcluirComResposta(r);
            }
            // The challenge is the text after the "334 " prefix, base64-decoded. The answer is
            // base64 of the user name, a space and the hex HMAC-MD5 of the challenge keyed with
            // the password.
            const QByteArray desafio = QByteArray::fromBase64(r.UltimaLinha().mid(4).trimmed().toLatin1());
            const QByteArray resumo =
                QMessageAuthenticationCode::hash(desafio, m_p.senha.toUtf8(), QCryptographicHash::Md5)
                    .toHex();
            m_passos.front() = Passo::AuthFinal;
            return EnviarComando((m_p.usuario.toUtf8() + ' ' + resumo).toBase64(), QLatin1String(kOculto));
        }
        default:
            // A reply during Conectar, EsperarTls or any other unhandled step ends the request;
            // the quoted line is cut to 80 characters.
            return Concluir(ErroSmtp::Protocolo, "Unexpected reply from server: " + r.UltimaLinha().left(80));
    }
}

void TDialogoSmtp::LerCapacidades(const TRespostaSmtp& r) {
    // Each EHLO reply replaces what the previous one announced.
    m_metodosServidor.clear();
    m_startTlsOferecido = false;
    for (qsizetype i = 1; i < r.linhas.size(); ++i) {
        const QString cap = r.linhas[i].mid(4).trimmed().toUpper();
        if (cap.startsWith(QLatin1String("AUTH ")) || cap.startsWith(QLatin1String("AUTH="))) {
            for (const QString& m : cap.mid(5).split(QChar(' '), Qt::SkipEmptyParts)) {
                if (!m_metodosServidor.contains(m)) {
                    m_metodosServidor << m;
                }
            }
        } else if (cap == QLatin1String("STARTTLS")) {
            m_startTlsOferecido = true;
        }
    }
}

TDialogoSmtp::TAcoes TDialogoSmtp::Conectado(bool cifrada) {
    m_conectada = true;
    m_cifrada = cifrada;
    // The connection flags are set even when nothing waits for them; only a running request whose
    // front step is Conectar advances to wait for the greeting.
    if (!m_ocupado || m_passos.empty() || m_passos.front() != Passo::Conectar) {
        return {};
    }
    return Avancar();
}

TDialogoSmtp::TAcoes TDialogoSmtp::TlsEstabelecido() {
    m_cifrada = true;
    // What the server offered in the clear is dropped, so a fresh EHLO is needed before AUTH can
    // choose a method.
    m_metodosServidor.clear();
    m_startTlsOferecido = false;
    if (!m_ocupado || m_passos.empty() || m_passos.front() != Passo::EsperarTls) {
        return {};
    }
    return Avancar();
}

TDialogoSmtp::TAcoes TDialogoSmtp::Falhou(int codigo, const QString& texto) {
    // A failure always marks the connection down; with no request running, only the error text is
    // kept.
    m_conectada = false;
    m_cifrada = false;
    if (!m_ocupado) {
        m_ultimoErro = texto;
        return {};
    }
    if (!m_passos.empty() && m_passos.front() == Passo::Quit) {
        return Concluir(0);  // the server closed after our QUIT: the conversation is over anyway
    }
    return Concluir(codigo, texto);
}

void TDialogoSmtp::Reiniciar() {
    // Also empties the reader, so bytes left over from an aborted connection are not parsed as
    // replies on the next one; m_ultimoErro and the last request are kept.
    m_leitor.Reiniciar();
    m_passos.clear();
    m_ocupado = false;
    m_conectada = false;
    m_cifrada = false;
    m_startTlsOferecido = false;
    m_metodosServidor.clear();
}

TDialogoSmtp::TAcoes TDialogoSmtp::Concluir(int codigo, const QString& erro) {
    m_ocupado = false;
    m_passos.clear();
    // A success leaves m_ultimoErro as it was; any nonzero code overwrites it, even with an empty
    // text.
    if (codigo != 0) {
        m_ultimoErro = erro;
    }
    return {TAcaoSmtp{TAcaoSmtp::Tipo::Concluir, {}, {}, m_requisicao, codigo}};
}

TDialogoSmtp::TAcoes TDialogoSmtp::ConcluirComResposta(const TRespostaSmtp& r) {
    // The server's own reply code becomes the request's error code, with its last line as the
    // text.
    return Concluir(r.codigo, r.UltimaLinha());
}

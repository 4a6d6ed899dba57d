/*
 * Exercises TDialogoSmtp without sockets. Each test feeds it the events a connection would produce
 * (Iniciar for a request, Conectado, Recebido with server bytes, TlsEstabelecido, Falhou) and
 * checks the list of actions it returns. Texto flattens those actions into short strings so a
 * whole exchange compares as a list, and Parametros builds the settings most tests share. A
 * request ends with one Concluir action carrying the request as a number and an error code, 0 on
 * success. The tests pin those numbers: Connect 0, Helo 1, Quit 6, Open 8, Mail 9, Ehlo 10, Auth
 * 11, StartTls 12.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "DialogoSmtp.h"

namespace {

// The actions as short texts, so a whole exchange reads as a list.
QStringList Texto(const TDialogoSmtp::TAcoes& acoes) {
    QStringList s;
    for (const TAcaoSmtp& a : acoes) {
        switch (a.tipo) {
            case TAcaoSmtp::Tipo::Conectar:
                s << "CONNECT";
                break;
            case TAcaoSmtp::Tipo::Enviar:
                // A command renders as "SEND <bytes, trimmed> | <transcript>", so a hidden
                // credential shows both the real bytes and the masked text. An action with an
                // empty transcript is message body and renders raw after "DATA:", which keeps CR
                // LF and dot stuffing visible.
                s << (a.transcricao.isEmpty()
                          ? "DATA:" + QString::fromLatin1(a.dados)
                          : "SEND " + QString::fromLatin1(a.dados).trimmed() + " | " + a.transcricao);
                break;
            case TAcaoSmtp::Tipo::IniciarTls:
                s << "TLS";
                break;
            case TAcaoSmtp::Tipo::LinhaRecebida:
                break;  // server lines are checked where they matter
            case TAcaoSmtp::Tipo::Concluir:
                // For example "DONE 8 0" is Open finished without error, and "DONE 8 535" is Open
                // ended by the server's 535.
                s << QStringLiteral("DONE %1 %2").arg(static_cast<int>(a.requisicao)).arg(a.codigo);
                break;
        }
    }
    return s;
}

TParametrosDialogoSmtp Parametros(TMetodoAuthSmtp metodo = TMetodoAuthSmtp::Nenhum) {
    TParametrosDialogoSmtp p;
    p.assinatura = "maquina";
    p.metodoAuth = metodo;
    p.usuario = "alerta@arvalis.test";
    p.senha = "s3nh@";
    p.remetente = "alerta@arvalis.test";
    p.destinatarios = {"ops@arvalis.test"};
    // The line that starts with a dot lets the Mail test check dot stuffing, and the closing CR LF
    // means only ".\r\n" has to be added as the terminator.
    p.mensagem = "Subject: x\r\n\r\nlinha\r\n.comeca com ponto\r\n";
    return p;
}

TEST(DialogoSmtp, OpenSemAutenticacaoUsaHelo) {
    TDialogoSmtp d(Parametros());
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::Open)), QStringList{"CONNECT"});
    // Conectado yields nothing because the client must wait for the 220 greeting before it speaks.
    EXPECT_TRUE(Texto(d.Conectado()).isEmpty());
    // With no authentication method the greeting is answered with HELO and assinatura, and the
    // next "250" completes the whole Open.
    EXPECT_EQ(Texto(d.Recebido("220 servidor pronto\r\n")), QStringList{"SEND HELO maquina | HELO maquina"});
    EXPECT_EQ(Texto(d.Recebido("250 ola\r\n")), QStringList{"DONE 8 0"});
    EXPECT_FALSE(d.Ocupado());
    EXPECT_TRUE(d.Conectada());
}

TEST(DialogoSmtp, OpenComLoginEscondeUsuarioESenha) {
    TDialogoSmtp d(Parametros(TMetodoAuthSmtp::Login));
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    // With an authentication method the client sends EHLO instead, so that it learns the AUTH
    // capabilities.
    EXPECT_EQ(Texto(d.Recebido("220 pronto\r\n")), QStringList{"SEND EHLO maquina | EHLO maquina"});
    // "250-" continues a reply and "250 " ends it, so LOGIN starts only after the last line; the
    // AUTH line also fills MetodosAuthServidor.
    EXPECT_EQ(Texto(d.Recebido("250-ola\r\n250 AUTH PLAIN LOGIN\r\n")),
              QStringList{"SEND AUTH LOGIN | AUTH LOGIN"});
    const QString usuario = QString::fromLatin1(QByteArray("alerta@arvalis.test").toBase64());
    const QString senha = QString::fromLatin1(QByteArray("s3nh@").toBase64());
    // Each 334 prompt is answered in turn, first with the Base64 of the user and then with the
    // Base64 of the password; the transcript shows only <hidden>.
    EXPECT_EQ(Texto(d.Recebido("334 VXNlcm5hbWU6\r\n")), QStringList{"SEND " + usuario + " | <hidden>"});
    EXPECT_EQ(Texto(d.Recebido("334 UGFzc3dvcmQ6\r\n")), QStringList{"SEND " + senha + " | <hidden>"});
    EXPECT_EQ(Texto(d.Recebido("235 ok\r\n")), QStringList{"DONE 8 0"});
    EXPECT_EQ(d.MetodosAuthServidor(), (QStringList{"PLAIN", "LOGIN"}));
}

TEST(DialogoSmtp, AuthPlainLevaCredencialNoComandoMasNaoNaTranscricao) {
    TDialogoSmtp d(Parametros(TMetodoAuthSmtp::Plain));
    d.Iniciar(TRequisicaoSmtp::Connect);
    // Conectado(true) marks the link as encrypted from the start, which Cifrada then reports;
    // Connect alone ends at the greeting with "DONE 0 0".
    d.Conectado(true);
    EXPECT_EQ(Texto(d.Recebido("220 pronto\r\n")), QStringList{"DONE 0 0"});
    EXPECT_TRUE(d.Cifrada());
    const auto acoes = d.Iniciar(TRequisicaoSmtp::Auth);
    ASSERT_EQ(acoes.size(), 1u);
    // The length 26 is needed because the literal holds NUL bytes: 1 NUL + 19 bytes of user + 1
    // NUL + 5 bytes of password. Without it QByteArray would stop at the first NUL.
    EXPECT_EQ(acoes[0].dados,
              "AUTH PLAIN " + QByteArray("\0alerta@arvalis.test\0s3nh@", 26).toBase64() + "\r\n");
    EXPECT_EQ(acoes[0].transcricao, "AUTH PLAIN <hidden>");
    EXPECT_EQ(Texto(d.Recebido("235 ok\r\n")), QStringList{"DONE 11 0"});
}

TEST(DialogoSmtp, CramMd5RespondeODesafioComoNoExemploClassico) {
    TParametrosDialogoSmtp p = Parametros(TMetodoAuthSmtp::CramMd5);
    p.usuario = "tim";
    p.senha = "tanstaaftanstaaf";
    TDialogoSmtp d(p);
    d.Iniciar(TRequisicaoSmtp::Connect);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::Auth)), QStringList{"SEND AUTH CRAM-MD5 | AUTH CRAM-MD5"});
    // The challenge is answered with one Base64 line derived from user, password and challenge;
    // the value is fixed for these inputs, and the transcript still hides it.
    EXPECT_EQ(Texto(d.Recebido("334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n")),
              QStringList{"SEND dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw | <hidden>"});
    EXPECT_EQ(Texto(d.Recebido("235 ok\r\n")), QStringList{"DONE 11 0"});
}

struct CasoAutomatico {
    const char* nome;
    QByteArray ehlo;
    const char* comando;  // empty: no usable method
};

void PrintTo(const CasoAutomatico& c, std::ostream* os) {
    *os << c.nome;
}

class DialogoSmtpAutomatico : public ::testing::TestWithParam<CasoAutomatico> {};

TEST_P(DialogoSmtpAutomatico, EscolheOMetodoMaisForteOferecido) {
    TDialogoSmtp d(Parametros(TMetodoAuthSmtp::Automatico));
    d.Iniciar(TRequisicaoSmtp::Connect);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    d.Iniciar(TRequisicaoSmtp::Ehlo);
    d.Recebido(GetParam().ehlo);
    const auto acoes = d.Iniciar(TRequisicaoSmtp::Auth);
    ASSERT_EQ(acoes.size(), 1u);
    // Automatico chooses among the methods EHLO advertised, CRAM-MD5 before LOGIN before PLAIN,
    // and it also reads the older "AUTH=" form. When none is usable, Iniciar(Auth) returns only a
    // Concluir with ErroSmtp::Autenticacao and sends nothing.
    if (QByteArray(GetParam().comando).isEmpty()) {
        EXPECT_EQ(acoes[0].tipo, TAcaoSmtp::Tipo::Concluir);
        EXPECT_EQ(acoes[0].codigo, ErroSmtp::Autenticacao);
        EXPECT_EQ(d.UltimaMensagemErro(), "The server offers no supported authentication method");
    } else {
        EXPECT_TRUE(acoes[0].dados.startsWith(GetParam().comando)) << acoes[0].dados.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DialogoSmtpAutomatico,
    ::testing::Values(CasoAutomatico{"cram", "250-x\r\n250 AUTH PLAIN LOGIN CRAM-MD5\r\n", "AUTH CRAM-MD5"},
                      CasoAutomatico{"login", "250-x\r\n250 AUTH PLAIN LOGIN\r\n", "AUTH LOGIN"},
                      CasoAutomatico{"forma_antiga", "250-x\r\n250 AUTH=LOGIN\r\n", "AUTH LOGIN"},
                      CasoAutomatico{"plain", "250-x\r\n250 AUTH PLAIN NTLM\r\n", "AUTH PLAIN"},
                      CasoAutomatico{"nenhum", "250-x\r\n250 AUTH NTLM GSSAPI\r\n", ""},
                      CasoAutomatico{"sem_auth", "250 x\r\n", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(DialogoSmtp, MailEnviaEnvelopeEMensagemComPontosDuplicados) {
    TParametrosDialogoSmtp p = Parametros();
    p.destinatarios = {"a@x.test", "b@x.test"};
    TDialogoSmtp d(p);
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    d.Recebido("250 ola\r\n");
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::Mail)),
              QStringList{"SEND MAIL FROM:<alerta@arvalis.test> | MAIL FROM:<alerta@arvalis.test>"});
    EXPECT_EQ(Texto(d.Recebido("250 ok\r\n")), QStringList{"SEND RCPT TO:<a@x.test> | RCPT TO:<a@x.test>"});
    EXPECT_EQ(Texto(d.Recebido("250 ok\r\n")), QStringList{"SEND RCPT TO:<b@x.test> | RCPT TO:<b@x.test>"});
    // A 251 is accepted like a 250 for a recipient, and after the last RCPT the client moves on to
    // DATA.
    EXPECT_EQ(Texto(d.Recebido("251 encaminhado\r\n")), QStringList{"SEND DATA | DATA"});
    // The body goes as one action: ".comeca" is doubled to "..comeca" and ".\r\n" is appended as
    // the terminator.
    EXPECT_EQ(Texto(d.Recebido("354 mande\r\n")),
              QStringList{"DATA:Subject: x\r\n\r\nlinha\r\n..comeca com ponto\r\n.\r\n"});
    EXPECT_EQ(Texto(d.Recebido("250 aceito\r\n")), QStringList{"DONE 9 0"});
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::Quit)), QStringList{"SEND QUIT | QUIT"});
    EXPECT_EQ(Texto(d.Recebido("221 tchau\r\n")), QStringList{"DONE 6 0"});
}

TEST(DialogoSmtp, StartTlsDescartaOQueVeioEmClaroAntesDoHandshake) {
    TDialogoSmtp d(Parametros());
    d.Iniciar(TRequisicaoSmtp::Connect);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::StartTls)), QStringList{"SEND STARTTLS | STARTTLS"});
    // A reply smuggled behind the 220 must not be taken as the answer to the next command.
    EXPECT_EQ(Texto(d.Recebido("220 vai\r\n250 injetado\r\n")), QStringList{"TLS"});
    // TlsEstabelecido completes StartTls. TemDadosPendentes being false proves the smuggled 250
    // was dropped, so only the later "250 ok" can answer EHLO.
    EXPECT_EQ(Texto(d.TlsEstabelecido()), QStringList{"DONE 12 0"});
    EXPECT_TRUE(d.Cifrada());
    EXPECT_FALSE(d.TemDadosPendentes());
    d.Iniciar(TRequisicaoSmtp::Ehlo);
    // The actions of Iniciar(Ehlo) are not checked here. The point is that this fresh reply
    // completes Ehlo.
    EXPECT_EQ(Texto(d.Recebido("250 ok\r\n")), QStringList{"DONE 10 0"});
}

TEST(DialogoSmtp, RespostaDeErroConcluiComOCodigoEALinhaDoServidor) {
    TDialogoSmtp d(Parametros(TMetodoAuthSmtp::Login));
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    d.Recebido("250 AUTH LOGIN\r\n");
    d.Recebido("334 VXNlcm5hbWU6\r\n");
    d.Recebido("334 UGFzc3dvcmQ6\r\n");
    // A failure code ends the request at once with that code. The full server line is kept for
    // UltimaMensagemErro.
    EXPECT_EQ(Texto(d.Recebido("535 5.7.8 Authentication credentials invalid\r\n")),
              QStringList{"DONE 8 535"});
    EXPECT_EQ(d.UltimaMensagemErro(), "535 5.7.8 Authentication credentials invalid");
}

TEST(DialogoSmtp, RespostaAMaisFicaGuardadaParaAProximaRequisicao) {
    TDialogoSmtp d(Parametros());
    d.Iniciar(TRequisicaoSmtp::Connect);
    d.Conectado();
    // Connect completes on the 220, and the second line stays in the buffer.
    EXPECT_EQ(Texto(d.Recebido("220 pronto\r\n250 adiantado\r\n")), QStringList{"DONE 0 0"});
    EXPECT_TRUE(d.TemDadosPendentes());
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::Helo)), QStringList{"SEND HELO maquina | HELO maquina"});
    // Recebido with no bytes makes the dialogue read the buffered line, so Helo completes without
    // new input.
    EXPECT_EQ(Texto(d.Recebido({})), QStringList{"DONE 1 0"});
}

struct CasoEndereco {
    const char* nome;
    QString remetente;
    QString destino;
    const char* erro;
};

void PrintTo(const CasoEndereco& c, std::ostream* os) {
    *os << c.nome;
}

class DialogoSmtpEndereco : public ::testing::TestWithParam<CasoEndereco> {};

TEST_P(DialogoSmtpEndereco, EnderecoQueMudariaOComandoNaoEhEnviado) {
    TParametrosDialogoSmtp p = Parametros();
    p.remetente = GetParam().remetente;
    p.destinatarios = {GetParam().destino};
    TDialogoSmtp d(p);
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    d.Recebido("250 ola\r\n");
    TDialogoSmtp::TAcoes acoes = d.Iniciar(TRequisicaoSmtp::Mail);
    // A bad sender is caught when MAIL would be built, so Iniciar already ends the request. A bad
    // recipient shows up only after the server accepts MAIL FROM, hence the extra "250 ok".
    if (acoes.back().tipo != TAcaoSmtp::Tipo::Concluir) {
        acoes = d.Recebido("250 ok\r\n");
    }
    // No Enviar may appear at all, because a CR LF inside an address would otherwise put a RCPT or
    // DATA command on the wire.
    for (const TAcaoSmtp& a : acoes) {
        EXPECT_NE(a.tipo, TAcaoSmtp::Tipo::Enviar) << a.dados.constData();
    }
    ASSERT_EQ(acoes.back().tipo, TAcaoSmtp::Tipo::Concluir);
    EXPECT_EQ(acoes.back().codigo, ErroSmtp::Endereco);
    EXPECT_TRUE(d.UltimaMensagemErro().startsWith(GetParam().erro)) << d.UltimaMensagemErro().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DialogoSmtpEndereco,
    ::testing::Values(CasoEndereco{"remetente_com_crlf", "a@x.test>\r\nRCPT TO:<b@y.test", "b@x.test",
                                   "Invalid sender"},
                      CasoEndereco{"destino_com_crlf", "a@x.test", "b@x.test\r\nDATA", "Invalid recipient"},
                      CasoEndereco{"destino_com_espaco", "a@x.test", "b @x.test", "Invalid recipient"},
                      CasoEndereco{"destino_vazio", "a@x.test", "", "Invalid recipient"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(DialogoSmtp, QuedaDaConexaoDuranteUmaRequisicaoAConclui) {
    TDialogoSmtp d(Parametros());
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    d.Recebido("250 ola\r\n");
    d.Iniciar(TRequisicaoSmtp::Mail);
    // Falhou ends the running request with the socket code it was given and clears the connected
    // state.
    EXPECT_EQ(Texto(d.Falhou(10054, "Connection closed by the server")), QStringList{"DONE 9 10054"});
    EXPECT_FALSE(d.Conectada());
    // Without a connection even Quit fails at once, with code 6 and "Not connected".
    EXPECT_EQ(Texto(d.Iniciar(TRequisicaoSmtp::Quit)), QStringList{"DONE 6 6"});
    EXPECT_EQ(d.UltimaMensagemErro(), "Not connected");
}

TEST(DialogoSmtp, ServidorQueFechaDepoisDoQuitEncerraSemErro) {
    TDialogoSmtp d(Parametros());
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    d.Recebido("220 pronto\r\n");
    d.Recebido("250 ola\r\n");
    d.Iniciar(TRequisicaoSmtp::Quit);
    // A drop while QUIT is pending is the expected close, so Quit completes with 0.
    EXPECT_EQ(Texto(d.Falhou(10054, "closed")), QStringList{"DONE 6 0"});
}

TEST(DialogoSmtp, LixoDoServidorConcluiComErroDeProtocolo) {
    TDialogoSmtp d(Parametros());
    d.Iniciar(TRequisicaoSmtp::Open);
    d.Conectado();
    // A greeting that is not an SMTP reply ends Open with protocol code 1, and the message quotes
    // the line.
    EXPECT_EQ(Texto(d.Recebido("SSH-2.0-OpenSSH\r\n")), QStringList{"DONE 8 1"});
    EXPECT_EQ(d.UltimaMensagemErro(), "Invalid reply from server: SSH-2.0-OpenSSH");
}

}  // namespace

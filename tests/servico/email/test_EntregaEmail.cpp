/*
 * Drives TEntregaEmail end to end on the local machine: TServidorSmtpTeste records commands,
 * messages, connections and events, TServidorSmtpFalso plays broken servers, and a closed port
 * gives a refused connection. Each test applies settings with AplicarParametros, queues mails with
 * Enfileirar, starts with IniciarEnvioEmail and waits with EsperarFim until the queue has drained.
 * It then checks what the server received and the transcripts written to LOGSERVER.txt in the test
 * folder. Transcricoes splits that log into conversations, so the client number, FCount and each
 * text line can be checked. The fixture points the log and the delivery at one temporary folder,
 * where cacert.pem, client key files and the local ini change TLS behaviour.
 */
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTcpServer>

#include "ArquivoIni.h"
#include "CertificadosTeste.h"
#include "EntregaEmail.h"
#include "ManipuladorExcecao.h"
#include "PastaTeste.h"
#include "ServidorSmtpFalso.h"
#include "ServidorSmtpTeste.h"
#include "UntConfigIni.h"

namespace {

const char* kUsuario = "alerta@arvalis.test";
// The tests check that this password never reaches the log, either as is or in Base64.
const char* kSenha = "Senha#Forte!9";

// One conversation as the log shows it: the client number after "ID #", FCount, and the texts.
struct TTranscricaoLida {
    int id = 0;
    int fCount = 0;
    QStringList textos;

    bool Contem(const QString& texto) const {
        return std::any_of(textos.begin(), textos.end(), [&](const QString& t) { return t.contains(texto); });
    }
};

std::vector<TTranscricaoLida> Transcricoes(const QStringList& log) {
    // A log line is a date, a time, "ID #n" and a text. Group 1 is the client number and group 2
    // the text, which may be empty.
    static const QRegularExpression re(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d ID #(\d+) (.*)$)");
    std::vector<TTranscricaoLida> lidas;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const auto m = re.match(log[i]);
        if (!m.hasMatch()) {
            continue;
        }
        // A conversation opens with an empty text followed by a line ending in 51 '+'. Testing the
        // end of the next line skips that line's own date and ID prefix.
        const bool inicio =
            m.captured(2).isEmpty() && i + 1 < log.size() && log[i + 1].endsWith(QString(51, '+'));
        // Lines that come before any opening are gathered into a first conversation rather than
        // dropped, so they still count.
        if (inicio || lidas.empty()) {
            lidas.push_back({m.captured(1).toInt(), 0, {}});
        }
        lidas.back().textos << m.captured(2);
        // The third text of a conversation holds the padded FCount; for example 22 spaces and "3"
        // give fCount 3.
        if (lidas.back().textos.size() == 3) {
            lidas.back().fCount = m.captured(2).trimmed().toInt();
        }
    }
    return lidas;
}

TMailData Mail(const QString& para, const QString& assunto, const QString& corpo = "corpo") {
    return TMailData{kUsuario, para, para, assunto, corpo};
}

QString Cabecalho(const QByteArray& mensagem, const QByteArray& nome) {
    // The split is on LF only, so each line still ends in CR, hence the trim. The blank line after
    // the headers stops the search, so body text is never taken for a header; an absent header
    // gives an empty string.
    for (const QByteArray& l : mensagem.split('\n')) {
        if (l.startsWith(nome + ": ")) {
            return QString::fromLatin1(l.mid(nome.size() + 2)).trimmed();
        }
        if (l.trimmed().isEmpty()) {
            break;
        }
    }
    return {};
}

class EntregaEmailTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        // Certificates must exist before anything else. The log is then pointed at the test
        // folder, the exception handler is given this log, and the delivery is created last with
        // the log and the folder.
        ASSERT_TRUE(m_certs.Ok()) << m_certs.Erro().toStdString();
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        ManipuladorExcecao::Instalar(&m_log);
        m_entrega = std::make_unique<TEntregaEmail>(m_log, m_pasta.Caminho());
    }
    void TearDown() override {
        // The delivery is destroyed before the handler is removed, so anything it reports while
        // shutting down still has a log.
        m_entrega.reset();
        ManipuladorExcecao::Instalar(nullptr);
    }

    // The cases below show the meaning of modoSsl: 0 is no TLS, 1 is TLS from the start and 2 is
    // STARTTLS. Tipo 1 sends HELO before EHLO.
    static TParametrosServico Parametros(const QString& servidor, quint16 porta, int modoSsl = 0,
                                         bool aut = false, const QString& usuario = kUsuario,
                                         const QString& senha = kSenha, int tipo = 0) {
        TParametrosServico p;
        p.tstSMTPSERVER = servidor;
        p.tstPORTASMTP = QString::number(porta);
        p.tinSSLMode = modoSsl;
        p.tboAutServidorEmail = aut;
        p.tstUsuarioEMAILPAD = usuario;
        p.tstSenhaEMAILPAD = senha;
        p.tinTipoServidorEmail = tipo;
        return p;
    }
    void InstalarCa() {
        ASSERT_TRUE(TCertificadosTeste::Copiar(m_certs.Ca(), m_pasta.Arquivo("cacert.pem")));
    }
    void AjusteLocal(const QString& chave, const QString& valor) {
        TArquivoIni(m_pasta.Arquivo("ArvalisServico.ini")).Gravar("INICIALIZAR", chave, valor);
    }
    // All mails are queued before the single start call.
    void Enviar(const std::vector<TMailData>& mails) {
        for (const TMailData& m : mails) {
            m_entrega->Enfileirar(m);
        }
        m_entrega->IniciarEnvioEmail();
    }
    bool EsperarFim(int limiteMs = 120000) {
        // Done means the delivery is idle and its job flag is down. The result is false if that
        // does not happen within limiteMs.
        return EsperarAte([&] { return m_entrega->Ocioso() && !m_entrega->FStartedJob(); }, limiteMs);
    }
    QStringList Log() const { return m_pasta.LerLinhas("LOGSERVER.txt"); }
    std::vector<TTranscricaoLida> Conversas() const { return Transcricoes(Log()); }

    TCertificadosTeste m_certs;
    TPastaTeste m_pasta;
    TConfigIni m_log;
    std::unique_ptr<TEntregaEmail> m_entrega;
};

TEST_F(EntregaEmailTeste, TresDestinatariosEDuasMensagensDaoSeisConversasEmSequencia) {
    // Empty options give a plain server without TLS or login.
    TServidorSmtpTeste servidor(m_certs, {});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta()));
    const QStringList destinos{"a@arvalis.test", "b@arvalis.test", "c@arvalis.test"};
    const QStringList mensagens{"Sensor Câmara 1 atingiu 9,5ºC de temperatura.",
                                "Sensor Câmara 1 atingiu 91% de umidade relativa."};
    std::vector<TMailData> mails;
    for (const QString& m : mensagens) {
        for (const QString& d : destinos) {
            // The body mixes a bare CR, Latin-1 letters and a line that starts with a dot.
            mails.push_back(Mail(d, m, "04/02/2025 - 10:11 - " + m + "\rLinha padrão\r\n.ponto\r\n"));
        }
    }
    Enviar(mails);
    // The flag is raised by IniciarEnvioEmail itself, not by a running conversation.
    EXPECT_TRUE(m_entrega->FStartedJob());  // at once, before any conversation ran
    ASSERT_TRUE(EsperarFim());

    const auto recebidas = servidor.Mensagens();
    ASSERT_EQ(recebidas.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recebidas[i].de, kUsuario);
        // Mails are queued message by message, so mail i goes to destination i % 3 with message i
        // / 3; for example i = 4 is the second destination with the second message.
        EXPECT_EQ(recebidas[i].para, QStringList{destinos[i % 3]});
        EXPECT_EQ(recebidas[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(Cabecalho(recebidas[i].dados, "To"), destinos[i % 3]);
        EXPECT_EQ(Cabecalho(recebidas[i].dados, "From"), kUsuario);
        EXPECT_FALSE(Cabecalho(recebidas[i].dados, "Date").isEmpty());
        EXPECT_FALSE(Cabecalho(recebidas[i].dados, "Message-ID").isEmpty());
        EXPECT_TRUE(recebidas[i].dados.contains("Content-Type: text/plain; charset=iso-8859-1\r\n"));
        // The body survives: ISO 8859-1, lines ended by CR LF, the leading dot unstuffed by the server.
        const QByteArray corpo = recebidas[i].dados.mid(recebidas[i].dados.indexOf("\r\n\r\n") + 4);
        // The body arrives quoted-printable in Latin-1, so º becomes =BA and ã becomes =E3, and
        // the bare CR comes out as CR LF.
        EXPECT_TRUE(corpo.contains("=BAC de temperatura.") || corpo.contains("% de umidade"))
            << corpo.constData();
        EXPECT_TRUE(corpo.contains("\r\nLinha padr=E3o\r\n.ponto\r\n")) << corpo.constData();
    }
    // One at a time: each connection begins after the previous one said QUIT.
    const auto eventos = servidor.Eventos();
    // Holds the index of the latest QUIT. Every connection after the first must come after it,
    // which proves conversations never overlap.
    int ultimoQuit = -1;
    for (size_t i = 0; i < eventos.size(); ++i) {
        if (eventos[i].ev == "conexao" && eventos[i].id > 1) {
            EXPECT_GT(static_cast<int>(i), ultimoQuit);
        }
        if (eventos[i].cmd == "QUIT") {
            ultimoQuit = static_cast<int>(i);
        }
    }
    const auto conversas = Conversas();
    ASSERT_EQ(conversas.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TTranscricaoLida& c = conversas[i];
        // Client number and FCount both run from 1 to 6. Texts 1 to 7 form a fixed header: the
        // pluses, the padded FCount, then host, From, To and Subject.
        EXPECT_EQ(c.fCount, i + 1);
        EXPECT_EQ(c.id, i + 1);
        EXPECT_EQ(c.textos[1], QString(51, '+'));
        EXPECT_EQ(c.textos[2], QString(22, ' ') + QString::number(i + 1));
        EXPECT_EQ(c.textos[4], "Host: 127.0.0.1");
        EXPECT_EQ(c.textos[5], "EmailHdrFrom: " + QString(kUsuario));
        EXPECT_EQ(c.textos[6], "EmailHdrTo:" + destinos[i % 3]);
        EXPECT_EQ(c.textos[7], "Subject:" + mensagens[i / 3]);
        EXPECT_TRUE(c.Contem(">SMTP session connected, error #0"));
        EXPECT_TRUE(c.Contem("<220 "));
        EXPECT_TRUE(c.Contem(">HELO "));
        EXPECT_TRUE(c.Contem(">MAIL FROM:<alerta@arvalis.test>"));
        EXPECT_TRUE(c.Contem(">RCPT TO:<" + destinos[i % 3] + ">"));
        EXPECT_TRUE(c.Contem(">QUIT"));
        EXPECT_TRUE(c.Contem("<221 "));
    }
    EXPECT_FALSE(m_entrega->FStartedJobMRem());
}

TEST_F(EntregaEmailTeste, VinteEDuasConversasUsamOsClientesDe1A21EDepois1) {
    TServidorSmtpTeste servidor(m_certs, {});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta()));
    std::vector<TMailData> mails;
    for (int i = 0; i < 22; ++i) {
        mails.push_back(Mail("ops@arvalis.test", "Alerta " + QString::number(i + 1)));
    }
    Enviar(mails);
    ASSERT_TRUE(EsperarFim());
    EXPECT_EQ(servidor.Mensagens().size(), 22u);
    auto conversas = Conversas();
    ASSERT_EQ(conversas.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        // Client numbers run from 1 to 21 and the 22nd conversation uses 1 again, while FCount
        // keeps rising to 22.
        EXPECT_EQ(conversas[i].id, i < 21 ? i + 1 : 1) << i;
        EXPECT_EQ(conversas[i].fCount, i + 1);
    }
    EXPECT_EQ(m_entrega->FCount(), 22);
    EXPECT_EQ(m_entrega->FContadorCompSmpt(), 1);

    // A configuration load restarts both counts.
    m_entrega->ReiniciarContadores();
    EXPECT_EQ(m_entrega->FCount(), 0);
    // After the reset the next conversation starts over at client 1 with FCount 1.
    Enviar({Mail("ops@arvalis.test", "Depois da recarga")});
    ASSERT_TRUE(EsperarFim());
    conversas = Conversas();
    ASSERT_EQ(conversas.size(), 23u);
    EXPECT_EQ(conversas.back().id, 1);
    EXPECT_EQ(conversas.back().fCount, 1);
}

struct CasoCaminho {
    const char* nome;
    const char* modoServidor;
    int modoSsl;
    bool aut;
    const char* usuario;
    int tipo;
    // Holds the verbs the server must see on the first connection, in order.
    QStringList comandos;
    bool tlsDesdeOInicio;
};

void PrintTo(const CasoCaminho& c, std::ostream* os) {
    *os << c.nome;
}

class EntregaEmailCaminho : public EntregaEmailTeste, public ::testing::WithParamInterface<CasoCaminho> {};

TEST_P(EntregaEmailCaminho, OServidorVeAsRequisicoesDoCaminho) {
    const CasoCaminho& c = GetParam();
    InstalarCa();
    TServidorSmtpTeste servidor(m_certs, {c.modoServidor, kUsuario, kSenha, false});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(
        Parametros("localhost", servidor.Porta(), c.modoSsl, c.aut, c.usuario, kSenha, c.tipo));
    Enviar({Mail("ops@arvalis.test", "Caminho " + QString(c.nome))});
    ASSERT_TRUE(EsperarFim());
    // Comandos(1) gives the verbs of connection 1. An extra STARTTLS or AUTH, or a missing one,
    // shows up here.
    EXPECT_EQ(servidor.Comandos(1), c.comandos);
    ASSERT_EQ(servidor.Mensagens().size(), 1u) << servidor.Stderr().toStdString();
    ASSERT_EQ(servidor.Conexoes().size(), 1u);
    EXPECT_EQ(servidor.Conexoes()[0].tls, c.tlsDesdeOInicio);
    // Neither the password nor anything derived from the credentials reaches the log.
    const QString log = Log().join('\n');
    EXPECT_FALSE(log.contains(kSenha));
    EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray(kSenha).toBase64())));
    EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray(kUsuario).toBase64())));
    if (c.comandos.contains("AUTH")) {
        const auto conversa = Conversas().at(0);
        // Authentication goes through LOGIN here, so exactly two lines are masked: the user answer
        // and the password answer.
        EXPECT_TRUE(conversa.Contem(">AUTH LOGIN"));
        EXPECT_EQ(conversa.textos.filter("><hidden>").size(), 2);
    }
}

// In mode 2, a mail without login or with a blank user ("  ") sends no STARTTLS and starts with
// HELO. Tipo 1 sends HELO and then EHLO, and in mode 2 it authenticates only after STARTTLS and a
// fresh EHLO.
INSTANTIATE_TEST_SUITE_P(
    Caminhos, EntregaEmailCaminho,
    ::testing::Values(CasoCaminho{"starttls_com_login",
                                  "starttls",
                                  2,
                                  true,
                                  kUsuario,
                                  0,
                                  {"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"},
                                  false},
                      CasoCaminho{"tls_implicito_com_login",
                                  "tls",
                                  1,
                                  true,
                                  kUsuario,
                                  0,
                                  {"EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"},
                                  true},
                      CasoCaminho{"sem_autenticacao_cliente_novo_fica_sem_tls",
                                  "plain",
                                  2,
                                  false,
                                  kUsuario,
                                  0,
                                  {"HELO", "MAIL", "RCPT", "DATA", "QUIT"},
                                  false},
                      CasoCaminho{"usuario_vazio_comeca_com_helo",
                                  "starttls",
                                  2,
                                  true,
                                  "  ",
                                  0,
                                  {"HELO", "MAIL", "RCPT", "DATA", "QUIT"},
                                  false},
                      CasoCaminho{"sem_tls_com_login",
                                  "plain",
                                  0,
                                  true,
                                  kUsuario,
                                  0,
                                  {"EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"},
                                  false},
                      CasoCaminho{"exchange_tls_implicito",
                                  "tls",
                                  1,
                                  true,
                                  kUsuario,
                                  1,
                                  {"HELO", "EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"},
                                  true},
                      CasoCaminho{
                          "exchange_starttls_nao_autentica_em_claro",
                          "starttls",
                          2,
                          true,
                          kUsuario,
                          1,
                          {"HELO", "EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"},
                          false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EntregaEmailTeste, SemOCaDoServidorOHandshakeFalhaENadaEhEntregue) {
    // No CA is installed, so the server certificate cannot be verified. Nothing is delivered and
    // the conversation logs the handshake failure.
    TServidorSmtpTeste servidor(m_certs, {"tls", kUsuario, kSenha, false});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta(), 1, true));
    Enviar({Mail("ops@arvalis.test", "sem ca")});
    ASSERT_TRUE(EsperarFim());
    EXPECT_TRUE(servidor.Mensagens().empty());
    ASSERT_EQ(Conversas().size(), 1u);
    EXPECT_TRUE(Conversas()[0].Contem("TLS handshake failed: ")) << Log().join('\n').toStdString();
}

// Two failed conversations, one line that says how to accept the server; none when TLS worked.
TEST_F(EntregaEmailTeste, PrimeiraFalhaDeVerificacaoDizComoAceitarOServidor) {
    TServidorSmtpTeste servidor(m_certs, {"tls", kUsuario, kSenha, false});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta(), 1, true));
    Enviar({Mail("ops@arvalis.test", "um"), Mail("ops@arvalis.test", "dois")});
    ASSERT_TRUE(EsperarFim());
    ASSERT_EQ(Conversas().size(), 2u);
    // The advice line appears once, although both conversations failed. It names cacert.pem in the
    // folder and the SMTPACEITARCERTIFICADO setting in the local ini.
    const QStringList avisos = Log().filter("O certificado do servidor SMTP 127.0.0.1");
    ASSERT_EQ(avisos.size(), 1) << Log().join('\n').toStdString();
    EXPECT_TRUE(avisos[0].contains("em " + m_pasta.Caminho() +
                                   "cacert.pem ou defina SMTPACEITARCERTIFICADO=SIM "
                                   "na seção [INICIALIZAR] de " +
                                   m_pasta.Caminho() + "ArvalisServico.ini"))
        << avisos[0].toStdString();
}

TEST_F(EntregaEmailTeste, SemFalhaDeVerificacaoNaoHaAviso) {
    InstalarCa();
    TServidorSmtpTeste servidor(m_certs, {"tls", kUsuario, kSenha, false});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    // With the CA installed and the name localhost, verification passes and no advice is logged.
    m_entrega->AplicarParametros(Parametros("localhost", servidor.Porta(), 1, true));
    Enviar({Mail("ops@arvalis.test", "ok")});
    ASSERT_TRUE(EsperarFim());
    EXPECT_EQ(servidor.Mensagens().size(), 1u);
    EXPECT_TRUE(Log().filter("O certificado do servidor SMTP").isEmpty());
}

// An address written "Nome <a@b.com>" in the old lists: the envelope goes to the address, the "To"
// header keeps the name.
TEST_F(EntregaEmailTeste, DestinatarioComNomeVaiAoEnderecoEntreOsSinais) {
    TServidorSmtpTeste servidor(m_certs, {});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta()));
    Enviar({Mail("Operador Noturno <noite@arvalis.test>", "alerta")});
    ASSERT_TRUE(EsperarFim());
    const auto recebidas = servidor.Mensagens();
    ASSERT_EQ(recebidas.size(), 1u) << Log().join('\n').toStdString();
    // The envelope gets only the address between the angle brackets, while the To header keeps the
    // name.
    EXPECT_EQ(recebidas[0].para, QStringList{"noite@arvalis.test"});
    EXPECT_EQ(Cabecalho(recebidas[0].dados, "To"), "Operador Noturno <noite@arvalis.test>");
}

TEST_F(EntregaEmailTeste, NomeDoCertificadoDiferenteDoServidorEhRecusado) {
    InstalarCa();
    TServidorSmtpTeste::TOpcoes o{"tls", kUsuario, kSenha, false};
    TServidorSmtpTeste servidor(m_certs, o);
    // The server presents the certificate of another name, signed by the trusted CA.
    TCertificadosTeste::Copiar(m_certs.CertOutro(), m_certs.CertServidor());
    TCertificadosTeste::Copiar(m_certs.ChaveOutro(), m_certs.ChaveServidor());
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta(), 1, true));
    Enviar({Mail("ops@arvalis.test", "nome errado")});
    ASSERT_TRUE(EsperarFim());
    EXPECT_TRUE(servidor.Mensagens().empty());
    EXPECT_TRUE(Conversas().at(0).Contem("TLS handshake failed: ")) << Log().join('\n').toStdString();
}

TEST_F(EntregaEmailTeste, AceitarCertificadoNaoVerificadoEhUmaEscolhaExplicita) {
    // SIM in the local ini turns verification off: the mail is delivered although no CA is
    // installed.
    AjusteLocal("SMTPACEITARCERTIFICADO", "SIM");
    TServidorSmtpTeste servidor(m_certs, {"tls", kUsuario, kSenha, false});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta(), 1, true));
    Enviar({Mail("ops@arvalis.test", "aceito")});
    ASSERT_TRUE(EsperarFim());
    EXPECT_EQ(servidor.Mensagens().size(), 1u);
}

TEST_F(EntregaEmailTeste, CertificadoDeClienteVaiQuandoPresenteComASenhaDaChave) {
    InstalarCa();
    // The client certificate and key are read from 01cert.pem and 01key.pem, and the key's pass
    // phrase from SENHACHAVETLS.
    ASSERT_TRUE(TCertificadosTeste::Copiar(m_certs.CertCliente(), m_pasta.Arquivo("01cert.pem")));
    ASSERT_TRUE(TCertificadosTeste::Copiar(m_certs.ChaveCliente(), m_pasta.Arquivo("01key.pem")));
    AjusteLocal("SENHACHAVETLS", TCertificadosTeste::kSenhaCliente);
    TServidorSmtpTeste servidor(m_certs, {"tls", kUsuario, kSenha, true});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta(), 1, true));
    Enviar({Mail("ops@arvalis.test", "com certificado")});
    ASSERT_TRUE(EsperarFim());
    ASSERT_EQ(servidor.Conexoes().size(), 1u);
    // certCliente reports the name in the certificate the client presented.
    EXPECT_EQ(servidor.Conexoes()[0].certCliente, "arvalis-cliente");
    EXPECT_EQ(servidor.Mensagens().size(), 1u);

    // With a wrong pass phrase the key cannot be opened: the conversation fails with that text.
    AjusteLocal("SENHACHAVETLS", "errada");
    Enviar({Mail("ops@arvalis.test", "senha errada")});
    ASSERT_TRUE(EsperarFim());
    // The count stays at 1: the second mail was not delivered. The ini change took effect without
    // a new AplicarParametros.
    EXPECT_EQ(servidor.Mensagens().size(), 1u);
    EXPECT_TRUE(Conversas().back().Contem("cannot be read (wrong pass phrase in SENHACHAVETLS?)"));
}

TEST_F(EntregaEmailTeste, SenhaErradaTerminaAConversaEAProximaVai) {
    InstalarCa();
    TServidorSmtpTeste servidor(m_certs, {"starttls", kUsuario, kSenha, false});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    // The password given here does not match the one the server expects, so AUTH fails after
    // STARTTLS.
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta(), 2, true, kUsuario, "errada"));
    Enviar({Mail("a@arvalis.test", "um"), Mail("b@arvalis.test", "dois")});
    ASSERT_TRUE(EsperarFim()) << Log().join('\n').toStdString() << servidor.Stderr().toStdString();
    const auto conversas = Conversas();
    ASSERT_EQ(conversas.size(), 2u);
    for (const auto& c : conversas) {
        // The server's reply, then the same text as the conversation's error.
        EXPECT_TRUE(c.textos.contains("<535 5.7.8 Authentication credentials invalid"));
        EXPECT_TRUE(c.textos.contains("535 5.7.8 Authentication credentials invalid"))
            << c.textos.join('\n').toStdString();
    }
    // Each mail gets its own connection even after a failure. Nothing is delivered, and the job
    // still ends instead of hanging.
    EXPECT_EQ(servidor.Conexoes().size(), 2u);
    EXPECT_TRUE(servidor.Mensagens().empty());
    EXPECT_FALSE(m_entrega->FStartedJob());
}

TEST_F(EntregaEmailTeste, PortaRecusadaDaUmaTranscricaoPorMensagem) {
    QTcpServer reserva;
    // Port 0 yields a free port. Closing it at once leaves nothing listening there, so connecting
    // is refused.
    ASSERT_TRUE(reserva.listen(QHostAddress::LocalHost, 0));
    const quint16 porta = reserva.serverPort();
    reserva.close();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", porta));
    Enviar({Mail("a@arvalis.test", "um"), Mail("b@arvalis.test", "dois")});
    ASSERT_TRUE(EsperarFim());
    const auto conversas = Conversas();
    ASSERT_EQ(conversas.size(), 2u);
    for (const auto& c : conversas) {
        // The refusal is logged as connection error 10061, and the conversation ends with the Open
        // request (8) and that code.
        EXPECT_TRUE(c.Contem(">SMTP session connected, error #10061"));
        EXPECT_EQ(c.textos.last(), "RqType:8 ErrorCode:10061");
    }
}

struct CasoMauServidor {
    const char* nome;
    TServidorSmtpFalso::Comportamento comportamento;
    const char* erro;  // a regular expression for the error line
};

void PrintTo(const CasoMauServidor& c, std::ostream* os) {
    *os << c.nome;
}

class EntregaEmailMauServidor : public EntregaEmailTeste,
                                public ::testing::WithParamInterface<CasoMauServidor> {};

TEST_P(EntregaEmailMauServidor, ConversaTerminaComOErroEAProximaMensagemVai) {
    // Only the first connection misbehaves. The second one behaves normally, so exactly one
    // message arrives.
    TServidorSmtpFalso falso({GetParam().comportamento});
    const bool mudo = GetParam().comportamento == TServidorSmtpFalso::Comportamento::Mudo;
    // The silent server holds the conversation until the limit, and 2 s gives the "after 2 s" text
    // the case expects.
    m_entrega->DefinirTempoLimiteConversa(std::chrono::milliseconds(mudo ? 2000 : 120000));
    m_entrega->AplicarParametros(Parametros("127.0.0.1", falso.Porta()));
    Enviar({Mail("a@arvalis.test", "primeira"), Mail("b@arvalis.test", "segunda")});
    ASSERT_TRUE(EsperarFim());
    const auto conversas = Conversas();
    ASSERT_EQ(conversas.size(), 2u);
    const QRegularExpression erro(GetParam().erro);
    // Only the first conversation must carry the error line. The second must show the normal
    // server accepting the message.
    EXPECT_TRUE(std::any_of(conversas[0].textos.begin(), conversas[0].textos.end(), [&](const QString& t) {
        return erro.match(t).hasMatch();
    })) << conversas[0].textos.join('\n').left(3000).toStdString();
    EXPECT_EQ(falso.Conexoes(), 2);
    EXPECT_EQ(falso.Mensagens(), 1);
    EXPECT_TRUE(conversas[1].Contem("<250 aceito"));
}

using C = TServidorSmtpFalso::Comportamento;
INSTANTIATE_TEST_SUITE_P(
    Casos, EntregaEmailMauServidor,
    ::testing::Values(CasoMauServidor{"lixo", C::Lixo, "^Invalid reply from server: hello garbage$"},
                      CasoMauServidor{"multilinha_sem_fim", C::MultilinhaSemFim,
                                      "^(Reply with too many lines|Too much data from server)"},
                      CasoMauServidor{"resposta_de_mais_de_1_mib", C::RespostaGigante,
                                      "^(Reply line too long|Too much data from server)"},
                      CasoMauServidor{"fecha_no_meio_do_data", C::FechaNoData, "^RqType:9 ErrorCode:10054$"},
                      CasoMauServidor{"nunca_responde", C::Mudo, "^SMTP conversation timed out after 2 s$"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EntregaEmailTeste, NomeDoServidorEhResolvidoEEnderecoPontuadoNao) {
    TServidorSmtpTeste servidor(m_certs, {});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("localhost", servidor.Porta()));
    Enviar({Mail("ops@arvalis.test", "por nome")});
    ASSERT_TRUE(EsperarFim());
    // The spaces around the address are trimmed, and a dotted address is used without a lookup, so
    // "Resolvendo" appears only once in the whole log.
    m_entrega->AplicarParametros(Parametros(" 127.0.0.1 ", servidor.Porta()));
    Enviar({Mail("ops@arvalis.test", "por endereco")});
    ASSERT_TRUE(EsperarFim());
    EXPECT_EQ(servidor.Mensagens().size(), 2u);
    const QStringList log = Log();
    EXPECT_EQ(log.filter(QRegularExpression(" Resolvendo host name\\.\\.\\.localhost$")).size(), 1);
    EXPECT_EQ(log.filter(QRegularExpression(" Host name: localhost resolved to: 127\\.0\\.0\\.1$")).size(),
              1);
    EXPECT_EQ(log.filter("Resolvendo").size(), 1);
    // The first conversation shows the resolved address, not the name, as its host.
    EXPECT_EQ(Conversas().at(0).textos[4], "Host: 127.0.0.1");
}

TEST_F(EntregaEmailTeste, FalhaNaResolucaoGuardaAsMensagensParaOProximoInicio) {
    TServidorSmtpTeste servidor(m_certs, {});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    // A name with a space cannot be resolved.
    m_entrega->AplicarParametros(Parametros("nome invalido", servidor.Porta()));
    Enviar({Mail("ops@arvalis.test", "espera")});
    // The test waits for the failure line instead of EsperarFim, because the queue keeps the mail.
    ASSERT_TRUE(EsperarAte([&] { return !Log().filter("DNS lookup failed").isEmpty(); }));
    EXPECT_EQ(Log().filter(QRegularExpression(" DNS lookup failed\\. Error #11001 - .+$")).size(), 1)
        << Log().join('\n').toStdString();
    // After a failed lookup no job is running, and the mail stays queued.
    EXPECT_FALSE(m_entrega->FStartedJob());
    EXPECT_FALSE(m_entrega->FStartedJobMRem());
    EXPECT_EQ(m_entrega->TamanhoFila(), 1);

    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta()));
    // A new start with a reachable server sends the kept mail.
    m_entrega->IniciarEnvioEmail();
    ASSERT_TRUE(EsperarFim());
    ASSERT_EQ(servidor.Mensagens().size(), 1u);
    EXPECT_EQ(Cabecalho(servidor.Mensagens()[0].dados, "Subject"), "espera");
}

TEST_F(EntregaEmailTeste, EmailDeTesteValeAteAProximaCarga) {
    InstalarCa();
    TServidorSmtpTeste semLogin(m_certs, {});
    ASSERT_TRUE(semLogin.Iniciar()) << semLogin.Stderr().toStdString();
    // Configured: login and STARTTLS on another server; the test names its own server and no login.
    m_entrega->AplicarParametros(Parametros("10.255.255.1", 1, 2, true));
    m_entrega->EnviarEmailTeste("teste@arvalis.test", "ops@arvalis.test", "localhost",
                                QString::number(semLogin.Porta()), "1", "", "", "0", "1",
                                "  Mensagem do operador  ");
    ASSERT_TRUE(EsperarFim());
    ASSERT_EQ(semLogin.Mensagens().size(), 1u);
    const TEventoSmtp m = semLogin.Mensagens()[0];
    EXPECT_EQ(m.de, "teste@arvalis.test");
    EXPECT_EQ(m.para, QStringList{"ops@arvalis.test"});
    EXPECT_EQ(Cabecalho(m.dados, "Subject"), "Teste de envio de e-mail.");
    // The body is the fixed sentence followed by the operator text with its spaces trimmed.
    EXPECT_TRUE(m.dados.endsWith("\r\n\r\nTeste de envio de e-mail.\r\nMensagem do operador\r\n"))
        << m.dados.constData();
    EXPECT_EQ(semLogin.Comandos(1), (QStringList{"HELO", "MAIL", "RCPT", "DATA", "QUIT"}));
    // The lookup line is logged once, in English and without the name.
    EXPECT_EQ(Log().filter(QRegularExpression(" Resolving host name\\.\\.\\.$")).size(), 1);

    // Alert mails now go the same way, without login, until the settings are loaded again.
    Enviar({Mail("ops@arvalis.test", "alerta depois do teste")});
    ASSERT_TRUE(EsperarFim());
    EXPECT_EQ(semLogin.Mensagens().size(), 2u);
    EXPECT_EQ(semLogin.Comandos(2), (QStringList{"HELO", "MAIL", "RCPT", "DATA", "QUIT"}));
    // The test mail's server replaced the settings, and AplicarParametros restores login and
    // STARTTLS.
    EXPECT_EQ(m_entrega->Ajustes().tstSMTPSERVER, "localhost");
    m_entrega->AplicarParametros(Parametros("127.0.0.1", semLogin.Porta(), 2, true));
    EXPECT_TRUE(m_entrega->Ajustes().tboAutServidorEmail);
    EXPECT_EQ(m_entrega->Ajustes().tinSSLMode, 2);
}

TEST_F(EntregaEmailTeste, EmailDeTesteComModoSslQueNaoEhNumeroFalhaSemMudarNada) {
    m_entrega->AplicarParametros(Parametros("127.0.0.1", 2525, 1, true));
    // "abc" as the SSL mode throws before anything changes: nothing is queued, the settings stay
    // as they were and no job starts.
    EXPECT_THROW(
        m_entrega->EnviarEmailTeste("a@x.test", "b@x.test", "outro", "25", "1", "", "", "abc", "0", ""),
        std::runtime_error);
    EXPECT_EQ(m_entrega->TamanhoFila(), 0);
    EXPECT_EQ(m_entrega->Ajustes().tstSMTPSERVER, "127.0.0.1");
    EXPECT_TRUE(m_entrega->Ajustes().tboAutServidorEmail);
    EXPECT_FALSE(m_entrega->FStartedJob());
    // A number outside 0..2 keeps the mode in force.
    m_entrega->EnviarEmailTeste("a@x.test", "b@x.test", "127.0.0.1", "1", "0", "u", "s", "7", "0", "");
    EXPECT_EQ(m_entrega->Ajustes().tinSSLMode, 1);
    // A mail was queued by the call above, so the test waits for that conversation to end before
    // TearDown destroys the delivery.
    ASSERT_TRUE(EsperarFim());
}

TEST_F(EntregaEmailTeste, FilaVaziaNaoComecaNada) {
    // The name would fail a lookup, so any lookup would leave a line in the log.
    m_entrega->AplicarParametros(Parametros("nome que nao seria resolvido", 25));
    m_entrega->IniciarEnvioEmail();
    EXPECT_FALSE(m_entrega->FStartedJob());
    // Pending events run first, so anything a start had queued would already have happened before
    // the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_entrega->Ocioso());
    EXPECT_TRUE(Log().isEmpty());  // no lookup, no transcript
}

TEST_F(EntregaEmailTeste, FilaAlimentadaPorOutraThread) {
    TServidorSmtpTeste servidor(m_certs, {});
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Stderr().toStdString();
    m_entrega->AplicarParametros(Parametros("127.0.0.1", servidor.Porta()));
    bool jobLogoDepois = false;
    // Queueing and the start call come from another thread, and FStartedJob is already true there
    // right after IniciarEnvioEmail.
    std::thread trabalhador([&] {
        for (int i = 0; i < 3; ++i) {
            m_entrega->Enfileirar(Mail("ops@arvalis.test", "do trabalhador " + QString::number(i)));
        }
        m_entrega->IniciarEnvioEmail();
        jobLogoDepois = m_entrega->FStartedJob();
    });
    // The join comes before jobLogoDepois is read, so the worker's write is complete.
    trabalhador.join();
    EXPECT_TRUE(jobLogoDepois);
    ASSERT_TRUE(EsperarFim());
    EXPECT_EQ(servidor.Mensagens().size(), 3u);
}

}  // namespace

#include <gtest/gtest.h>

#include "BancoFilaTeste.h"
#include "CertificadosTeste.h"
#include "ConexaoBanco.h"
#include "EntregaEmail.h"
#include "FilaEnvioBD.h"
#include "PortaLivre.h"
#include "ServidorSmtpFalso.h"
#include "ServidorSmtpTeste.h"
#include "UntConfigIni.h"

namespace {

using namespace std::chrono_literals;

const char* kRemetente = "alerta@arvalis.test";
constexpr int kLimiteMs = 120000;

TMailData Mail(const QString& para, const QString& assunto) {
    return TMailData{kRemetente, para, para, assunto, "04/02/2025 - 10:11 - " + assunto};
}

// Delivery with its waiting mails in a real Termometro.gdb, against aiosmtpd on loopback. Pauses between
// attempts are cut to a fraction of a second; the give-up rule keeps its hours.
class FilaEmailTeste : public testing::Test, protected TBancoFilaTeste {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_certs.Ok()) << m_certs.Erro().toStdString();
        m_porta = PortaLivre();
        CriarEntrega(24);
    }
    void TearDown() override { m_entrega.reset(); }

    // A new delivery object on the same database, as after a restart.
    void CriarEntrega(int horas, std::chrono::milliseconds pausa = 200ms) {
        m_entrega.reset();
        m_entrega = std::make_unique<TEntregaEmail>(m_log, m_pasta.Caminho(), nullptr, m_filaBD.get());
        Apontar(QStringLiteral("127.0.0.1"), m_porta, horas);
        m_entrega->DefinirPausaTeste(pausa);
    }
    // The delivery's SMTP server, and how many hours a failed alert mail is tried again.
    void Apontar(const QString& servidor, quint16 porta, int horas = 24) {
        TParametrosServico p;
        p.tstSMTPSERVER = servidor;
        p.tstPORTASMTP = QString::number(porta);
        p.tinEmailRetentativaHoras = horas;
        m_entrega->AplicarParametros(p);
    }
    std::unique_ptr<TServidorSmtpTeste> Servidor(QStringList recusar = {}) {
        auto s = std::make_unique<TServidorSmtpTeste>(m_certs, TServidorSmtpTeste::TOpcoes{});
        s->DefinirPorta(m_porta);
        s->DefinirRecusados(std::move(recusar));
        EXPECT_TRUE(s->Iniciar()) << s->Stderr().toStdString();
        return s;
    }
    void Enviar(const std::vector<TMailData>& mails) {
        for (const TMailData& m : mails) {
            m_entrega->Enfileirar(m);
        }
        m_entrega->IniciarEnvioEmail();
    }
    // Nothing runs, nothing is queued or waiting, no row is left: no mail can go out again.
    bool Encerrado() {
        return m_entrega->Ocioso() && !m_entrega->FStartedJob() && m_entrega->MailsAguardando() == 0 &&
               Linhas() == 0;
    }
    static int Rcpts(const TServidorSmtpTeste& s, const QString& para) {
        int n = 0;
        for (const TEventoSmtp& e : s.Eventos()) {
            n += e.ev == "comando" && e.cmd == "RCPT" && e.arg.contains(para) ? 1 : 0;
        }
        return n;
    }

    TCertificadosTeste m_certs;
    std::unique_ptr<TEntregaEmail> m_entrega;
    quint16 m_porta = 0;
};

TEST_F(FilaEmailTeste, ServidorForaDoArEDepoisDeVoltaRecebeOMailUmaVez) {
    Enviar({Mail("ana@arvalis.test", "Sensor Câmara 1 atingiu 9,5ºC de temperatura.")});
    // Refused twice while the server is down: the mail waits in the table.
    ASSERT_TRUE(EsperarAte([&] { return Falhas() >= 2; }, kLimiteMs));
    EXPECT_EQ(m_entrega->MailsAguardando(), 1);

    const auto servidor = Servidor();
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(servidor->Mensagens().size(), 1u);
    EXPECT_EQ(servidor->Mensagens()[0].para, QStringList{"ana@arvalis.test"});
    EXPECT_GE(Log("Reenviando e-mail para ana@arvalis.test").size(), 2);
    EXPECT_EQ(Log("E-mail enviado para ana@arvalis.test na tentativa").size(), 1);
    EXPECT_GE(Log("nova tentativa em").size(), 2);
}

TEST_F(FilaEmailTeste, MailQueEsperaSobreviveAoReinicioEChegaUmaVez) {
    CriarEntrega(24, 1h);  // the first run would not try again before it ends
    Enviar({Mail("ana@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura."),
            Mail("bia@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura.")});
    ASSERT_TRUE(
        EsperarAte([&] { return m_entrega->MailsAguardando() == 2 && m_entrega->Ocioso(); }, kLimiteMs));
    EXPECT_EQ(Linhas(), 2);

    const auto servidor = Servidor();
    CriarEntrega(24);
    // The rows carry the next attempt of the first run (an hour away): make them due now.
    m_banco->Executar("UPDATE FILAENVIO SET DTPROXIMA = :T", {{"T", QDateTime::currentDateTime()}});
    m_entrega->CarregarPendentes();
    EXPECT_EQ(m_entrega->MailsAguardando(), 2);
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 2 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(Rcpts(*servidor, "ana@arvalis.test"), 1);
    EXPECT_EQ(Rcpts(*servidor, "bia@arvalis.test"), 1);
    EXPECT_EQ(Log("2 e-mail(s) aguardando nova tentativa de envio").size(), 1);
}

TEST_F(FilaEmailTeste, RecusaDefinitivaDeUmDestinatarioNaoSeguraOsOutros) {
    const auto servidor = Servidor({"bia@arvalis.test"});
    const QString assunto = "Sensor 2 atingiu 91% de umidade relativa.";
    Enviar({Mail("ana@arvalis.test", assunto), Mail("bia@arvalis.test", assunto),
            Mail("caio@arvalis.test", assunto)});
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 2 && Encerrado(); }, kLimiteMs));
    QStringList recebidos;
    for (const TEventoSmtp& m : servidor->Mensagens()) {
        recebidos << m.para;
    }
    EXPECT_EQ(recebidos, (QStringList{"ana@arvalis.test", "caio@arvalis.test"}));
    EXPECT_EQ(Rcpts(*servidor, "bia@arvalis.test"), 1);  // refused once, never tried again
    EXPECT_EQ(Log("E-mail para bia@arvalis.test recusado pelo servidor (erro 550)").size(), 1);
    EXPECT_TRUE(Log("nova tentativa em").isEmpty());
}

TEST_F(FilaEmailTeste, ComZeroHorasOMailQueFalhaSePerdeComoSempre) {
    CriarEntrega(0);
    Enviar({Mail("ana@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura.")});
    ASSERT_TRUE(EsperarAte([&] { return m_entrega->Contadores().falhas == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_TRUE(Log("e-mail").filter("ana@arvalis.test").isEmpty());  // no line of the waiting queue
}

TEST_F(FilaEmailTeste, EmailDeTesteNaoEntraNaFila) {
    m_entrega->EnviarEmailTeste(kRemetente, "ana@arvalis.test", "127.0.0.1", QString::number(m_porta), "1",
                                "", "", "0", "0", "");
    ASSERT_TRUE(EsperarAte([&] { return m_entrega->Contadores().falhas == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_TRUE(Log("nova tentativa em").isEmpty());
}

TEST_F(FilaEmailTeste, MailQueEsperaHaMaisDasHorasConfiguradasEhDescartado) {
    // Left by a run a day ago, four attempts made; the server is still down.
    TEnvioPendente e;
    e.id = QStringLiteral("{antigo}");
    e.remetente = kRemetente;
    e.destinatario = e.para = QStringLiteral("ana@arvalis.test");
    e.assunto = QStringLiteral("Sensor 1 atingiu 30ºC de temperatura.");
    e.primeira = QDateTime::currentDateTime().addSecs(-25 * 3600);
    e.falhas = 4;
    e.proxima = QDateTime::currentDateTime();
    m_filaBD->Gravar(e);

    m_entrega->CarregarPendentes();
    ASSERT_TRUE(EsperarAte([&] { return m_entrega->Contadores().falhas == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(Log("E-mail para ana@arvalis.test descartado após 5 tentativas").size(), 1);
}

TEST_F(FilaEmailTeste, LinhaIlegivelNaoImpedeAsOutrasDeSairem) {
    const auto servidor = Servidor();
    TEnvioPendente e;
    e.id = QStringLiteral("{bom}");
    e.remetente = kRemetente;
    e.destinatario = e.para = QStringLiteral("ana@arvalis.test");
    e.assunto = QStringLiteral("Sensor 1 atingiu 30ºC de temperatura.");
    e.primeira = e.proxima = QDateTime::currentDateTime();
    e.falhas = 1;
    m_filaBD->Gravar(e);
    m_banco->Executar(
        "INSERT INTO FILAENVIO (ID, TIPO, REMETENTE, DESTINATARIO, FALHAS) "
        "VALUES ('{ruim}', 'E', 'a@b', 'c@d', 1)");

    m_entrega->CarregarPendentes();
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 1 && Linhas() == 1; }, kLimiteMs));
    EXPECT_EQ(servidor->Mensagens()[0].para, QStringList{"ana@arvalis.test"});
    EXPECT_EQ(Log("[ERRO na fila de envio]: registro {ruim} ignorado").size(), 1);
}

}  // namespace

namespace {

TEST_F(FilaEmailTeste, FalhaNaResolucaoDoServidorTentaDeNovoSemEsperarOutroAlerta) {
    const auto servidor = Servidor();
    Apontar(QStringLiteral("nome invalido"), m_porta);
    Enviar({Mail("ana@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura.")});
    ASSERT_TRUE(EsperarAte([&] { return Log("DNS lookup failed").size() >= 2; }, kLimiteMs));
    EXPECT_EQ(m_entrega->TamanhoFila(), 1);  // the mail stays queued meanwhile

    // The server's name is mended; no new alert comes, the next attempt takes the mail.
    Apontar(QStringLiteral("127.0.0.1"), m_porta);
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 1 && Encerrado(); }, kLimiteMs));
}

// Regression: a mail whose server had not answered yet lived only in memory, and a stop in that time
// lost it: it gets its row when delivery starts.
TEST_F(FilaEmailTeste, MailNaPrimeiraConversaSobreviveAUmaParada) {
    TServidorSmtpFalso mudo({TServidorSmtpFalso::Comportamento::Mudo});
    Apontar(QStringLiteral("127.0.0.1"), mudo.Porta());
    Enviar({Mail("ana@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura.")});
    ASSERT_TRUE(EsperarAte([&] { return mudo.Conexoes() == 1 && Linhas() == 1; }, kLimiteMs));
    EXPECT_EQ(Falhas(), 0);

    const auto servidor = Servidor();
    CriarEntrega(24);  // the stop: the conversation with the silent server is dropped
    m_entrega->CarregarPendentes();
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(Rcpts(*servidor, "ana@arvalis.test"), 1);
}

// Regression: a mail queued while the server's name could not be found lived only in memory, and a
// restart in that time lost it.
TEST_F(FilaEmailTeste, MailQueEsperaONomeDoServidorSobreviveAoReinicio) {
    Apontar(QStringLiteral("nome invalido"), m_porta);
    Enviar({Mail("ana@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura.")});
    ASSERT_TRUE(EsperarAte([&] { return Log("DNS lookup failed").size() >= 1 && Linhas() == 1; }, kLimiteMs));

    const auto servidor = Servidor();
    CriarEntrega(24);
    m_entrega->CarregarPendentes();
    ASSERT_TRUE(EsperarAte([&] { return servidor->Mensagens().size() == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(Rcpts(*servidor, "ana@arvalis.test"), 1);
}

}  // namespace

namespace {

// Regression: a server that took the message but answered QUIT with a 4xx ended the conversation with
// that error, and the mail it already had was queued for another attempt: it would have arrived twice.
TEST_F(FilaEmailTeste, MailAceitoAntesDeUmQuitRecusadoNaoVoltaAFila) {
    TServidorSmtpFalso servidor({TServidorSmtpFalso::Comportamento::RecusaQuit});
    Apontar(QStringLiteral("127.0.0.1"), servidor.Porta());
    Enviar({Mail("ana@arvalis.test", "Sensor 1 atingiu 30ºC de temperatura.")});
    ASSERT_TRUE(EsperarAte([&] { return servidor.Mensagens() == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(Log("<421 encerrando").size(), 1);
    EXPECT_TRUE(Log("nova tentativa em").isEmpty());
    EXPECT_EQ(servidor.Conexoes(), 1);
}

}  // namespace

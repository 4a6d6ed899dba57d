/*
 * Exercises the SMS retry queue end to end. Each test builds a TEnvioSms wired to the
 * database-backed queue from TBancoFilaTeste and points it at a loopback port where nothing
 * listens yet, so every send fails at first. The test then starts a fake HTTP provider on that
 * port and waits with EsperarAte until the queue has delivered or dropped the SMS. Finally it
 * checks the requests received, the log lines and the queue rows. SetUp picks the port before
 * CriarEnvio because the URL in the parameters is built from it.
 */
#include <gtest/gtest.h>

#include <QMap>
#include "PortaLivre.h"

#include "ArmazemChaves.h"
#include "BancoFilaTeste.h"
#include "ConexaoBanco.h"
#include "EnvioSms.h"
#include "FilaEnvioBD.h"
#include "ProvedoresSms.h"
#include "ServidorHttpFalso.h"
#include "UntConfigIni.h"

namespace {

using namespace std::chrono_literals;

// This number appears verbatim in the request body check ("Celular=...") and in every log text the
// tests search for, so those strings must change with it.
const QString kNumero = "11987654321";
// The fake server answers only on this path plus "EnviaSMS", so it must match the path the sender
// builds from Url().
const QByteArray kCaminhoTww = "/reluzcap/wsreluzcap.asmx/";
// This is the upper bound for each EsperarAte wait, so a stuck queue fails the test instead of
// hanging it.
constexpr int kLimiteMs = 120000;

// This key store returns empty text for every key and discards writes, so TEnvioSms runs without
// any stored configuration.
class TChavesVazias : public IArmazemChaves {
  public:
    QString LerArquivoConfiguracaoStringBD(const QString&) override { return {}; }
    void GravarArquivoConfiguracaoStringBD(const QString&, const QString&) override {}
};

// The XML body is the same for every status; only the reason phrase follows it, "OK" for 200 and
// "Internal Server Error" for anything else.
TRespostaFalsa RespostaTww(int status = 200) {
    const QByteArray corpo = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"" +
                             QByteArray(ProvedoresSms::kNamespaceTww) + "\">OK</string>";
    return {status, status == 200 ? "OK" : "Internal Server Error", corpo};
}

// SMS through TWW on a loopback port where the provider is down at first; waiting SMS in a real
// Termometro.gdb; pauses between attempts cut to a fraction of a second.
class FilaSmsTeste : public testing::Test, protected TBancoFilaTeste {
  protected:
    void SetUp() override {
        m_porta = PortaLivre();
        CriarEnvio(24);
    }
    void TearDown() override { m_sms.reset(); }
    // The previous sender is destroyed before the new one is built, so only one sender at a time
    // uses m_filaBD. The provider code goes in as the text "2", horas becomes the retry window,
    // and pausa is the delay between attempts.
    void CriarEnvio(int horas, std::chrono::milliseconds pausa = 200ms) {
        m_sms.reset();
        m_sms = std::make_unique<TEnvioSms>(m_log, m_chaves, m_pasta.Caminho());
        m_sms->DefinirFila(m_filaBD.get());
        m_sms->DefinirPausaTeste(pausa);
        TParametrosServico p;
        p.tstSmsCodProvedor = QStringLiteral("2");
        p.tstURLSMS = Url();
        p.tstUsuarioSMS = QStringLiteral("conta");
        p.tstSenhaSMS = QStringLiteral("senha");
        p.tinEmailRetentativaHoras = horas;
        m_sms->AplicarParametros(p);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_porta) + kCaminhoTww; }
    void Alerta() {
        m_sms->EnviarSms(Url(), "conta", "senha", kNumero, "Alerta! Ha sensor(es) fora da faixa");
    }
    // This is true only when nothing waits in memory, no retry is running and the queue table has
    // no rows left.
    bool Encerrado() { return m_sms->SmsAguardando() == 0 && !m_sms->Reenviando() && Linhas() == 0; }

    TChavesVazias m_chaves;
    std::unique_ptr<TEnvioSms> m_sms;
    quint16 m_porta = 0;
};

TEST_F(FilaSmsTeste, ProvedorForaDoArEDepoisDeVoltaRecebeOSmsUmaVez) {
    EXPECT_NO_THROW(Alerta());  // the alert loop goes on to the next recipient
    // Right after the failed alert, the SMS is either waiting or being retried at that moment, so
    // exactly one of the two counts it.
    EXPECT_EQ(m_sms->SmsAguardando() + (m_sms->Reenviando() ? 1 : 0), 1);
    // Two failures before the provider exists show that retries keep running while it is down.
    ASSERT_TRUE(EsperarAte([&] { return Falhas() >= 2; }, kLimiteMs));

    TServidorHttpFalso provedor;
    provedor.Responder(kCaminhoTww + "EnviaSMS", RespostaTww());
    ASSERT_TRUE(provedor.Iniciar(m_porta));
    // The test waits for exactly one request and a fully drained queue, which shows the SMS is
    // delivered once and then removed.
    ASSERT_TRUE(EsperarAte([&] { return provedor.Pedidos().size() == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(provedor.Pedidos().size(), 1u);
    EXPECT_TRUE(provedor.Pedidos()[0].corpo.contains("Celular=11987654321"));
    EXPECT_EQ(Log("SMS enviado para 11987654321 na tentativa").size(), 1);
    // There are at least two retry lines: one for each failure while the provider was down, plus
    // the retry that succeeded.
    EXPECT_GE(Log("Reenviando SMS para 11987654321").size(), 2);
}

TEST_F(FilaSmsTeste, RecusaDoProvedorNaoEhRepetida) {
    TServidorHttpFalso provedor;
    provedor.Responder(kCaminhoTww + "EnviaSMS", RespostaTww(500));
    // Down at the alert, refusing when it is back: one request, then the SMS is dropped.
    Alerta();
    // The server starts only after the alert, so the first attempt fails and the 500 arrives on a
    // retry, which then drops the SMS.
    ASSERT_TRUE(provedor.Iniciar(m_porta));
    ASSERT_TRUE(EsperarAte([&] { return provedor.Pedidos().size() == 1 && Encerrado(); }, kLimiteMs));
    EXPECT_EQ(Log("SMS para 11987654321 recusado pelo provedor").size(), 1);
    // A refusal at the alert itself reaches the caller as it always did, and nothing waits.
    EXPECT_THROW(Alerta(), std::runtime_error);
    EXPECT_EQ(m_sms->SmsAguardando(), 0);
    EXPECT_EQ(Linhas(), 0);
    // Two requests reach the provider: the single queued retry and the direct second alert.
    EXPECT_EQ(provedor.Pedidos().size(), 2u);
}

TEST_F(FilaSmsTeste, SmsQueEsperaSobreviveAoReinicio) {
    // A one-hour pause keeps any retry from running, so the row stays in the table until the
    // simulated restart.
    CriarEnvio(24, 1h);
    Alerta();
    ASSERT_EQ(Linhas(), 1);

    TServidorHttpFalso provedor;
    provedor.Responder(kCaminhoTww + "EnviaSMS", RespostaTww());
    ASSERT_TRUE(provedor.Iniciar(m_porta));
    // A fresh sender stands in for a restart. The UPDATE makes the stored row due now, so
    // CarregarPendentes sends it without waiting.
    CriarEnvio(24);
    m_banco->Executar("UPDATE FILAENVIO SET DTPROXIMA = :T", {{"T", QDateTime::currentDateTime()}});
    m_sms->CarregarPendentes();
    ASSERT_TRUE(EsperarAte([&] { return provedor.Pedidos().size() == 1 && Encerrado(); }, kLimiteMs));
    // CarregarPendentes logs the number of loaded rows once, here 1.
    EXPECT_EQ(Log("1 SMS aguardando nova tentativa de envio").size(), 1);
}

TEST_F(FilaSmsTeste, ComZeroHorasOuNoTesteAFalhaSobeComoSempre) {
    // With a zero-hour window, nothing is queued and the failure goes straight to the caller.
    CriarEnvio(0);
    EXPECT_THROW(Alerta(), std::runtime_error);
    CriarEnvio(24);
    // EnviarSmsTeste never queues, even with a 24-hour window.
    EXPECT_THROW(m_sms->EnviarSmsTeste(Url(), "conta", "senha", kNumero, "teste"), std::runtime_error);
    EXPECT_EQ(m_sms->SmsAguardando(), 0);
    EXPECT_EQ(Linhas(), 0);
}

}  // namespace

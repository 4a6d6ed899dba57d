#include <vector>

#include <gtest/gtest.h>

#include "AlertaSemLeitura.h"
#include "ApoioAlerta.h"
#include "PastaTeste.h"
#include "RegistroSensor.h"
#include "RegrasAlerta.h"
#include "TabelaLeituras.h"
#include "UntConfigIni.h"
#include "UntConst.h"

namespace {

// A row holding this value counts as a silent step.
const QString kSem = QLatin1String(UntConst::kValorSemSensor);
const QString kNaoLido = QLatin1String(UntConst::kValorSemLeitura);  // rows rebuilt by a configuration load
const QDateTime t0{QDate(2024, 3, 10), QTime(10, 0, 0)};
// When the same thermometer moves to another address, its count, its return notice and its last
// valid reading are dropped.
constexpr const char* kEndereco = "10.0.0.7:8204";
constexpr const char* kOutroEndereco = "10.0.0.8:8204";

// One sensor's temperature text per step, one step a minute; what the piece says after each step.
struct Passo {
    QString temperatura;
    int silenciosoMinutos;  // -1: not silent for the alarm
    bool voltouEmail;       // announced back on the e-mail channel in this step
    const char* endereco = kEndereco;
    bool presente = true;  // false: the sensor is not configured in this step
};

struct Cenario {
    const char* nome;
    // Minutes of silence before the alarm; 0 turns it off.
    int limite;
    bool avisarEmail;  // the e-mail channel sends the alarm whenever the sensor is silent
    std::vector<Passo> passos;
};

// Silence is timed from the first silent step, not from the last reading. In the first scenario
// the silences at steps 1 to 3 reach only 2 minutes, below 3. In the second, steps 0 to 3 reach 3
// and alarm.
TEST(AlertaSemLeitura, TabelaDeCenarios) {
    const Cenario cenarios[] = {
        {"abaixo do limite nada",
         3,
         true,
         {{"+5.0", -1, false}, {kSem, -1, false}, {kSem, -1, false}, {kSem, -1, false}, {"+5.0", -1, false}}},
        {"no limite alarma e volta uma vez",
         3,
         true,
         {{kSem, -1, false},
          {kSem, -1, false},
          {kSem, -1, false},
          {kSem, 3, false},
          {kSem, 4, false},
          {"+5.0", -1, true},
          {"+5.1", -1, false}}},
        {"desligado com zero",
         0,
         true,
         {{kSem, -1, false}, {kSem, -1, false}, {kSem, -1, false}, {"+5.0", -1, false}}},
        {"volta sem aviso enviado nao anuncia",
         2,
         false,
         {{kSem, -1, false}, {kSem, -1, false}, {kSem, 2, false}, {"+5.0", -1, false}}},
        {"uma resposta no meio recomeca a contagem",
         2,
         false,
         {{kSem, -1, false},
          {kSem, -1, false},
          {"+5.0", -1, false},
          {kSem, -1, false},
          {kSem, -1, false},
          {kSem, 2, false}}},
        {"nao monitorado nao alarma",
         1,
         true,
         {{QLatin1String(UntConst::kValorNaoMonitorado), -1, false},
          {QLatin1String(UntConst::kValorNaoMonitorado), -1, false}}},
        {"carga de configuracao nao recomeca a contagem",
         3,
         false,
         {{kSem, -1, false}, {kSem, -1, false}, {kNaoLido, -1, false}, {kSem, 3, false}}},
        {"alarma enviado antes da carga ainda anuncia a volta",
         2,
         true,
         {{kSem, -1, false}, {kSem, -1, false}, {kSem, 2, false}, {kNaoLido, -1, false}, {"+5.0", -1, true}}},
        {"outro endereco recomeca",
         2,
         true,
         {{kSem, -1, false},
          {kSem, -1, false},
          {kSem, 2, false},
          {kNaoLido, -1, false, kOutroEndereco},
          {kSem, -1, false, kOutroEndereco},
          {"+5.0", -1, false, kOutroEndereco}}},
        {"removido e recolocado recomeca",
         2,
         true,
         {{kSem, -1, false},
          {kSem, -1, false},
          {kSem, 2, false},
          {kSem, -1, false, kEndereco, false},
          {kSem, -1, false},
          {"+5.0", -1, false}}},
    };
    // Each scenario gets a fresh TAlertaSemLeitura, so no state carries over.
    for (const Cenario& c : cenarios) {
        TAlertaSemLeitura a;
        for (size_t i = 0; i < c.passos.size(); ++i) {
            const Passo& p = c.passos[i];
            // The name has spaces around it, and the expected sentence shows it without them.
            TLinhaLeitura linha = Linha(7, " Camara ", p.temperatura, "50.0");
            linha.Endereco = QString::fromLatin1(p.endereco);
            // Step i is observed at t0 plus i minutes; an absent sensor is an empty row list,
            // which drops its state.
            a.Observar(p.presente ? QList<TLinhaLeitura>{linha} : QList<TLinhaLeitura>{},
                       t0.addSecs(60 * qint64(i)), c.limite);
            const QString onde = QString("%1, passo %2").arg(c.nome).arg(i);
            if (p.silenciosoMinutos < 0) {
                EXPECT_TRUE(a.Silenciosos().isEmpty()) << onde.toStdString();
            } else {
                ASSERT_EQ(a.Silenciosos().size(), 1) << onde.toStdString();
                EXPECT_EQ(a.Silenciosos()[0].termometro, "7");
                EXPECT_EQ(
                    TAlertaSemLeitura::Frase(a.Silenciosos()[0].nome, a.Silenciosos()[0].minutos),
                    QString::fromUtf8("Sensor Camara sem leitura há %1 minutos.").arg(p.silenciosoMinutos))
                    << onde.toStdString();
                // Only e-mail is ever marked, so the SMS side below never sees a return: the marks
                // are kept per channel.
                if (c.avisarEmail) {
                    a.MarcarAvisado("7", TAlertaSemLeitura::Canal::Email);
                }
            }
            EXPECT_EQ(a.Voltaram(TAlertaSemLeitura::Canal::Email).size(), p.voltouEmail ? 1 : 0)
                << onde.toStdString();
            EXPECT_TRUE(a.Voltaram(TAlertaSemLeitura::Canal::Sms).isEmpty()) << onde.toStdString();
        }
    }
}

// Neither the missing-sensor value nor unparsable text ("lixo") moves the last valid reading; only
// a proper temperature does.
TEST(AlertaSemLeitura, UltimaLeituraValida) {
    TAlertaSemLeitura a;
    EXPECT_FALSE(a.UltimaLeituraValida("1").isValid());
    a.Observar({Linha(1, "A", "+5.0", "50.0")}, t0, 10);
    a.Observar({Linha(1, "A", kSem, kSem)}, t0.addSecs(60), 10);
    a.Observar({Linha(1, "A", "lixo", "50.0")}, t0.addSecs(120), 10);
    EXPECT_EQ(a.UltimaLeituraValida("1"), t0);
    a.Observar({Linha(1, "A", "+6.0", "50.0")}, t0.addSecs(180), 10);
    EXPECT_EQ(a.UltimaLeituraValida("1"), t0.addSecs(180));
}

// A load keeps the last valid reading, a new address clears it, and an empty observation drops
// every sensor.
TEST(AlertaSemLeitura, UltimaLeituraValidaAtravesDeUmaCarga) {
    TAlertaSemLeitura a;
    TLinhaLeitura l = Linha(1, "A", "+5.0", "50.0");
    l.Endereco = kEndereco;
    a.Observar({l}, t0, 10);
    l.Temperatura = kNaoLido;
    a.Observar({l}, t0.addSecs(60), 10);
    EXPECT_EQ(a.UltimaLeituraValida("1"), t0);
    l.Endereco = kOutroEndereco;
    a.Observar({l}, t0.addSecs(120), 10);
    EXPECT_FALSE(a.UltimaLeituraValida("1").isValid());
    a.Observar({}, t0.addSecs(180), 10);
    EXPECT_TRUE(a.UltimasLeiturasValidas().isEmpty());
}

TRegistroSensor SensorConfigurado(int n, const QString& ip) {
    TRegistroSensor s;
    s.Sensor = n;
    s.NomeSensor = "Camara " + QString::number(n);
    s.TemperaturaMaxima = 8;
    s.UmidadeMaxima = 99;
    s.IP = ip;
    s.Porta = 8204;
    s.Status = "S";
    return s;
}

// A configuration load that lands between the reads and the alert step of a cycle, on the real readings
// table: sensor 1 keeps its address and its count, sensor 2 moves to another address and starts again.
TEST(AlertaSemLeitura, CargaNoMeioDoCiclo) {
    TPastaTeste pasta;
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta.Caminho());
    log.SetTipoArquivoLog(1);
    TTabelaLeituras tabela(log);
    QList<TRegistroSensor> sensores{SensorConfigurado(1, "127.0.0.2"), SensorConfigurado(2, "127.0.0.3")};
    tabela.Reconstruir(sensores, 2);
    TAlertaSemLeitura a;
    const auto ler = [&] {
        for (int n = 1; n <= 2; ++n) {
            tabela.AtualizarLeitura(n, "A", QString(), QString(), false, false);  // no answer
        }
    };
    // With a limit of 3, minutes 0 to 2 stay below it.
    for (int minuto = 0; minuto <= 2; ++minuto) {
        ler();
        a.Observar(tabela.Copiar(), t0.addSecs(60 * minuto), 3);
        EXPECT_TRUE(a.Silenciosos().isEmpty()) << minuto;
    }
    ler();
    sensores[1].IP = "127.0.0.9";
    // The rebuild lands after the read and before Observar, so minute 3 sees rebuilt rows. These
    // raise no alarm, yet keep sensor 1's count.
    tabela.Reconstruir(sensores, 2);
    a.Observar(tabela.Copiar(), t0.addSecs(180), 3);
    EXPECT_TRUE(a.Silenciosos().isEmpty());
    ler();
    a.Observar(tabela.Copiar(), t0.addSecs(240), 3);
    // At minute 4 sensor 1 has been silent since minute 0, which is 4 minutes. Sensor 2 restarted
    // with its new address and is not silent yet.
    ASSERT_EQ(a.Silenciosos().size(), 1);
    EXPECT_EQ(a.Silenciosos()[0].termometro, "1");
    EXPECT_EQ(a.Silenciosos()[0].minutos, 4);
}

// Through both channels: the same confirmation (third alerting cycle) and resend rules as a range
// alert, an event kind of its own, and the return sentence once.
class SemLeituraCanais : public ::testing::Test {
  protected:
    // Silence alarms after 2 minutes; two e-mail accounts and one SMS contact receive it, with
    // resends every 60 minutes.
    SemLeituraCanais() {
        chaves.valores["SHORTDATEFORMAT"] = "dd/mm/yyyy";
        TParametrosServico& p = ciclo.parametros;
        AlertasNosDoisCanais(p, 60);
        p.tinAlertaSemLeituraMin = 2;
        ciclo.teEmailsLista = {TContaEmail{"Ana", "ana@exemplo.com"}, TContaEmail{"Bia", "bia@exemplo.com"}};
        ciclo.teSmsLista = {TContaSms{"Ana", "99990000", 11}};
    }
    // One alert cycle for thermometer 3 at t0 plus the given minutes, e-mail rules before SMS
    // rules on the same rows.
    void Ciclo(const QString& temperatura, int minuto) {
        ciclo.agora = t0.addSecs(60 * qint64(minuto));
        const QList<TLinhaLeitura> linhas{Linha(3, "Freezer", temperatura, "50.0")};
        regras.MonitorarEmail(linhas, ciclo);
        regras.MonitorarSMS(linhas, ciclo);
    }

    TLocalTeste local{QLocale::c()};
    TChavesFalsas chaves;
    TEventosFalsos eventos;
    TFilaFalsa fila;
    TEnviadorFalso sms;
    TRegrasAlerta regras{chaves, eventos, fila, sms};
    TCicloAlerta ciclo;
};

// +25.0 lies inside Linha's default 18 to 30 range, so only silence can alarm. Silence starts at
// minute 1, and minute 5 is the third alerting cycle, so the alarm says 5 - 1 = 4 minutes.
TEST_F(SemLeituraCanais, AlarmeConfirmadoEVolta) {
    Ciclo("+25.0", 0);
    for (int m = 1; m <= 5; ++m) {
        Ciclo(kSem, m);  // silent for 2+ minutes from minute 3 on: alerting cycles 3, 4, 5
    }
    ASSERT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(fila.mails[0].HdrSubject, QString::fromUtf8("Sensor Freezer sem leitura há 4 minutos."));
    EXPECT_EQ(fila.mails[1].HdrTo, "bia@exemplo.com");
    ASSERT_EQ(sms.enviados.size(), 1);
    EXPECT_TRUE(
        sms.enviados[0].mensagem.contains(QString::fromUtf8("Sensor Freezer sem leitura há 4 minutos.")));
    EXPECT_FALSE(sms.enviados[0].mensagem.contains("fora da faixa"));
    const QList<TEvento> alarme = eventos.eventos;
    // The first event is an e-mail one (kind 11), the last the SMS one (kind 12).
    ASSERT_EQ(alarme.size(), 3);
    EXPECT_EQ(alarme[0],
              (TEvento{11, "3", QString::fromUtf8("Enviado e-mail: Sensor Freezer sem leitura há 4 minutos."),
                       "ana@exemplo.com"}));
    EXPECT_EQ(alarme[2],
              (TEvento{12, "3", QString::fromUtf8("Enviado SMS: Sensor Freezer sem leitura há 4 minutos."),
                       "99990000"}));

    Ciclo("+25.0", 6);
    Ciclo("+25.0", 7);
    // Two answering cycles add one return e-mail per account and one SMS, not one per cycle.
    ASSERT_EQ(fila.mails.size(), 4);
    EXPECT_EQ(fila.mails[2].HdrSubject, "Sensor Freezer voltou a responder.");
    ASSERT_EQ(sms.enviados.size(), 2);
    EXPECT_TRUE(sms.enviados[1].mensagem.contains("Sensor Freezer voltou a responder."));
    EXPECT_EQ(eventos.eventos.last(),
              (TEvento{12, "3", "Enviado SMS: Sensor Freezer voltou a responder.", "99990000"}));
}

// A limit of 0 sends nothing after 10 silent minutes, nor when the sensor answers again.
TEST_F(SemLeituraCanais, DesligadoComZero) {
    ciclo.parametros.tinAlertaSemLeituraMin = 0;
    for (int m = 0; m <= 10; ++m) {
        Ciclo(kSem, m);
    }
    Ciclo("+25.0", 11);
    EXPECT_TRUE(fila.mails.isEmpty());
    EXPECT_TRUE(sms.enviados.isEmpty());
    EXPECT_TRUE(eventos.eventos.isEmpty());
}

}  // namespace

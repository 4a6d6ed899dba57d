/*
 * Tests the alert rules by driving them with fake key, event, mail-queue and SMS-sender objects
 * and then reading what each fake recorded. A test cycle calls the sensor e-mail step, the module
 * e-mail step, the sensor SMS step and the module SMS step in that order, all with the same
 * ciclo.agora. The tests pin down several rules: only the third cycle with an alert sends; resends
 * wait whole minutes, stamped per message position; and the exact e-mail and SMS texts and event
 * rows. TListaTermometros::Devido and TConfirmacaoCiclos are also tested on their own.
 */
#include <iterator>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ApoioAlerta.h"
#include "ConfirmacaoCiclos.h"
#include "ListaTermometros.h"
#include "RegrasAlerta.h"

namespace {

// The expected temperature sentence for sensor Sala at +31.0, with the "," that the fixture's
// DECIMALSEPARATOR key asks for.
const QString kFrase = QString::fromUtf8("Sensor Sala atingiu +31,0ºC de temperatura.");

class RegrasAlerta : public ::testing::Test {
  protected:
    // The address is stored with surrounding spaces so the tests can show that mail headers get it
    // trimmed while event rows keep it as entered. The SMS contact's 11 is put in front of the
    // number, giving "1199990000".
    RegrasAlerta() {
        chaves.valores["SHORTDATEFORMAT"] = "dd/mm/yyyy";
        chaves.valores["DECIMALSEPARATOR"] = ",";
        TParametrosServico& p = ciclo.parametros;
        AlertasNosDoisCanais(p, 2);
        p.tstModuloRemotoEntrada01 = "Porta";
        p.tstModuloRemotoEntrada02 = "Panico";
        ciclo.teEmailsLista = {TContaEmail{"Ana", " ana@exemplo.com "}};
        ciclo.teSmsLista = {TContaSms{"Ana", "99990000", 11}};
    }

    // E-mail steps run before SMS steps, and sensor steps before module steps, so the queue and
    // sender see messages in that order.
    void Ciclo(const QList<TLinhaLeitura>& linhas, const QDateTime& agora) {
        ciclo.agora = agora;
        regras.MonitorarEmail(linhas, ciclo);
        regras.MonitorarEmailModuloRemoto(ciclo);
        regras.MonitorarSMS(linhas, ciclo);
        regras.MonitorarSMSModuloRemoto(ciclo);
    }
    void Ciclos(int n, const QList<TLinhaLeitura>& linhas, const QDateTime& agora) {
        for (int i = 0; i < n; ++i) {
            Ciclo(linhas, agora);
        }
    }

    // With humidity at 50.0 in both, +31.0 raises a temperature alert and +25.0 raises none.
    static QList<TLinhaLeitura> Alerta() { return {Linha(4, "Sala", "+31.0", "50.0")}; }
    static QList<TLinhaLeitura> Normal() { return {Linha(4, "Sala", "+25.0", "50.0")}; }

    // With the C locale the default separator would be '.', so the ',' in the expected texts can
    // only come from the DECIMALSEPARATOR key.
    TLocalTeste local{QLocale::c()};
    TChavesFalsas chaves;
    TEventosFalsos eventos;
    TFilaFalsa fila;
    TEnviadorFalso sms;
    TRegrasAlerta regras{chaves, eventos, fila, sms};
    TCicloAlerta ciclo;
    const QDateTime t0{QDate(2024, 3, 10), QTime(10, 0, 0)};
};

// One row of the table: the alert flag of each cycle, the seconds between cycles, and the running
// total expected after each cycle.
struct CenarioCiclos {
    const char* nome;
    std::vector<bool> alertas;
    int passoSegundos;
    std::vector<int> enviados;  // after each cycle, counted from the start
};

// Trace of "persistente depois do intervalo": cycles run at 0, 60, …, 300 s. The third cycle (120
// s) sends and restarts the count. The sixth (300 s) confirms again 180 s after the stamp, past
// the 2-minute interval, so it sends a second time. With 5 s steps, the sixth cycle at 25 s is
// still inside the interval.
TEST_F(RegrasAlerta, TerceiroCicloComAlerta) {
    const CenarioCiclos cenarios[] = {
        {"tres seguidos", {true, true, true}, 5, {0, 0, 1}},
        {"ausente no terceiro", {true, true, false, true}, 5, {0, 0, 0, 1}},
        {"nenhum", {false, false, false, false}, 5, {0, 0, 0, 0}},
        {"persistente dentro do intervalo", {true, true, true, true, true, true}, 5, {0, 0, 1, 1, 1, 1}},
        {"persistente depois do intervalo", {true, true, true, true, true, true}, 60, {0, 0, 1, 1, 1, 2}},
    };
    for (const CenarioCiclos& c : cenarios) {
        // Each scenario gets fresh rules and fakes so counts and stamps never carry over. The keys
        // are copied so the date and separator formats match the fixture.
        TChavesFalsas chavesC = chaves;
        TEventosFalsos eventosC;
        TFilaFalsa filaC;
        TEnviadorFalso smsC;
        TRegrasAlerta regrasC(chavesC, eventosC, filaC, smsC);
        for (size_t i = 0; i < c.alertas.size(); ++i) {
            ciclo.agora = t0.addSecs(c.passoSegundos * static_cast<int>(i));
            const QList<TLinhaLeitura> linhas = c.alertas[i] ? Alerta() : Normal();
            regrasC.MonitorarEmail(linhas, ciclo);
            regrasC.MonitorarSMS(linhas, ciclo);
            EXPECT_EQ(filaC.mails.size(), c.enviados[i]) << c.nome << " ciclo " << i + 1;
            EXPECT_EQ(smsC.enviados.size(), c.enviados[i]) << c.nome << " ciclo " << i + 1;
        }
    }
}

TEST_F(RegrasAlerta, ConteudoDoEmailEEventos) {
    ciclo.teEmailsLista << TContaEmail{"Bia", "bia@exemplo.com"};
    // The padded name "  Sala " comes out trimmed in the text, and humidity 99.5 adds a second
    // message. That makes 2 messages × 2 recipients = 4 mails.
    Ciclos(3, {Linha(4, "  Sala ", "+31.0", "99.5")}, t0);

    ASSERT_EQ(fila.mails.size(), 4);
    const TMailData& m = fila.mails[0];
    EXPECT_EQ(m.HdrFrom, "alarme@exemplo.com");
    EXPECT_EQ(m.RcptName, "ana@exemplo.com");
    EXPECT_EQ(m.HdrTo, "ana@exemplo.com");
    EXPECT_EQ(m.HdrSubject, kFrase);
    EXPECT_EQ(m.MailMessage, "10/03/2024 - 10:00 - " + kFrase);  // blank standard text: no CR
    // Message by message, and within each, recipient by recipient.
    EXPECT_EQ(fila.mails[1].HdrTo, "bia@exemplo.com");
    EXPECT_EQ(fila.mails[2].HdrSubject, "Sensor Sala atingiu 99,5% de umidade relativa.");
    // The queue is started once for the whole batch, not once per mail.
    EXPECT_EQ(fila.inicios, 1);

    const QList<TEvento> esperados = {
        {1, "4", "Enviado e-mail: " + kFrase, " ana@exemplo.com "},
        {1, "4", "Enviado e-mail: " + kFrase, "bia@exemplo.com"},
        {2, "4", "Enviado e-mail: Sensor Sala atingiu 99,5% de umidade relativa.", " ana@exemplo.com "},
        {2, "4", "Enviado e-mail: Sensor Sala atingiu 99,5% de umidade relativa.", "bia@exemplo.com"},
    };
    // Only types 1 and 2 are kept, which are the types the e-mail sends log here. Other event
    // types would otherwise break the list comparison.
    QList<TEvento> deEmail;
    for (const TEvento& e : eventos.eventos) {
        if (e.tipo == 1 || e.tipo == 2) {
            deEmail << e;
        }
    }
    EXPECT_EQ(deEmail, esperados);
}

TEST_F(RegrasAlerta, CorpoComTextoPadraoEHoraDozeHoras) {
    chaves.valores["HORAMINUTOPADRAO"] = "12 H";
    ciclo.parametros.ttyMsgEmailPad = {"Verifique a camara", "Ramal 20"};
    // With "12 H", 15:04 is written as "03:04 pm". A non-blank standard text adds a lone "\r"
    // after the sentence, and each of its lines ends in "\r\n".
    Ciclos(3, Alerta(), QDateTime(QDate(2024, 3, 10), QTime(15, 4)));
    ASSERT_EQ(fila.mails.size(), 1);
    EXPECT_EQ(fila.mails[0].MailMessage,
              "10/03/2024 - 03:04 pm - " + kFrase + "\rVerifique a camara\r\nRamal 20\r\n");

    // With the standard message off, the date prefix and the sentence are dropped. The 16:00 cycle
    // is 56 minutes after the first send, well past the interval, so it sends.
    ciclo.parametros.tboMensagemPadrao = false;
    Ciclos(3, Alerta(), QDateTime(QDate(2024, 3, 10), QTime(16, 0)));
    ASSERT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(fila.mails[1].MailMessage, "Verifique a camara\r\nRamal 20\r\n");
}

TEST_F(RegrasAlerta, ConteudoDoSmsEEventos) {
    ciclo.parametros.ttyMsgSmsPad = {"Ligue para", "a portaria"};
    ciclo.teSmsLista << TContaSms{"Bia", "88887777", 21};
    Ciclos(3, {Linha(4, "Sala", "+31.0", "99.5")}, t0);

    // One SMS goes to each contact, not one per message: two contacts give two SMS even though
    // there are two alert messages.
    ASSERT_EQ(sms.enviados.size(), 2);
    const TSmsEnviado& s = sms.enviados[0];
    EXPECT_EQ(s.url, "http://127.0.0.1:8099/sms");
    EXPECT_EQ(s.usuario, "usuario");
    EXPECT_EQ(s.senha, "senha");
    EXPECT_EQ(s.numero, "1199990000");
    // The SMS carries a fixed generic sentence, not the sensor sentences. The standard lines are
    // joined with no separator, hence "paraa".
    EXPECT_EQ(
        s.mensagem,
        "10/03/2024 - 10:00 - Alerta! Ha sensor(es) com temperatura e/ou umidade fora da faixa - Verifique. "
        "Ligue paraa portaria");
    EXPECT_EQ(sms.enviados[1].numero, "2188887777");

    // The SMS event wording spells out "graus Celsius" and ends in a space, unlike the e-mail
    // sentence. Events run contact by contact and log the number without its area code.
    const QString temp =
        QString::fromUtf8("Enviado SMS: Sensor Sala atingiu +31,0 graus Celsius de temperatura. ");
    const QString umid = "Enviado SMS: Sensor Sala atingiu 99,5% de umidade relativa.";
    const QList<TEvento> esperados = {
        {6, "4", temp, "99990000"},
        {6, "4", umid, "99990000"},
        {6, "4", temp, "88887777"},
        {6, "4", umid, "88887777"},
    };
    QList<TEvento> deSms;
    for (const TEvento& e : eventos.eventos) {
        if (e.tipo == 6) {
            deSms << e;
        }
    }
    EXPECT_EQ(deSms, esperados);
}

struct CasoReenvio {
    const char* nome;
    int intervalo;  // TEMPOREEMAIL as the load converts it ("2" -> 2, empty -> 1)
};

TEST_F(RegrasAlerta, ReenvioAposMinutosInteiros) {
    // The empty case runs with interval 1, as the load would give it.
    for (const CasoReenvio& c : {CasoReenvio{"TEMPOREEMAIL 2", 2}, CasoReenvio{"TEMPOREEMAIL vazio", 1}}) {
        TFilaFalsa filaC;
        TEnviadorFalso smsC;
        TRegrasAlerta regrasC(chaves, eventos, filaC, smsC);
        ciclo.parametros.tinRenviarEmail = c.intervalo;
        ciclo.parametros.tinRenviarSMS = c.intervalo;
        // Three cycles each time, so the confirmation count reaches three and a send is attempted.
        const auto tres = [&](const QDateTime& agora) {
            ciclo.agora = agora;
            for (int i = 0; i < 3; ++i) {
                regrasC.MonitorarEmail(Alerta(), ciclo);
                regrasC.MonitorarSMS(Alerta(), ciclo);
            }
        };
        tres(t0);
        EXPECT_EQ(filaC.mails.size(), 1) << c.nome;
        // For interval 2 this is 119 s: one second short of due, so nothing more goes out.
        tres(t0.addSecs(60 * c.intervalo - 1));
        EXPECT_EQ(filaC.mails.size(), 1) << c.nome;
        EXPECT_EQ(smsC.enviados.size(), 1) << c.nome;
        // Exactly 60 × interval seconds later, both channels are due again.
        tres(t0.addSecs(60 * c.intervalo));
        EXPECT_EQ(filaC.mails.size(), 2) << c.nome;
        EXPECT_EQ(smsC.enviados.size(), 2) << c.nome;
    }
}

TEST_F(RegrasAlerta, CarimboEscolhidoPelaPosicao) {
    // Stamps belong to a position in the message list, not to a sensor. Sensor A's message at
    // position 0 stamps slot 1 at t0.
    const QList<TLinhaLeitura> soPrimeiro = {Linha(1, "A", "+31.0", "50.0"), Linha(2, "B", "+25.0", "50.0")};
    const QList<TLinhaLeitura> soSegundo = {Linha(1, "A", "+25.0", "50.0"), Linha(2, "B", "+31.0", "50.0")};
    Ciclos(3, soPrimeiro, t0);
    ASSERT_EQ(fila.mails.size(), 1);
    // Sensor B's message is at position 0 and so uses slot 1, stamped a minute ago.
    Ciclos(3, soSegundo, t0.addSecs(60));
    EXPECT_EQ(fila.mails.size(), 1);
    EXPECT_EQ(sms.enviados.size(), 1);
    // At 120 s slot 1 is due again, so B's message finally goes, with B's subject.
    Ciclos(3, soSegundo, t0.addSecs(120));
    ASSERT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(fila.mails[1].HdrSubject, QString::fromUtf8("Sensor B atingiu +31,0ºC de temperatura."));
}

TEST_F(RegrasAlerta, SmsSegueOSlotDaUltimaPosicao) {
    const QList<TLinhaLeitura> um = {Linha(1, "A", "+31.0", "50.0"), Linha(2, "B", "+25.0", "50.0")};
    const QList<TLinhaLeitura> dois = {Linha(1, "A", "+31.0", "50.0"), Linha(2, "B", "+31.0", "50.0")};
    // Position 0 uses slot 1; with one message, the last position is also slot 1.
    Ciclos(3, um, t0);  // slot 1 stamped at t0
    ASSERT_EQ(sms.enviados.size(), 1);
    // The e-mail goes only for position 1, whose slot 2 was never stamped. The SMS goes because
    // slot 2, the last one, is due.
    Ciclos(3, dois, t0.addSecs(60));  // slot 1 not due, slot 2 (the last) due
    EXPECT_EQ(sms.enviados.size(), 2);
    EXPECT_EQ(fila.mails.size(), 2);
    // Slot 1 is due again but slot 2, the last, is not: e-mail goes for position 0, the SMS stays.
    Ciclos(3, dois, t0.addSecs(120));
    EXPECT_EQ(fila.mails.size(), 3);
    EXPECT_EQ(sms.enviados.size(), 2);
    // The SMS stamp of position 0's slot still moves to this cycle's time, even though no SMS went
    // out.
    EXPECT_EQ(regras.ListaTermometros().Slot(0).dtUltTempExcSms, t0.addSecs(120));
}

TEST_F(RegrasAlerta, TrintaSlotsAtendemTodasAsPosicoes) {
    QList<TLinhaLeitura> linhas;
    for (int n = 1; n <= 16; ++n) {
        // Both +40.0 and 100.0 are out of range, so 16 sensors give 32 messages for one recipient.
        linhas << Linha(n, "S" + QString::number(n), "+40.0", "100.0");  // two messages each: 32
    }
    Ciclos(3, linhas, t0);
    EXPECT_EQ(regras.Email().Mensagem().size(), 32);
    // Positions 31 and 32 share slot 30 with position 30, which has just been stamped.
    EXPECT_EQ(fila.mails.size(), 30);
    // Slot takes a zero-based position: index 31 (position 32) maps to slot 30, and index 29
    // (position 30) shows that slot's stamp.
    EXPECT_EQ(regras.ListaTermometros().Slot(31).Sensor, 30);
    EXPECT_EQ(regras.ListaTermometros().Slot(29).dtUltTempExc, t0);
}

TEST_F(RegrasAlerta, JobEmCursoOuSemPortaDescartaOCiclo) {
    // While a mail job is in progress the whole cycle is dropped. The confirmation count stays at
    // 0 and the queue is never started.
    fila.jobEmCurso = true;
    Ciclos(3, Alerta(), t0);
    EXPECT_TRUE(fila.mails.isEmpty());
    EXPECT_EQ(fila.inicios, 0);
    EXPECT_EQ(regras.Email().ConfirmaEnvioEmail(), 0);
    fila.jobEmCurso = false;
    // The dropped cycles did not count: two clean cycles are not enough, and the next one is the
    // third.
    Ciclos(2, Alerta(), t0);
    EXPECT_TRUE(fila.mails.isEmpty());
    Ciclo(Alerta(), t0);
    EXPECT_EQ(fila.mails.size(), 1);

    // Ports and URLs made only of spaces count as blank. At 600 s both channels are due, yet
    // nothing goes out and the queue is not started again.
    ciclo.parametros.tstPORTASMTP = "  ";
    ciclo.parametros.tstURLSMS = " ";
    Ciclos(3, Alerta(), t0.addSecs(600));
    EXPECT_EQ(fila.mails.size(), 1);
    EXPECT_EQ(fila.inicios, 1);
    EXPECT_EQ(sms.enviados.size(), 1);
}

TEST_F(RegrasAlerta, SemDestinatariosOsCarimbosAndamMesmoAssim) {
    ciclo.teEmailsLista.clear();
    ciclo.teSmsLista.clear();
    // With no recipients nothing is sent or logged, but the t0 stamp is still set. So the cycle at
    // 60 s, within the 2-minute interval, sends nothing even with a recipient back.
    Ciclos(3, Alerta(), t0);
    EXPECT_TRUE(fila.mails.isEmpty());
    EXPECT_TRUE(sms.enviados.isEmpty());
    EXPECT_TRUE(eventos.eventos.isEmpty());
    ciclo.teEmailsLista = {TContaEmail{"Ana", "ana@exemplo.com"}};
    Ciclos(3, Alerta(), t0.addSecs(60));
    EXPECT_TRUE(fila.mails.isEmpty());
}

TEST_F(RegrasAlerta, CanalDesligadoNaoCompoe) {
    Ciclos(2, Alerta(), t0);
    ciclo.parametros.tboNotificarEmail = false;
    // With the channel off, cycles compose nothing: the message list keeps the sentence from the
    // last cycle that ran, and the count stays at 2.
    Ciclos(5, Normal(), t0);
    EXPECT_EQ(regras.Email().Mensagem(), QStringList({kFrase}));
    EXPECT_EQ(regras.Email().ConfirmaEnvioEmail(), 2);
    ciclo.parametros.tboNotificarEmail = true;
    // One alert cycle with the channel back on is the third that counts, so it sends.
    Ciclo(Alerta(), t0);
    EXPECT_EQ(fila.mails.size(), 1);
}

// A garbled reading of one sensor (a byte of 0x80 or above in a digit reads as "?") is no alert of its
// own and never keeps the other sensors' alerts from going out.
TEST_F(RegrasAlerta, LeituraIlegivelNaoSilenciaOsOutrosSensores) {
    Ciclos(2, Alerta(), t0);
    // The "?" stands for a byte that could not be read as a digit. Sensor Sala's reading is still
    // valid.
    const QList<TLinhaLeitura> linhas = {Linha(1, "A", "+3?.0", "6?.0"), Linha(4, "Sala", "+31.0", "50.0")};
    Ciclo(linhas, t0);
    EXPECT_EQ(regras.Email().Mensagem(), QStringList{kFrase});
    ASSERT_EQ(fila.mails.size(), 1);
    EXPECT_EQ(fila.mails[0].HdrSubject, kFrase);
    EXPECT_EQ(sms.enviados.size(), 1);
}

TEST_F(RegrasAlerta, ReiniciarZeraContadoresECarimbos) {
    Ciclos(3, Alerta(), t0);
    ASSERT_EQ(fila.mails.size(), 1);
    // Two more alert cycles bring the count to 2 just before the reset.
    Ciclos(2, Alerta(), t0);
    regras.Reiniciar();
    // After Reiniciar two cycles are not enough, since the count restarted from zero.
    Ciclos(2, Alerta(), t0);
    EXPECT_EQ(fila.mails.size(), 1);
    // Counters started again and the stamps are fresh: the same minute sends again.
    Ciclo(Alerta(), t0);
    EXPECT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(sms.enviados.size(), 2);
}

TEST_F(RegrasAlerta, ModuloRemotoComAsDuasEntradas) {
    ciclo.parametros.tboAcionarModuloRemoto = true;
    // Both inputs active give one e-mail per input, each named by its configured label.
    ciclo.modulo.S1.Estado = "1";
    ciclo.modulo.S2.Estado = "1";
    Ciclos(3, Normal(), t0);

    // The module's single entry "1" is also the objeto that its event rows carry.
    EXPECT_EQ(regras.Email().SensorMensagemModRemoto(), QStringList({"1"}));
    EXPECT_EQ(regras.Sms().SensorMensagemModRemoto(), QStringList({"1"}));
    ASSERT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(fila.mails[0].HdrSubject, "O Modulo Remoto: Porta foi ativada!");
    EXPECT_EQ(fila.mails[1].MailMessage, "10/03/2024 - 10:00 - O Modulo Remoto: Panico foi ativada!");
    // The module SMS is one per contact with its own generic sentence, not one per input.
    ASSERT_EQ(sms.enviados.size(), 1);
    EXPECT_EQ(sms.enviados[0].mensagem,
              "10/03/2024 - 10:00 - Alerta! Ha modulo remoto acionando - Verifique. ");

    const QList<TEvento> esperados = {
        {8, "1", "O Modulo Remoto: Porta foi ativada!", " ana@exemplo.com "},
        {8, "1", "O Modulo Remoto: Panico foi ativada!", " ana@exemplo.com "},
        {9, "1", "O Modulo Remoto: Porta foi ativada!", "99990000"},
        {9, "1", "O Modulo Remoto: Panico foi ativada!", "99990000"},
    };
    EXPECT_EQ(eventos.eventos, esperados);

    // One stamp for the module: within the interval nothing goes out again.
    Ciclos(3, Normal(), t0.addSecs(60));
    EXPECT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(sms.enviados.size(), 1);
}

TEST_F(RegrasAlerta, ModuloRemotoEsperaOJobDoModulo) {
    ciclo.parametros.tboAcionarModuloRemoto = true;
    ciclo.modulo.S2.Estado = "1";
    // Only the module's mail job is running: module e-mails are dropped and their count stays 0,
    // but the module SMS still goes out.
    fila.jobModuloEmCurso = true;
    Ciclos(3, Normal(), t0);
    EXPECT_TRUE(fila.mails.isEmpty());
    EXPECT_EQ(regras.Email().ConfirmaEnvioEmailModRem(), 0);
    EXPECT_EQ(sms.enviados.size(), 1);
}

// One case for Devido: the last stamp, the seconds from it to now, and the interval in minutes.
struct CasoDevido {
    const char* nome;
    QDateTime carimbo;
    qint64 segundosDepois;
    int intervalo;
    bool devido;
};

// A null stamp is always due. Otherwise it is due once at least 60 × interval seconds have passed:
// 119 of 120 is not, 120 is. Interval 0 is due at once, and a now three minutes before the stamp
// also counts as due.
TEST(ListaTermometros, Devido) {
    const QDateTime t(QDate(2024, 3, 10), QTime(10, 0, 0));
    const CasoDevido casos[] = {
        {"nunca enviado", QDateTime(), 0, 2, true},
        {"1m59s de 2", t, 119, 2, false},
        {"2m de 2", t, 120, 2, true},
        {"59s de 1", t, 59, 1, false},
        {"1m de 1", t, 60, 1, true},
        {"intervalo 0", t, 0, 0, true},
        {"relogio atrasado 3m", t, -180, 2, true},
    };
    for (const CasoDevido& c : casos) {
        EXPECT_EQ(TListaTermometros::Devido(c.carimbo, t.addSecs(c.segundosDepois), c.intervalo), c.devido)
            << c.nome;
    }
}

}  // namespace

// Cycles without an alert neither count nor clear the count; the third cycle with one confirms it.
TEST(ConfirmacaoCiclos, TerceiroCicloComAlertaConfirmaERecomeca) {
    // Trace: alert cycles at indices 0, 2 and 4 make three, so index 4 confirms and restarts the
    // count. Indices 5, 6 and 7 make the next three, confirming at 7.
    const bool alertas[] = {true, false, true, false, true, true, true, true};
    const bool confirma[] = {false, false, false, false, true, false, false, true};
    TConfirmacaoCiclos c;
    for (size_t i = 0; i < std::size(alertas); ++i) {
        EXPECT_EQ(c.Contar(alertas[i]), confirma[i]) << i;
    }
    // A confirming call leaves the count at zero.
    EXPECT_EQ(c.Ciclos(), 0);
    c.Contar(true);
    c.Zerar();
    EXPECT_EQ(c.Ciclos(), 0);
}

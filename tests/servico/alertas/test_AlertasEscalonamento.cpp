#include <gtest/gtest.h>

#include "AlertasEscalonamento.h"
#include "ApoioAlarmes.h"
#include "ApoioAlerta.h"
#include "RegrasAlerta.h"

namespace {

using Estado = TCondicaoAlarme::Estado;

const QDateTime t0{QDate(2024, 3, 10), QTime(10, 0, 0)};
const QString kFrase = QString::fromUtf8("Sensor Sala atingiu +31,0ºC de temperatura.");

// Recipients on every level: Ana (1), Bia (2) and Caio (3) by e-mail, Dora (2) by SMS; escalation every
// 30 minutes; one alarm (sensor 4 too warm) open since t0.
class AlertasEscalonamento : public testing::Test {
  protected:
    AlertasEscalonamento() {
        chaves.valores["SHORTDATEFORMAT"] = "dd/mm/yyyy";
        chaves.valores["DECIMALSEPARATOR"] = ",";
        AlertasNosDoisCanais(ciclo.parametros, 2);
        ciclo.parametros.tinEscalonamentoMin = 30;
        ciclo.teEmailsLista = {
            {"Ana", "ana@exemplo.com", 1}, {"Bia", "bia@exemplo.com", 2}, {"Caio", "caio@exemplo.com", 3}};
        ciclo.teSmsLista = {{"Dora", "99990000", 11, 2}};
        for (int i = 0; i < 3; ++i) {
            alarmes.Observar({{"T4", "4", "Sala", kFrase, Estado::Ativa}}, t0);
        }
    }
    void Em(int minutos) {
        ciclo.agora = t0.addSecs(60 * minutos);
        escalonamento.Monitorar(ciclo);
    }
    QStringList Destinos() const {
        QStringList d;
        for (const TMailData& m : fila.mails) {
            d << m.RcptName;
        }
        return d;
    }

    TLocalTeste local{QLocale::c()};
    TChavesFalsas chaves;
    TEventosFalsos eventos;
    TFilaFalsa fila;
    TEnviadorFalso sms;
    TPersistenciaFalsa persistencia;
    TRegistroAlarmes alarmes{persistencia};
    TAlertasEscalonamento escalonamento{alarmes, chaves, eventos, fila, sms};
    TCicloAlerta ciclo;
};

TEST_F(AlertasEscalonamento, CadaNivelUmaVezNaHoraCerta) {
    Em(29);
    EXPECT_TRUE(fila.mails.isEmpty());
    Em(30);
    EXPECT_EQ(Destinos(), QStringList{"bia@exemplo.com"});
    ASSERT_EQ(fila.mails.size(), 1);
    EXPECT_EQ(fila.mails[0].HdrSubject, QString::fromUtf8("[Nível 2] ") + kFrase);
    EXPECT_EQ(fila.mails[0].MailMessage,
              QString::fromUtf8("10/03/2024 - 10:30 - Nível 2 - alarme sem reconhecimento há 30 minutos: ") +
                  kFrase);
    ASSERT_EQ(sms.enviados.size(), 1);
    EXPECT_EQ(sms.enviados[0].numero, "1199990000");
    EXPECT_EQ(sms.enviados[0].mensagem,
              "10/03/2024 - 10:30 - Nivel 2 - alarme sem reconhecimento ha 30 min: " + kFrase + " ");
    Em(45);
    EXPECT_EQ(fila.mails.size(), 1);  // level 2 once
    Em(60);
    EXPECT_EQ(Destinos(), (QStringList{"bia@exemplo.com", "caio@exemplo.com"}));
    EXPECT_EQ(sms.enviados.size(), 1);  // nobody on SMS level 3
    Em(600);
    EXPECT_EQ(fila.mails.size(), 2);
    const QList<TEvento> esperados = {
        {1, "4", QString::fromUtf8("Enviado e-mail nível 2: ") + kFrase, "bia@exemplo.com"},
        {6, "4", QString::fromUtf8("Enviado SMS nível 2: ") + kFrase, "99990000"},
        {1, "4", QString::fromUtf8("Enviado e-mail nível 3: ") + kFrase, "caio@exemplo.com"},
    };
    EXPECT_EQ(eventos.eventos, esperados);
}

// After a stop longer than two intervals both levels go out at once, in order.
TEST_F(AlertasEscalonamento, AtrasadoMandaOsDoisNiveisEmOrdem) {
    Em(61);
    EXPECT_EQ(Destinos(), (QStringList{"bia@exemplo.com", "caio@exemplo.com"}));
}

// A channel that is off sends nothing and keeps the level for when it is back.
TEST_F(AlertasEscalonamento, CanalDesligadoGuardaONivel) {
    ciclo.parametros.tboNotificarEmail = false;
    Em(30);
    EXPECT_TRUE(fila.mails.isEmpty());
    EXPECT_EQ(sms.enviados.size(), 1);
    ciclo.parametros.tboNotificarEmail = true;
    Em(31);
    EXPECT_EQ(Destinos(), QStringList{"bia@exemplo.com"});
    EXPECT_EQ(sms.enviados.size(), 1);
}

TEST_F(AlertasEscalonamento, ZeroDesligaOEscalonamento) {
    ciclo.parametros.tinEscalonamentoMin = 0;
    Em(600);
    EXPECT_TRUE(fila.mails.isEmpty());
    EXPECT_TRUE(sms.enviados.isEmpty());
}

// An acknowledged alarm escalates no further; its announcement goes once to whoever it reached.
TEST_F(AlertasEscalonamento, ReconhecidoParaEAvisaQuemRecebeu) {
    alarmes.MarcarEnviado("T4", CanalAlarme::Email, 1);
    Em(30);  // level 2 by e-mail and SMS
    fila.mails.clear();
    sms.enviados.clear();
    eventos.eventos.clear();
    alarmes.Reconhecer("T4", QString::fromUtf8("Porta da câmara\r\nfechada"), {"ana", "pc-ana", "local"},
                       t0.addSecs(1900));
    Em(61);
    const QString texto = QString::fromUtf8("Alarme de Sala reconhecido por ana: Porta da câmara fechada");
    EXPECT_EQ(Destinos(),
              (QStringList{"ana@exemplo.com", "bia@exemplo.com"}));  // not Caio: level 3 never went out
    ASSERT_FALSE(fila.mails.isEmpty());
    EXPECT_EQ(fila.mails[0].HdrSubject, texto);
    ASSERT_EQ(sms.enviados.size(), 1);
    EXPECT_EQ(sms.enviados[0].mensagem, "10/03/2024 - 11:01 - " + texto);
    EXPECT_EQ(eventos.eventos.size(), 3);
    EXPECT_EQ(eventos.eventos[0].tipo, 14);
    EXPECT_EQ(eventos.eventos[2].tipo, 15);
    Em(120);
    EXPECT_EQ(fila.mails.size(), 2);  // announced once, no level 3
}

// The alert steps themselves: only level-1 recipients get the alerts; once the alarm is acknowledged
// nothing is resent until it is back in range and out again.
TEST(RegrasAlertaReconhecimento, ReconhecidoNaoReenviaAteSairDeNovo) {
    TLocalTeste local{QLocale::c()};
    TChavesFalsas chaves;
    chaves.valores["SHORTDATEFORMAT"] = "dd/mm/yyyy";
    TEventosFalsos eventos;
    TFilaFalsa fila;
    TEnviadorFalso sms;
    TPersistenciaFalsa persistencia;
    TRegistroAlarmes alarmes(persistencia);
    TRegrasAlerta regras(chaves, eventos, fila, sms);
    regras.DefinirAlarmes(&alarmes);
    TCicloAlerta ciclo;
    AlertasNosDoisCanais(ciclo.parametros, 2);
    ciclo.parametros.tinEscalonamentoMin = 0;
    ciclo.teEmailsLista = {{"Ana", "ana@exemplo.com", 1}, {"Bia", "bia@exemplo.com", 2}};
    ciclo.teSmsLista = {{"Ana", "99990000", 11, 1}, {"Bia", "88880000", 21, 2}};
    const QList<TLinhaLeitura> fora = {Linha(4, "Sala", "+31.0", "50.0")};
    const QList<TLinhaLeitura> dentro = {Linha(4, "Sala", "+25.0", "50.0")};
    int minuto = 0;
    const auto ciclos = [&](int n, const QList<TLinhaLeitura>& linhas) {
        for (int i = 0; i < n; ++i) {
            ciclo.agora = t0.addSecs(60 * minuto++);
            regras.MonitorarEmail(linhas, ciclo);
            regras.MonitorarSMS(linhas, ciclo);
            regras.MonitorarEscalonamento(ciclo);
        }
    };
    ciclos(3, fora);
    ASSERT_EQ(fila.mails.size(), 1);
    EXPECT_EQ(fila.mails[0].RcptName, "ana@exemplo.com");
    ASSERT_EQ(sms.enviados.size(), 1);
    EXPECT_EQ(sms.enviados[0].numero, "1199990000");
    ASSERT_EQ(alarmes.Abertos().size(), 1);
    EXPECT_EQ(alarmes.Abertos()[0].nivelEmail, 1);

    alarmes.Reconhecer("T4", "ventilador trocado", {"ana", "pc", "local"}, ciclo.agora);
    ciclos(1, fora);  // the announcement
    EXPECT_EQ(fila.mails.size(), 2);
    ciclos(9, fora);  // well past the resend interval: nothing
    EXPECT_EQ(fila.mails.size(), 2);
    EXPECT_EQ(sms.enviados.size(), 2);

    ciclos(1, dentro);
    ciclos(3, fora);  // out again: a new alarm, sent again
    EXPECT_EQ(fila.mails.size(), 3);
    EXPECT_EQ(sms.enviados.size(), 3);
    EXPECT_FALSE(alarmes.Abertos().value(0).reconhecido);
}

}  // namespace

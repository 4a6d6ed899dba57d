/*
 * Tests the alert checks of the panel. Alertas turns grid rows into alert lines, event texts and
 * the sensors they belong to, and Verificar adds a pop-up decision whose count is kept across
 * calls in a TEstado. Every row gets the same limits, 2 to 8 for temperature and 20 to 80 for
 * humidity, and the clock is fixed at kAgora, so each line starts with 14:32:05. The window tests
 * play the dialog's part: they mark OK or close on the state themselves and track whether a window
 * is open.
 */
#include <gtest/gtest.h>

#include "VerificacaoAlerta.h"

namespace {

using VerificacaoAlerta::TAjustes;
using VerificacaoAlerta::TEstado;
using VerificacaoAlerta::TObservacao;

const QLocale kPonto = QLocale::c();
const QLocale kVirgula(QLocale::Portuguese, QLocale::Brazil);
const QDateTime kAgora(QDate(2026, 3, 9), QTime(14, 32, 5));

TLinhaGrade Sensor(const char* n, const char* nome, const QString& t, const QString& u) {
    TLinhaGrade l;
    l.Termometro = n;
    l.NomeSensor = nome;
    l.Temperatura = t;
    l.Umidade = u;
    l.TemperaturaMinima = 2;
    l.TemperaturaMaxima = 8;
    l.UmidadeMinima = 20;
    l.UmidadeMaxima = 80;
    return l;
}

// The line shown gives the time, the value as the grid shows it and the limit crossed; the event text
// the service records is the one it always had (the value as the service sent it).
TEST(VerificacaoAlerta, LinhasEEventos) {
    struct Caso {
        const char* nome;
        QList<TLinhaGrade> linhas;
        TAjustes ajustes;
        QStringList sensores, linhasAlerta, eventos;
        bool completa = true;
        QLocale local = kPonto;
    };
    const QString grau = QString::fromUtf8("°C");
    // Both limits are inclusive (8 and 2 alert, 7.9 does not). The alert line writes the value and
    // the limit with one decimal in the user's locale, while the event keeps the service's text as
    // sent ("+30.2" and "8,5" stay as they are). In these cases the first TAjustes flag enables
    // the humidity check, and the second switches the wording to "graus Celsius". A sensor
    // alerting on both gets two lines and two Sensores() entries, in grid order rather than by
    // sensor number. An unreadable value, "nan" included, stops the scan there: earlier alerts
    // stay and completa is false.
    const Caso casos[] = {
        {"igual ao maximo alerta",
         {Sensor("1", "Camara", "8", "50")},
         {},
         {"1"},
         {QString::fromUtf8("14:32:05 Sensor Camara atingiu 8.0°C de temperatura (máxima 8.0°C).")},
         {"Pop-Up ativado: Sensor Camara quando atingiu 8 C de temperatura."}},
        {"dentro da faixa nao alerta", {Sensor("1", "Camara", "7.9", "50")}, {}, {}, {}, {}},
        {"igual ao minimo alerta",
         {Sensor("1", "Camara", "2", "50")},
         {},
         {"1"},
         {QString::fromUtf8("14:32:05 Sensor Camara atingiu 2.0°C de temperatura (mínima 2.0°C).")},
         {"Pop-Up ativado: Sensor Camara quando atingiu 2 C de temperatura."}},
        {"sinal e zeros do servico, virgula do usuario",
         {Sensor("1", "Camara", "+30.2", "50")},
         {},
         {"1"},
         {QString::fromUtf8("14:32:05 Sensor Camara atingiu 30,2°C de temperatura (máxima 8,0°C).")},
         {"Pop-Up ativado: Sensor Camara quando atingiu +30.2 C de temperatura."},
         true,
         kVirgula},
        {"virgula do servico",
         {Sensor("1", "Camara", "8,5", "50")},
         {},
         {"1"},
         {QString::fromUtf8("14:32:05 Sensor Camara atingiu 8.5°C de temperatura (máxima 8.0°C).")},
         {"Pop-Up ativado: Sensor Camara quando atingiu 8,5 C de temperatura."}},
        {"codigos nunca alertam",
         {Sensor("1", "A", "999997", "999996"), Sensor("2", "B", "999999", "5")},
         {true, false, 0},
         {"2"},
         {QString::fromUtf8("14:32:05 Sensor B atingiu 5.0% de umidade relativa (mínima 20.0%).")},
         {"PoP-Up ativado: Sensor B atingiu 5% de umidade relativa."}},
        {"umidade desligada", {Sensor("1", "A", "5", "95")}, {false, false, 0}, {}, {}, {}},
        {"graus por extenso e duas linhas por sensor",
         {Sensor("3", "Sala", "9", "81")},
         {true, true, 0},
         {"3", "3"},
         {QString::fromUtf8("14:32:05 Sensor Sala atingiu 9.0 graus Celsius (máxima 8.0 graus Celsius)."),
          QString::fromUtf8("14:32:05 Sensor Sala atingiu 81.0% de umidade relativa (máxima 80.0%).")},
         {"PoP-Up ativado: Sensor Sala atingiu 9 graus Celsius.",
          "PoP-Up ativado: Sensor Sala atingiu 81% de umidade relativa."}},
        {"dois sensores na ordem da grade",
         {Sensor("7", "B", "10", "50"), Sensor("3", "A", "1", "50")},
         {},
         {"7", "3"},
         {QString::fromUtf8("14:32:05 Sensor B atingiu 10.0°C de temperatura (máxima 8.0°C)."),
          QString::fromUtf8("14:32:05 Sensor A atingiu 1.0°C de temperatura (mínima 2.0°C).")},
         {"Pop-Up ativado: Sensor B quando atingiu 10 C de temperatura.",
          "Pop-Up ativado: Sensor A quando atingiu 1 C de temperatura."}},
        {"texto ilegivel encerra na linha",
         {Sensor("1", "A", "9", "50"), Sensor("2", "B", "x", "50")},
         {},
         {"1"},
         {QString::fromUtf8("14:32:05 Sensor A atingiu 9.0°C de temperatura (máxima 8.0°C).")},
         {"Pop-Up ativado: Sensor A quando atingiu 9 C de temperatura."},
         false},
        {"nan nunca e numero", {Sensor("1", "A", "nan", "50")}, {}, {}, {}, {}, false},
    };
    for (const Caso& c : casos) {
        // The empty silence map means no sensor in these cases counts as silent.
        const auto r = VerificacaoAlerta::Alertas(c.linhas, c.ajustes, TObservacao{kAgora, {}}, c.local);
        EXPECT_EQ(r.Sensores(), c.sensores) << c.nome;
        EXPECT_EQ(r.Linhas(), c.linhasAlerta) << c.nome;
        EXPECT_EQ(r.Eventos(), c.eventos) << c.nome;
        EXPECT_EQ(r.completa, c.completa) << c.nome;
    }
}

// A sensor silent beyond ALERTASEMLEITURAMIN alerts (the service already does by mail); not before,
// not when the setting is 0, and never for the other codes.
TEST(VerificacaoAlerta, SensorSilenciosoAlemDoLimite) {
    struct Caso {
        const char* nome;
        QString temperatura;
        int minutosSemLeitura;
        int silenciosoHaMinutos;  // -1: not silent
        bool alerta;
    };
    const Caso casos[] = {
        {"silencioso alem do limite", "999997", 10, 11, true},
        {"exatamente no limite", "999997", 10, 10, true},
        {"ainda dentro do limite", "999997", 10, 9, false},
        {"limite zero desliga", "999997", 0, 600, false},
        {"sem leitura desde a carga nao e silencio", "999999", 10, 60, false},
        {"lido de novo", "5", 10, -1, false},
    };
    for (const Caso& c : casos) {
        // Maps a sensor number to the moment it went silent. With no entry, as in the last case,
        // the sensor is not silent.
        QHash<QString, QDateTime> silencio;
        if (c.silenciosoHaMinutos >= 0) {
            // With a 10-minute limit, 11 and exactly 10 silent minutes alert and 9 do not, and a
            // limit of 0 turns the check off. Of the values tried, only 999997 with an entry
            // alerts; 999999 does not, even after 60 minutes.
            silencio.insert("4", kAgora.addSecs(-60 * c.silenciosoHaMinutos));
        }
        TAjustes ajustes;
        ajustes.minutosSemLeitura = c.minutosSemLeitura;
        const auto r = VerificacaoAlerta::Alertas({Sensor("4", "Freezer", c.temperatura, "50")}, ajustes,
                                                  TObservacao{kAgora, silencio}, kPonto);
        // Temperature "5" lies inside 2 to 8, so the one expected alert can only be the silence
        // alert.
        ASSERT_EQ(r.alertas.size(), c.alerta ? 1 : 0) << c.nome;
        if (c.alerta) {
            EXPECT_EQ(r.alertas[0].sensor, "4");
            EXPECT_EQ(r.alertas[0].tipo, VerificacaoAlerta::TipoAlerta::SemLeitura);
            EXPECT_TRUE(r.alertas[0].texto.startsWith("14:32:05 Sensor Freezer sem leitura desde "))
                << r.alertas[0].texto.toStdString();
        }
    }
}

// The pop-up states over a sequence of checks with an injected clock (ms). Each step: the values are
// out of range or not, whether a window exists, an "OK" or close in between, and the expected decision.
TEST(VerificacaoAlerta, EstadosDaJanela) {
    enum class Antes { Nada, Ok, Fechar };
    struct Passo {
        qint64 agora;
        bool fora;
        Antes antes;
        bool abre;
    };
    struct Caso {
        const char* nome;
        int reabrir;
        QList<Passo> passos;
    };
    // Three consecutive out-of-range checks open the window. With reabrir 5, the OK at 10000 ms
    // delays reopening until 300000 ms after that step: 10000 + 300000 = 310000 opens, while
    // 305000 does not, although many checks have passed. Closing without OK leaves controle
    // unchanged, so the count simply restarts and the third check opens again. A check within
    // range clears both the count and a pending OK wait.
    const QList<Caso> casos = {
        {"abre na terceira verificacao",
         0,
         {{1000, true, Antes::Nada, false},
          {2000, true, Antes::Nada, false},
          {3000, true, Antes::Nada, true}}},
        {"reabrir 0: tres verificacoes depois do OK",
         0,
         {{1000, true, Antes::Nada, false},
          {2000, true, Antes::Nada, false},
          {3000, true, Antes::Nada, true},
          {4000, true, Antes::Ok, false},
          {5000, true, Antes::Nada, false},
          {6000, true, Antes::Nada, true}}},
        {"reabrir 5 minutos: espera o intervalo medido da primeira verificacao apos o OK",
         5,
         {{1000, true, Antes::Nada, false},
          {2000, true, Antes::Nada, false},
          {3000, true, Antes::Nada, true},
          {10000, true, Antes::Ok, false},
          {11000, true, Antes::Nada, false},
          {12000, true, Antes::Nada, false},
          {300000, true, Antes::Nada, false},
          {305000, true, Antes::Nada, false},
          {310000, true, Antes::Nada, true}}},
        {"fechar pela caixa nao conta como OK",
         5,
         {{1000, true, Antes::Nada, false},
          {2000, true, Antes::Nada, false},
          {3000, true, Antes::Nada, true},
          {4000, true, Antes::Fechar, false},
          {5000, true, Antes::Nada, false},
          {6000, true, Antes::Nada, true}}},
        // Two old excursions never make a new one open at its first check: a clean check starts the
        // three checks over.
        {"verificacao sem alerta zera a confirmacao",
         0,
         {{1000, true, Antes::Nada, false},
          {2000, true, Antes::Nada, false},
          {3000, false, Antes::Nada, false},
          {4000, true, Antes::Nada, false},
          {5000, true, Antes::Nada, false},
          {6000, true, Antes::Nada, true}}},
        {"valores de volta zeram o estado",
         5,
         {{1000, true, Antes::Nada, false},
          {2000, true, Antes::Nada, false},
          {3000, true, Antes::Nada, true},
          {4000, false, Antes::Ok, false},
          {5000, true, Antes::Nada, false},
          {6000, true, Antes::Nada, false},
          {7000, true, Antes::Nada, true}}},
    };
    for (const Caso& c : casos) {
        // estado carries over across every step of a case, as it would across checks; janela says
        // whether a dialog is showing.
        TEstado estado;
        bool janela = false;
        // Only reabrir varies by case. Here 5 equals 300000 ms on the injected clock, as the third
        // case's steps show.
        const TAjustes ajustes{false, false, c.reabrir, 0};
        int i = 0;
        for (const Passo& p : c.passos) {
            // Before this check the user answers the open window. An OK sets controle to 2, and
            // either answer clears confirmacoes and the open flag, so the count restarts from
            // zero.
            if (p.antes != Antes::Nada) {
                ASSERT_TRUE(janela) << c.nome;
                if (p.antes == Antes::Ok) {
                    estado.controle = 2;
                }
                estado.confirmacoes = 0;
                janela = false;
            }
            const auto r =
                VerificacaoAlerta::Verificar({Sensor("1", "A", p.fora ? "9" : "5", "50")}, ajustes,
                                             TObservacao{kAgora, {}}, estado, p.agora, janela, kPonto);
            EXPECT_EQ(r.abrir, p.abre) << c.nome << " passo " << i;
            // A window stays open until a later step answers it, and Verificar gets that flag on
            // the next call.
            janela = janela || r.abrir;
            ++i;
        }
    }
}

TEST(VerificacaoAlerta, JanelaAbertaNaoAbreOutraNemAcumula) {
    TEstado estado;
    const auto linhas = QList<TLinhaGrade>{Sensor("1", "A", "9", "50")};
    // While a window is open, six out-of-range checks never open another, and confirmacoes stays
    // at 2 or below instead of growing with each check.
    for (int i = 0; i < 6; ++i) {
        const auto r =
            VerificacaoAlerta::Verificar(linhas, {}, TObservacao{kAgora, {}}, estado, 1000 * i, true, kPonto);
        EXPECT_FALSE(r.abrir);
        EXPECT_LE(estado.confirmacoes, 2);
    }
}

}  // namespace

/*
 * Checks the sentence builders in ComposicaoAlerta. Each test fills three parallel string lists
 * (messages, sensor numbers and event texts) through a TListas view, then compares them with the
 * expected text. ComporSensores is driven with reading rows and with TOpcoes, which set the
 * decimal character, the event prefix, the temperature ending and whether humidity is judged.
 * ComporModuloRemoto is driven with the two remote-module inputs. Tests that parse readings first
 * create a TLocalTeste with a chosen QLocale.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "ApoioAlerta.h"
#include "ComposicaoAlerta.h"

namespace {

using namespace ComposicaoAlerta;

// Owns the three lists. The composers write through the TListas that Ref builds from them, and the
// tests then read the results straight from these members.
struct Listas {
    QStringList mensagens, sensores, eventos;
    TListas Ref() { return TListas{mensagens, sensores, eventos}; }
};

// E-mail options: a comma decimal, the e-mail event prefix and the ending chosen by
// FinalTemperatura(extenso). By default humidity is judged and the short ending is used, which the
// expected texts show as "ºC".
TOpcoes OpcoesEmail(bool umidade = true, bool extenso = false) {
    return TOpcoes{QChar(','), QString::fromUtf8(kInicioEventoEmail), FinalTemperatura(extenso), umidade};
}

// One table row: a name printed on failure, the raw temperature and humidity strings, whether
// humidity alerts are on, and the messages expected in order (empty when nothing should alert).
struct CasoComposicao {
    const char* nome;
    const char* temperatura;
    const char* umidade;
    bool alertarUmidade;
    QStringList mensagens;
};

TEST(ComposicaoAlerta, Sensores) {
    TLocalTeste local(QLocale::c());
    // 30.0 and +18.0 produce a message while 29.9 does not, so a reading on either limit already
    // alerts. The padded name "  Sala " comes out trimmed in every message.
    const CasoComposicao casos[] = {
        {"no maximo", "30.0", "50.0", true, {"Sensor Sala atingiu 30,0ºC de temperatura."}},
        {"abaixo do maximo", "29.9", "50.0", true, {}},
        {"no minimo", "+18.0", "50.0", true, {"Sensor Sala atingiu +18,0ºC de temperatura."}},
        {"umidade no maximo", "25.0", "99.0", true, {"Sensor Sala atingiu 99,0% de umidade relativa."}},
        {"ambos fora",
         "-5.0",
         "0.5",
         true,
         {"Sensor Sala atingiu -5,0ºC de temperatura.", "Sensor Sala atingiu 0,5% de umidade relativa."}},
        {"umidade desligada", "-5.0", "0.5", false, {"Sensor Sala atingiu -5,0ºC de temperatura."}},
        {"sem sensor com umidade", "999997", "0.5", true, {"Sensor Sala atingiu 0,5% de umidade relativa."}},
        {"sem leitura", "999999", "999999", true, {}},
        {"nao monitorado", "999996", "999996", true, {}},
    };
    for (const CasoComposicao& c : casos) {
        Listas l;
        TListas ref = l.Ref();
        // A fresh Listas per case keeps one case's output out of the next.
        ComporSensores({Linha(4, "  Sala ", c.temperatura, c.umidade)}, OpcoesEmail(c.alertarUmidade), ref);
        QStringList esperadas;
        for (const QString& m : c.mensagens) {
            esperadas << m;
        }
        EXPECT_EQ(l.mensagens, esperadas) << c.nome;
        // All three lists grow together, one sensor number and one event per message, and each
        // event is the message after "Enviado e-mail: ".
        EXPECT_EQ(l.sensores.size(), l.mensagens.size()) << c.nome;
        EXPECT_EQ(l.eventos.size(), l.mensagens.size()) << c.nome;
        for (int i = 0; i < l.mensagens.size(); ++i) {
            EXPECT_EQ(l.sensores[i], "4") << c.nome;
            EXPECT_EQ(l.eventos[i], "Enviado e-mail: " + l.mensagens[i]) << c.nome;
        }
    }
}

TEST(ComposicaoAlerta, FinaisPorCanal) {
    TLocalTeste local(TLocalTeste::PtBr());
    // The readings use a comma here. The same rows later print with "." for SMS, so the separator
    // used for output is set by TOpcoes, not by the input.
    const QList<TLinhaLeitura> linhas = {Linha(1, "A", "+31,0", "50,0"), Linha(2, "B", "25,0", "99,5")};
    Listas l;
    TListas ref = l.Ref();
    ComporSensores(linhas, OpcoesEmail(true, true), ref);
    EXPECT_EQ(l.mensagens, QStringList({"Sensor A atingiu +31,0 graus Celsius de temperatura.",
                                        "Sensor B atingiu 99,5% de umidade relativa."}));
    EXPECT_EQ(l.sensores, QStringList({"1", "2"}));

    // The SMS ending, as the expected event shows, leaves a trailing space after the period.
    const TOpcoes sms{QChar('.'), QString::fromUtf8(kInicioEventoSms),
                      QString::fromUtf8(kFinalTemperaturaSms), true};
    // The same ref is reused and the events hold only two entries, so the e-mail results were
    // replaced, not appended.
    ComporSensores(linhas, sms, ref);
    EXPECT_EQ(l.eventos, QStringList({"Enviado SMS: Sensor A atingiu +31.0 graus Celsius de temperatura. ",
                                      "Enviado SMS: Sensor B atingiu 99.5% de umidade relativa."}));
}

TEST(ComposicaoAlerta, ValorQueNaoEhNumeroFicaDeForaEOsOutrosSeguem) {
    TLocalTeste local(QLocale::c());
    Listas l;
    // The leftover entry checks that ComporSensores replaces the lists instead of adding to them.
    l.mensagens << "do ciclo anterior";
    TListas ref = l.Ref();
    // Row B has "?" among its digits, so neither of its values is judged. Only that row is
    // skipped, and row C is still reported.
    const QList<TLinhaLeitura> linhas = {Linha(1, "A", "40.0", "50.0"), Linha(2, "B", "4?.0", "9?.5"),
                                         Linha(3, "C", "40.0", "50.0")};
    ComporSensores(linhas, OpcoesEmail(), ref);
    EXPECT_EQ(l.mensagens, QStringList({"Sensor A atingiu 40,0ºC de temperatura.",
                                        "Sensor C atingiu 40,0ºC de temperatura."}));
    EXPECT_EQ(l.sensores, QStringList({"1", "3"}));
}

TEST(ComposicaoAlerta, ModuloRemoto) {
    TEntradasModuloRemoto modulo;
    Listas l;
    TListas ref = l.Ref();
    // Both inputs are in their default state, so nothing is composed.
    ComporModuloRemoto(modulo, "Porta", "Panico", ref);
    EXPECT_TRUE(l.mensagens.isEmpty());
    EXPECT_TRUE(l.sensores.isEmpty());

    modulo.S1.Estado = "1";
    modulo.S2.Estado = "1";
    ComporModuloRemoto(modulo, "Porta", "Panico", ref);
    EXPECT_EQ(l.mensagens,
              QStringList({"O Modulo Remoto: Porta foi ativada!", "O Modulo Remoto: Panico foi ativada!"}));
    // Module messages are their own event text with no prefix. Two messages record a single sensor
    // entry "1", so the lists are not parallel here.
    EXPECT_EQ(l.eventos, l.mensagens);
    EXPECT_EQ(l.sensores, QStringList({"1"}));

    // With S1 back to "0", only the S2 message remains, so the previous call's text is not kept.
    modulo.S1.Estado = "0";
    ComporModuloRemoto(modulo, "Porta", "Panico", ref);
    EXPECT_EQ(l.mensagens, QStringList({"O Modulo Remoto: Panico foi ativada!"}));
}

}  // namespace

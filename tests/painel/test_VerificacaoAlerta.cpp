#include <gtest/gtest.h>

#include "VerificacaoAlerta.h"

namespace {

using VerificacaoAlerta::TAjustes;
using VerificacaoAlerta::TEstado;

const QLocale kPonto = QLocale::c();

TLinhaGrade Sensor(const char* n, const char* nome, const QString& t, const QString& u) {
    TLinhaGrade l;
    l.Termometro = n;
    l.NomeSensor = nome;
    l.Temperatura = t;
    l.Umidade = u;
    l.TemperaturaMinima = "2";
    l.TemperaturaMaxima = "8";
    l.UmidadeMinima = "20";
    l.UmidadeMaxima = "80";
    return l;
}

TEST(VerificacaoAlerta, LinhasEEventos) {
    struct Caso {
        const char* nome;
        QList<TLinhaGrade> linhas;
        TAjustes ajustes;
        QStringList sensores, linhasAlerta, eventos;
        bool completa = true;
    };
    const Caso casos[] = {
        {"igual ao maximo alerta",
         {Sensor("1", "Camara", "8", "50")},
         {},
         {"1"},
         {"Sensor Camara atingiu 8 C de temperatura."},
         {"Pop-Up ativado: Sensor Camara quando atingiu 8 C de temperatura."}},
        {"dentro da faixa nao alerta", {Sensor("1", "Camara", "7.9", "50")}, {}, {}, {}, {}},
        {"igual ao minimo alerta",
         {Sensor("1", "Camara", "2", "50")},
         {},
         {"1"},
         {"Sensor Camara atingiu 2 C de temperatura."},
         {"Pop-Up ativado: Sensor Camara quando atingiu 2 C de temperatura."}},
        {"virgula do servico",
         {Sensor("1", "Camara", "8,5", "50")},
         {},
         {"1"},
         {"Sensor Camara atingiu 8,5 C de temperatura."},
         {"Pop-Up ativado: Sensor Camara quando atingiu 8,5 C de temperatura."}},
        {"codigos nunca alertam",
         {Sensor("1", "A", "999997", "999996"), Sensor("2", "B", "999999", "5")},
         {true, false, 0},
         {"2"},
         {"Sensor B atingiu 5% de umidade relativa."},
         {"PoP-Up ativado: Sensor B atingiu 5% de umidade relativa."}},
        {"umidade desligada", {Sensor("1", "A", "5", "95")}, {false, false, 0}, {}, {}, {}},
        {"graus por extenso e duas linhas por sensor",
         {Sensor("3", "Sala", "9", "81")},
         {true, true, 0},
         {"3", "3"},
         {"Sensor Sala atingiu 9 graus Celsius.", "Sensor Sala atingiu 81% de umidade relativa."},
         {"PoP-Up ativado: Sensor Sala atingiu 9 graus Celsius.",
          "PoP-Up ativado: Sensor Sala atingiu 81% de umidade relativa."}},
        {"dois sensores na ordem da grade",
         {Sensor("7", "B", "10", "50"), Sensor("3", "A", "1", "50")},
         {},
         {"7", "3"},
         {"Sensor B atingiu 10 C de temperatura.", "Sensor A atingiu 1 C de temperatura."},
         {"Pop-Up ativado: Sensor B quando atingiu 10 C de temperatura.",
          "Pop-Up ativado: Sensor A quando atingiu 1 C de temperatura."}},
        {"texto ilegivel encerra na linha",
         {Sensor("1", "A", "9", "50"), Sensor("2", "B", "x", "50")},
         {},
         {"1"},
         {"Sensor A atingiu 9 C de temperatura."},
         {"Pop-Up ativado: Sensor A quando atingiu 9 C de temperatura."},
         false},
    };
    for (const Caso& c : casos) {
        const auto r = VerificacaoAlerta::Alertas(c.linhas, c.ajustes, kPonto);
        EXPECT_EQ(r.sensores, c.sensores) << c.nome;
        EXPECT_EQ(r.linhas, c.linhasAlerta) << c.nome;
        EXPECT_EQ(r.eventos, c.eventos) << c.nome;
        EXPECT_EQ(r.completa, c.completa) << c.nome;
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
        TEstado estado;
        bool janela = false;
        const TAjustes ajustes{false, false, c.reabrir};
        int i = 0;
        for (const Passo& p : c.passos) {
            if (p.antes != Antes::Nada) {
                ASSERT_TRUE(janela) << c.nome;
                if (p.antes == Antes::Ok) {
                    estado.controle = 2;
                }
                estado.confirmacoes = 0;
                janela = false;
            }
            const auto r = VerificacaoAlerta::Verificar({Sensor("1", "A", p.fora ? "9" : "5", "50")}, ajustes,
                                                        estado, p.agora, janela, kPonto);
            EXPECT_EQ(r.abrir, p.abre) << c.nome << " passo " << i;
            janela = janela || r.abrir;
            ++i;
        }
    }
}

TEST(VerificacaoAlerta, JanelaAbertaNaoAbreOutraNemAcumula) {
    TEstado estado;
    const auto linhas = QList<TLinhaGrade>{Sensor("1", "A", "9", "50")};
    for (int i = 0; i < 6; ++i) {
        const auto r = VerificacaoAlerta::Verificar(linhas, {}, estado, 1000 * i, true, kPonto);
        EXPECT_FALSE(r.abrir);
        EXPECT_LE(estado.confirmacoes, 2);
    }
}

}  // namespace

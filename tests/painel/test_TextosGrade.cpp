/*
 * Table-driven tests of the text the panel grid shows: sensor cells, colored status replies, SMS
 * balance, process memory and uptime lines, and the conversion of date and time formats. Each case
 * pairs input as the service sends it with a user locale, so the expected text shows which decimal
 * separator is read and which is written.
 */
#include <gtest/gtest.h>

#include "LinhaGrade.h"
#include "LocalUsuario.h"
#include "MemoriaProcesso.h"
#include "TextosGrade.h"

namespace {

const QLocale kPonto = QLocale::c();
const QLocale kVirgula(QLocale::Portuguese, QLocale::Brazil);

// The two display texts differ from any number, so the code cases show whether a cell took the
// value or the row's display text.
TLinhaGrade Linha(const QString& temperatura, const QString& umidade) {
    TLinhaGrade l;
    l.Termometro = "1";
    l.Temperatura = temperatura;
    l.TemperaturaMostrar = "Falha no sensor";
    l.Umidade = umidade;
    l.UmidadeMostrar = "Sem sensor";
    return l;
}

TEST(TextosGrade, CelulasDaLinha) {
    struct Caso {
        const char* nome;
        QString temperatura, umidade;
        QLocale local;
        std::optional<QString> celTemp, celUmid;
    };
    const QString grau = QString::fromUtf8("°C");
    // Values round to one decimal (23.456 gives 23.5, 61,25 gives 61.3). Either separator is read
    // and the locale's separator is written, with no grouping (-1234.5 gives -1234,5). If either
    // field is unreadable, an empty one included, the whole result is nullopt.
    const Caso casos[] = {
        {"ponto no ponto", "23.456", "61", kPonto, "23.5" + grau, "61.0%"},
        {"virgula do servico no ponto", "23,4", "61,25", kPonto, "23.4" + grau, "61.3%"},
        {"ponto do servico na virgula", "23.4", "61", kVirgula, "23,4" + grau, "61,0%"},
        {"negativo sem grupo", "-1234.5", "5", kVirgula, "-1234,5" + grau, "5,0%"},
        {"codigo mostra o texto", "999997", "999999", kPonto, QString("Falha no sensor"),
         QString("Sem sensor")},
        {"nao monitorado", "999996", "40", kPonto, QString("Falha no sensor"), "40.0%"},
        {"texto ilegivel", "abc", "40", kPonto, std::nullopt, std::nullopt},
        {"umidade ilegivel", "20", "", kPonto, std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto r = TextosGrade::Celulas(Linha(c.temperatura, c.umidade), c.local);
        // ASSERT ends the test at the first case whose readability differs, so the optionals below
        // are only dereferenced when both have a value.
        ASSERT_EQ(r.has_value(), c.celTemp.has_value()) << c.nome;
        if (r) {
            EXPECT_EQ(r->temperatura, *c.celTemp) << c.nome;
            EXPECT_EQ(r->umidade, *c.celUmid) << c.nome;
        }
    }
}

TEST(TextosGrade, StatusColoridos) {
    struct Caso {
        const char* nome;
        QString resposta, vazio;
        int maximo;
        QString texto;
        QString cor;
    };
    // The reply splits at its first "||" into a color name and a trimmed text, which is cut to
    // maximo characters (70 x become 60). A reply equal to vazio yields empty text and color, and
    // an unknown color name yields an empty color.
    const Caso casos[] = {
        {"discador vermelho", QString::fromUtf8(" clRed||Não localizado. "), "||", 40,
         QString::fromUtf8("Não localizado."), "#ff0000"},
        {"discador vazio", "||", "||", 40, "", ""},
        {"modulo sem dado", "-1", "-1", 60, "", ""},
        {"modulo azul cortado", "clBlue||" + QString(70, 'x'), "-1", 60, QString(60, 'x'), "#0000ff"},
        {"so o primeiro separador", "clGreen||a||b", "||", 40, "a||b", "#008000"},
        {"cor desconhecida mantem a do rotulo", "clCinza||x", "||", 40, "x", ""},
    };
    for (const Caso& c : casos) {
        const auto s = TextosGrade::StatusColorido(c.resposta, c.vazio, c.maximo);
        EXPECT_EQ(s.texto, c.texto) << c.nome;
        EXPECT_EQ(s.cor, c.cor) << c.nome;
    }
}

TEST(TextosGrade, SaldoSms) {
    // Both of these replies give the dashes. Otherwise the amount gets two decimals and the
    // locale's grouping after "R$ ", and text that is not a number gives nullopt.
    EXPECT_EQ(TextosGrade::TextoSaldo("-1", kPonto), "--------");
    EXPECT_EQ(TextosGrade::TextoSaldo("401", kVirgula), "--------");
    EXPECT_EQ(TextosGrade::TextoSaldo("1234.5", QLocale(QLocale::English, QLocale::UnitedStates)),
              "R$ 1,234.50");
    EXPECT_EQ(TextosGrade::TextoSaldo("1234,5", kVirgula), "R$ 1.234,50");
    EXPECT_EQ(TextosGrade::TextoSaldo("saldo?", kVirgula), std::nullopt);
}

TEST(TextosGrade, LinhasDeMemoriaEDeTempo) {
    // 12345 * 1024 + 512 bytes is 12345.5 K, grouped for pt_BR, and a whole count such as 2048
    // bytes shows no decimal. 90061 seconds is 86400 + 3600 + 60 + 1, so one of each unit.
    EXPECT_EQ(MemoriaProcesso::LinhaMemoria(12345 * 1024 + 512, kVirgula), "Memoria em uso: 12.345,5 K");
    EXPECT_EQ(MemoriaProcesso::LinhaMemoria(2048, kPonto), "Memoria em uso: 2 K");
    EXPECT_EQ(MemoriaProcesso::LinhaTempo(90061), "Programa rodando: 1 Dias, 1 Horas, 1 Minutos, 1 Segundos");
    EXPECT_EQ(MemoriaProcesso::LinhaTempo(-1), "Programa rodando: ERROR");
    EXPECT_GT(MemoriaProcesso::Residente(), 0);
}

TEST(TextosGrade, FormatosDoLocalNaNotacaoArmazenada) {
    // Qt's month MM becomes mm, its minute mm becomes nn, and the AP marker becomes am/pm.
    EXPECT_EQ(TLocalUsuario::NotacaoArmazenada("dd/MM/yyyy"), "dd/mm/yyyy");
    EXPECT_EQ(TLocalUsuario::NotacaoArmazenada("HH:mm"), "hh:nn");
    EXPECT_EQ(TLocalUsuario::NotacaoArmazenada("h:mm AP"), "h:nn am/pm");
}

}  // namespace

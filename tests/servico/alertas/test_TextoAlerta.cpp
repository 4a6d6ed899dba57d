/*
 * Tests the TextoAlerta helpers that build alert text. They cover splitting a '#'-terminated
 * standard message into lines, deciding whether that message is blank, and building the date-time
 * prefix from the format keys. They also cover choosing the decimal separator from its key or the
 * locale, and assembling the e-mail body and the SMS text from the prefix, sentence and standard
 * lines.
 */
#include <gtest/gtest.h>

#include "ApoioAlerta.h"
#include "TextoAlerta.h"

namespace {

using namespace TextoAlerta;

struct CasoMensagem {
    const char* valor;
    QStringList linhas;
};

TEST(TextoAlerta, CarregarMensagem) {
    // Each line must end in '#': text after the last '#' is dropped. Blank input gives one empty
    // line, and spaces inside a line are kept.
    const CasoMensagem casos[] = {
        {"Ligue#Agora#", {"Ligue", "Agora"}},
        {"Ligue#Agora", {"Ligue"}},
        {"", {""}},
        {"   ", {""}},
        {"#", {""}},
        {"##", {"", ""}},
        {"Linha um# Linha dois #", {"Linha um", " Linha dois "}},
        // Only the trimmed length is scanned, counted from the first stored character.
        {"  a#b#", {"  a"}},
    };
    for (const CasoMensagem& c : casos) {
        EXPECT_EQ(CarregarMensagem(c.valor), c.linhas) << c.valor;
    }
}

TEST(TextoAlerta, MensagemPadraoEmBranco) {
    // Blank means every line trims to nothing, and an empty list counts as blank.
    EXPECT_TRUE(MensagemPadraoEmBranco({""}));
    EXPECT_TRUE(MensagemPadraoEmBranco({" ", ""}));
    EXPECT_TRUE(MensagemPadraoEmBranco({}));
    EXPECT_FALSE(MensagemPadraoEmBranco({"", "x"}));
}

TEST(TextoAlerta, PadroesDeDataEHora) {
    TChavesFalsas chaves;
    const QDateTime agora(QDate(2019, 11, 5), QTime(14, 7, 9));
    chaves.valores["SHORTDATEFORMAT"] = "dd/mm/yyyy";
    EXPECT_EQ(PrefixoDataHora(chaves, agora), "05/11/2019 - 14:07 - ");
    // Only the upper-case "12 H" switches to 12-hour time with am/pm; the lower-case "12 h" below
    // gives the plain "hh:nn" pattern.
    chaves.valores["HORAMINUTOPADRAO"] = "12 H";
    EXPECT_EQ(PrefixoDataHora(chaves, agora), "05/11/2019 - 02:07 pm - ");
    chaves.valores["HORAMINUTOPADRAO"] = "12 h";
    EXPECT_EQ(PadraoHora(chaves), "hh:nn");
    chaves.valores["SHORTDATEFORMAT"] = "yyyy-mm-dd";
    EXPECT_EQ(PrefixoDataHora(chaves, agora), "2019-11-05 - 14:07 - ");
    // Before the client wrote its formats the date is still there.
    chaves.valores["SHORTDATEFORMAT"] = "";
    EXPECT_EQ(PrefixoDataHora(chaves, agora), "05/11/2019 - 14:07 - ");
}

TEST(TextoAlerta, SeparadorDecimal) {
    TChavesFalsas chaves;
    {
        // With no key the separator follows the locale: ',' for pt-BR and '.' for C. The key, once
        // trimmed, takes precedence.
        TLocalTeste local(TLocalTeste::PtBr());
        EXPECT_EQ(SeparadorDecimal(chaves), QChar(','));
    }
    TLocalTeste local(QLocale::c());
    EXPECT_EQ(SeparadorDecimal(chaves), QChar('.'));
    chaves.valores["DECIMALSEPARATOR"] = " , ";
    EXPECT_EQ(SeparadorDecimal(chaves), QChar(','));
}

struct CasoCorpo {
    const char* nome;
    bool mensagemPadrao;
    QStringList padrao;
    const char* corpo;
};

TEST(TextoAlerta, CorpoEmail) {
    const QString prefixo = "05/11/2019 - 14:07 - ";
    const QString frase = "Sensor Sala atingiu 31,0ºC de temperatura.";
    // The sentence is followed by a lone "\r" only when the standard text is not blank. With the
    // standard message off, only the standard lines remain, and they become empty when those lines
    // are blank.
    const CasoCorpo casos[] = {
        {"padrao em branco", true, {""}, "05/11/2019 - 14:07 - Sensor Sala atingiu 31,0ºC de temperatura."},
        {"padrao com texto",
         true,
         {"Ligue", "Agora"},
         "05/11/2019 - 14:07 - Sensor Sala atingiu 31,0ºC de temperatura.\rLigue\r\nAgora\r\n"},
        {"so o texto", false, {"Ligue", "Agora"}, "Ligue\r\nAgora\r\n"},
        {"nada", false, {" "}, ""},
    };
    for (const CasoCorpo& c : casos) {
        EXPECT_EQ(CorpoEmail(c.mensagemPadrao, prefixo, frase, c.padrao), QString::fromUtf8(c.corpo))
            << c.nome;
    }
}

TEST(TextoAlerta, TextoSmsJuntaAsLinhas) {
    // The standard lines are concatenated with nothing between them, and a blank standard text
    // adds nothing after "Verifique. ".
    EXPECT_EQ(TextoSms("05/11/2019 - 14:07 - ", kAlertaSmsSensores, {"Ligue para", "a portaria"}),
              "05/11/2019 - 14:07 - Alerta! Ha sensor(es) com temperatura e/ou umidade fora da faixa - "
              "Verifique. Ligue paraa portaria");
    EXPECT_EQ(TextoSms("p - ", kAlertaSmsModulo, {""}),
              "p - Alerta! Ha modulo remoto acionando - Verifique. ");
}

}  // namespace

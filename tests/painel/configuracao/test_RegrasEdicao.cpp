/*
 * Checks the rules applied where a value is typed and those used to show stored values.
 * RegrasEdicao returns a message key, or nullptr when the input is accepted, for sensor limits,
 * sensor addresses, e-mail addresses, recipient rows, levels, numbers and names. ValoresConfigurar
 * turns stored keys into shown values and holds the message, SMS character, web port, step and
 * provider rules. S turns each key into a string so results compare by content.
 */
#include <optional>

#include <gtest/gtest.h>

#include "RegrasEdicao.h"
#include "ValoresConfigurar.h"

using namespace RegrasEdicao;

namespace {

// Either limit may be an empty Valor, and campo picks which checker judges the pair.
struct CasoLimite {
    const char* nome;
    const char* campo;  // which field was changed
    Valor minimo, maximo;
    const char* esperado;
};

// Any field other than tmin, tmax and umin falls through to the humidity maximum check.
const char* Checar(const CasoLimite& c) {
    const std::string campo = c.campo;
    if (campo == "tmin")
        return ChecarTemperaturaMinima(c.minimo, c.maximo);
    if (campo == "tmax")
        return ChecarTemperaturaMaxima(c.minimo, c.maximo);
    if (campo == "umin")
        return ChecarUmidadeMinima(c.minimo, c.maximo);
    return ChecarUmidadeMaxima(c.minimo, c.maximo);
}

// Comparing strings checks content instead of pointers, and a null key prints as "(aceito)" on
// failure.
std::string S(const char* s) {
    return s ? s : "(aceito)";
}

TEST(RegrasEdicao, LimitesDosSensores) {
    const Valor nada;
    // With a maximum of 5, a minimum of -10.1 is refused, yet -20 with no maximum passes. The gap
    // must reach 3: 2.1 to 5 fails, while 18.3 to 21.3 passes despite floating-point error.
    // Temperatures stop at 50.1; humidity runs from 0 to 99.98.
    const CasoLimite casos[] = {
        {"tmin -10 com max 5 aceita", "tmin", -10, 5, nullptr},
        {"tmin -10.1 recusa", "tmin", -10.1, 5, "cstTemperaturaMinPermitida"},
        {"tmin -20 sem max aceita", "tmin", -20, nada, nullptr},
        {"tmin vazia", "tmin", nada, 5, "cstTemperaturaMinPreenchida"},
        {"tmin acima do max", "tmin", 9, 8, "cstTemperaturaMinMaiorMaxima"},
        {"tmin 2 max 5 aceita", "tmin", 2, 5, nullptr},
        {"tmin diferenca 2.9", "tmin", 2.1, 5, "cstTemperaturaMaximaDiff"},
        {"tmax 4.9 com min 2", "tmax", 2, 4.9, "cstTemperaturaMaximaDiff"},
        {"tmax 5 com min 2", "tmax", 2, 5, nullptr},
        {"tmax diferenca exata em decimos", "tmax", 18.3, 21.3, nullptr},
        {"tmax 50.1 aceita", "tmax", 10, 50.1, nullptr},
        {"tmax 50.2 recusa", "tmax", 10, 50.2, "cstTemperaturaMaximaMaior50"},
        {"tmax 50.2 sem min recusa", "tmax", nada, 50.2, "cstTemperaturaMaximaMaior50"},
        {"tmax abaixo do min", "tmax", 10, 9, "cstTemperaturaMaxMenorMinima"},
        {"tmax vazia", "tmax", 10, nada, "cstTemperaturaMaxPreenchida"},
        {"umin vazia", "umin", nada, 80, "cstUmidadeMinPreenchida"},
        {"umin 0 aceita", "umin", 0, 80, nullptr},
        {"umin negativa", "umin", -0.1, 80, "cstUmidadeMinimaMenorUm"},
        {"umin acima do max", "umin", 81, 80, "cstUmidadeMinMaiorMaxima"},
        {"umin diferenca 2", "umin", 78, 80, "cstUmidadeDiferenca"},
        {"umax 99.98 aceita", "umax", 1, 99.98, nullptr},
        {"umax 99.99 recusa", "umax", 1, 99.99, "cstUmidadeMaximaMaior99"},
        {"umax vazia", "umax", 1, nada, "cstUmidadeMaxPreenchida"},
        {"umax abaixo do min", "umax", 50, 40, "cstUmidadeMaxMenorMinima"},
        {"umax diferenca 3 exata", "umax", 40, 43, nullptr},
        {"umax diferenca 2.9", "umax", 40, 42.9, "cstUmidadeDiferenca"},
    };
    for (const CasoLimite& c : casos) {
        EXPECT_EQ(S(Checar(c)), S(c.esperado)) << c.nome;
    }
}

TEST(RegrasEdicao, EnderecoDosSensores) {
    const QList<TIpSensor> mem = {{"10.0.0.1", 1}, {"10.0.0.2", 2}, {"", 3}};
    struct Caso {
        const char* nome;
        QString ip;
        int sensor;
        const char* esperado;
    } casos[] = {
        {"o proprio endereco", "10.0.0.1", 1, nullptr},
        {"o proprio endereco com brancos da mascara", " 10.  0.  0.  1", 1, nullptr},
        {"endereco de outro sensor", "10.0.0.2", 1, "cstSensorIPOutroSensor"},
        {"endereco novo", "10.0.0.9", 3, nullptr},
        {"so os pontos", "   .   .   .   ", 1, "cstSensorIPNaoPreenchido"},
        {"vazio", "", 1, "cstSensorIPNaoPreenchido"},
        {"com letras", "10.0.a.1", 1, "cstSensorIPInvalido"},
        {"sem pontos", "10001", 1, "cstSensorIPInvalido"},
        {"parte acima de 255", "300.1.1.1", 1, "cstSensorIPInvalido"},
        {"ultima parte vazia", "127.58.7.", 1, "cstSensorIPInvalido"},
        {"cinco partes", "10.0.0.1.5", 1, "cstSensorIPInvalido"},
        {"zeros da mascara", "010.000.000.009", 3, nullptr},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(S(ChecarIp(c.ip, c.sensor, mem)), S(c.esperado)) << c.nome;
    }
}

TEST(RegrasEdicao, EnderecoDeEmail) {
    struct Caso {
        QString texto;
        bool valido;
    } casos[] = {
        {"a@bc.d", true},    {"  plantao@exemplo.com.br ", true},
        {"@bc.d", false},    {"a@b.cd", false},
        {"a@bcd", false},    {"a@", false},
        {"", false},         {"a@bc.d\r\nRCPT TO:<x@y.z>", false},
        {"<a@bc.d>", false}, {"a@bc.d\n", true},  // trimmed: a last line break is blank
        {"a@b\nc.d", false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidarEMail(c.texto), c.valido) << c.texto.toStdString();
    }
}

TEST(RegrasEdicao, LinhasDosDestinatarios) {
    EXPECT_EQ(S(ChecarInsercaoEmail(9)), S(nullptr));
    EXPECT_EQ(S(ChecarInsercaoEmail(10)), "cstLimiteContaEmail");
    EXPECT_EQ(S(ChecarInsercaoSms(2)), S(nullptr));
    EXPECT_EQ(S(ChecarInsercaoSms(3)), "cstLimiteContaSms");
    struct CasoEmail {
        QString nome, para;
        const char* esperado;
    } emails[] = {
        {" ", "a@bc.d", "cstNomeContaEmail"},
        {"Plantao", " ", "cstEmailDestinoValor"},
        {"Plantao", "plantao", "cstEmailDestinoInvalido"},
        {"Plantao", "x@y.z>\r\nDATA", "cstEmailDestinoInvalido"},
        {"Plantao", "plantao@exemplo.com", nullptr},
    };
    for (const CasoEmail& c : emails) {
        EXPECT_EQ(S(ChecarLinhaEmail(c.nome, c.para)), S(c.esperado)) << c.para.toStdString();
    }
    // Phones must be digits only, 12 at most, and area codes run from 11 to 99. An empty name
    // reuses the e-mail account-name key.
    struct CasoSms {
        QString nome, telefone, ddd;
        const char* esperado;
    } sms[] = {
        {"", "999998888", "11", "cstNomeContaEmail"},
        {"Joao", "", "11", "cstSmsNroDestinoValor"},
        {"Joao", "9999-8888", "11", "cstSmsNroDestinoValor"},
        {"Joao", "abc", "11", "cstSmsNroDestinoValor"},
        {"Joao", "1234567890123", "11", "cstFaixaNroCelular"},
        {"Joao", "999999999999", "11", nullptr},
        {"Joao", "999998888", "", "cstNroDDD"},
        {"Joao", "999998888", "10", "cstFaixaNroDDD"},
        {"Joao", "999998888", "100", "cstFaixaNroDDD"},
        {"Joao", "999998888", "11", nullptr},
        {"Joao", "999998888", "99", nullptr},
    };
    for (const CasoSms& c : sms) {
        EXPECT_EQ(S(ChecarLinhaSms(c.nome, c.telefone, c.ddd)), S(c.esperado))
            << c.telefone.toStdString() << " " << c.ddd.toStdString();
    }
    // The level a recipient gets: the service takes 1 to 3 only.
    for (const char* aceito : {"1", "2", "3", " 2 "}) {
        EXPECT_EQ(S(ChecarNivel(aceito)), S(nullptr)) << aceito;
    }
    // "To", which the save writes for a missing level, is refused as typed input, as are decimals
    // and exponents.
    for (const char* recusado : {"0", "4", "-1", "", "nan", "To", "2.0", "2,5", "1e1", "\xd9\xa2"}) {
        EXPECT_EQ(S(ChecarNivel(QString::fromUtf8(recusado))), "cstNivelDestinatario") << recusado;
    }
}

TEST(ValoresConfigurar, ChavesAusentesOuComOutroTexto) {
    const QHash<QString, QString> cache = {{"TEMPO", " "},
                                           {"LOGTEMPTXT", "talvez"},
                                           {"TEMPORESMS", "abc"},
                                           {"SMSLIMITECREDITO1", "1.500"},
                                           {"NOTIFICAREMAIL", "sim"},
                                           {"PORTASERVWWW", "70"}};
    // Missing or blank keys get their defaults, and an unreadable number falls back to its default
    // ("abc" gives 2). "1.500" loses its dot, and a yes/no such as "sim" or "talvez" is shown
    // empty.
    const auto m = ValoresConfigurar::Mostrar([&](const QString& k) { return cache.value(k); });
    const QString nao = ValoresConfigurar::Nao();
    struct Caso {
        const char* chave;
        QString esperado;
    } casos[] = {
        {"HORAMINUTOPADRAO", "24 H"}, {"JANELAPOPUP", "SIM"},          {"BEEPJANELAPOPUP", "SIM"},
        {"AUTSSL", "Desligado"},      {"TIPOSERVIDOREMAIL", "Normal"}, {"TEMPO", "2"},
        {"LOGTEMPTXT", ""},           {"ALERTARUMIDADE", nao},         {"GRAUTEMPEXTENSO", nao},
        {"NOTIFICAREMAIL", ""},       {"SMSLIMITECREDITO1", "1500"},   {"SMSLIMITECREDITO2", "10"},
        {"TEMPORESMS", "2"},          {"TEMPOBEEPJANELAPOPUP", "1"},   {"QTDEACIONARDIS", "1"},
        {"PORTASERVWWW", "70"},  // stored outside the arrows' range: shown as stored, not moved
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(m.value(c.chave), c.esperado) << c.chave;
    }
    // An empty stored yes/no shows as no. Values outside the arrows' range, such as 41583 or a
    // TEMPO of 0, show as stored.
    EXPECT_EQ(ValoresConfigurar::Mostrado(*ValoresConfigurar::Controle("LOGTEMPTXT"), ""), nao);
    EXPECT_EQ(ValoresConfigurar::Mostrado(*ValoresConfigurar::Controle("PORTASERVWWW"), "41583"), "41583");
    EXPECT_EQ(ValoresConfigurar::Mostrado(*ValoresConfigurar::Controle("TEMPO"), "0"), "0");
    // The escalation minutes show what the service uses: 30 when missing or no number.
    const auto& escalonamento = *ValoresConfigurar::Controle("ESCALONAMENTOMIN");
    for (const auto& [guardado, mostrado] :
         {std::pair{"", "30"}, {"meia hora", "30"}, {" 15 ", "15"}, {"0", "0"}}) {
        EXPECT_EQ(ValoresConfigurar::Mostrado(escalonamento, guardado), mostrado) << guardado;
    }
}

// What the service cannot store is refused where it is typed: numbers that are no numbers, limits with
// more decimals than the service keeps, names beyond the column or outside ISO 8859-1.
TEST(RegrasEdicao, NumerosQueOServicoGuarda) {
    struct Caso {
        const char* texto;
        std::optional<double> limite;  // LerLimite
    } casos[] = {
        {"2,25", 2.25},  {"8.75", 8.75}, {" -10,5 ", -10.5}, {"99,98", 99.98}, {"20.556", 20.56},
        {"nan", {}},     {"NaN", {}},    {"inf", {}},        {"-inf", {}},     {"1e999", {}},
        {"1.000,5", {}}, {"abc", {}},    {"", {}},           {"  ", {}},       {"2,2,5", {}},
    };
    // Comma or dot both act as the decimal mark, blanks are trimmed, and values round to two
    // decimals, so 20.556 gives 20.56. Non-finite values, 1e999, thousands separators and a second
    // separator are refused.
    for (const Caso& c : casos) {
        const Valor v = LerLimite(QString::fromUtf8(c.texto));
        ASSERT_EQ(v.has_value(), c.limite.has_value()) << c.texto;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.limite) << c.texto;
        }
    }
}

TEST(RegrasEdicao, NomesETextosQueOServicoGuarda) {
    struct Caso {
        const char* nome;
        const char* esperado;
        QStringList argumentos;
    } casos[] = {
        {"Câmara fria 2", nullptr, {}},
        {"12345678901234567890", nullptr, {}},
        {"123456789012345678901", "cstNomeSensorLimite", {"20"}},
        {"Câmara fria Ω €", "cstCaractereInvalido", {"Ω", "Nome do Sensor"}},
        {"Vacinas 😀", "cstCaractereInvalido", {"😀", "Nome do Sensor"}},
        {"Sala—2", "cstCaractereInvalido", {"—", "Nome do Sensor"}},
    };
    // Twenty characters pass, and 21 are refused with "20" as the argument. Latin-1 letters pass,
    // and the first character outside ISO 8859-1 is reported.
    for (const Caso& c : casos) {
        const TRecusa r = ChecarNomeSensor(QString::fromUtf8(c.nome));
        EXPECT_EQ(S(r), S(c.esperado)) << c.nome;
        EXPECT_EQ(r.argumentos, c.argumentos) << c.nome;
    }
}

// The match ignores outer blanks and case, accented letters included.
TEST(RegrasEdicao, ContaComNomeRepetido) {
    const QStringList outras = {QString::fromUtf8("Plantão Câmara"), "Gerente"};
    EXPECT_STREQ(ChecarContaDuplicada(QString::fromUtf8("Plantão Câmara"), outras), "cstContaDuplicada");
    EXPECT_STREQ(ChecarContaDuplicada(QString::fromUtf8(" plantão câmara "), outras), "cstContaDuplicada");
    EXPECT_EQ(ChecarContaDuplicada(QString::fromUtf8("Plantão Câmara 2"), outras), nullptr);
    EXPECT_EQ(ChecarContaDuplicada("Gerente", {}), nullptr);
}

TEST(ValoresConfigurar, RegrasDasCaixas) {
    using namespace ValoresConfigurar;
    // Each line ends in '#', empty text gives "", and a trailing line break adds no empty line.
    EXPECT_EQ(JuntarMensagem(LinhasDe("um\ndois\ntres")), "um#dois#tres#");
    EXPECT_EQ(JuntarMensagem(LinhasDe("")), "");
    EXPECT_EQ(JuntarMensagem(LinhasDe("um\n")), "um#");
    // Digits, '@', quotes, accented letters and '#' are refused, while plain letters, space and .
    // , - pass.
    for (const char* recusado : {"7", "@", "\"", "'", "ç", "É", "ã", "#"}) {
        EXPECT_TRUE(CaractereSmsRecusado(QString::fromUtf8(recusado).at(0))) << recusado;
    }
    for (const char* aceito : {"a", "Z", " ", ".", ",", "-"}) {
        EXPECT_FALSE(CaractereSmsRecusado(QString::fromUtf8(aceito).at(0))) << aceito;
    }
    // The web port passes from 80 to 9999, and letters are flagged as not a number.
    EXPECT_EQ(ChecarPortaWww("79"), PortaWww::ForaDaFaixa);
    EXPECT_EQ(ChecarPortaWww("80"), PortaWww::Valida);
    EXPECT_EQ(ChecarPortaWww("9999"), PortaWww::Valida);
    EXPECT_EQ(ChecarPortaWww("10000"), PortaWww::ForaDaFaixa);
    EXPECT_EQ(ChecarPortaWww("80a"), PortaWww::NaoNumero);
    // In these cases a gap of ten passes and nine fails, and 9 against 100 fails despite the wide
    // gap.
    EXPECT_TRUE(PassoLimite1Permitido(30, 20));
    EXPECT_FALSE(PassoLimite1Permitido(29, 20));
    EXPECT_TRUE(PassoLimite2Permitido(10, 20));
    EXPECT_FALSE(PassoLimite2Permitido(11, 20));
    EXPECT_FALSE(PassoLimite2Permitido(9, 100));
    // The code becomes a zero-based position, the shift the save undoes for SMSCODPROVEDOR. A code
    // of 0 and non-numbers give -1.
    EXPECT_EQ(PosicaoProvedor("2", 3), 1);
    EXPECT_EQ(PosicaoProvedor("0", 3), -1);
    EXPECT_EQ(PosicaoProvedor("x", 3), -1);
    EXPECT_EQ(ArquivoExportacao("/dados/", "Umidade.txt"), "/dados/Umidade.txt");
}

}  // namespace

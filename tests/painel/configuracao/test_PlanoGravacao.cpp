/*
 * Checks how a configuration save is planned as steps for the service. Montar turns screen data
 * into an ordered list of key writes, method calls and warnings. Alteracoes keeps only what the
 * operator changed, measured against the loaded data and the service's current state. Restauracao
 * rebuilds what the service held up to a failed step, and ChecarBloqueio refuses input before
 * anything is written. Roteiro flattens steps into strings so whole sequences compare as lists,
 * and Servico replays a plan's key writes to act as the service.
 */
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "PlanoGravacao.h"
#include "ValoresConfigurar.h"

using PlanoGravacao::TPasso;

namespace {

PlanoGravacao::TDados Dados() {
    PlanoGravacao::TDados d;
    for (const auto& c : ValoresConfigurar::Controles()) {
        d.valores.insert(c.chave, ValoresConfigurar::Mostrado(c, QString()));
    }
    d.valores["IPDISCADOR"] = " 10.  0.  0.  9";
    d.valores["IPMODULOREMOTO"] = "   .   .   .   ";
    d.valores["MODULOREMOTOENTRADA01"] = "Porta";
    d.valores["ACIONARMODULOREMOTO"] = ValoresConfigurar::Nao();
    d.valores["AUTSERVIDORWWW"] = ValoresConfigurar::Nao();
    d.valores["WWWUSUARIO"] = "admin";
    // The limits go through TextoLimite with the "," separator, so 8.5 is written as "8,5".
    // StatusBoolean false is written as N.
    TLinhaSensor s;
    s.Sensor = 1;
    s.NomeSensor = "Camara";
    s.TemperaturaMinima = 2;
    s.TemperaturaMaxima = 8.5;
    s.UmidadeMinima = 20;
    s.UmidadeMaxima = 80;
    s.IP = " 10.  0.  0.  1";
    s.StatusBoolean = false;
    d.sensores = {s};
    d.arquivoEventos = "/pasta/evento/evento.txt";
    d.separadorDecimal = ",";
    return d;
}

// "metodo chave=valor" for each write, "!" + key for each warning.
QStringList Roteiro(const QList<TPasso>& passos) {
    // Key writes show as key=value and other calls as method(args). Because arguments are joined
    // with commas, a formatted limit such as "8,5" reads like two fields.
    QStringList r;
    for (const TPasso& p : passos) {
        if (p.tipo == TPasso::Tipo::Mensagem) {
            r << QStringLiteral("!") + p.chave;
        } else if (p.metodo == "SetGravarConfiguracao") {
            r << p.argumentos.value(0).toString() + "=" + p.argumentos.value(1).toString();
        } else {
            QStringList args;
            for (const QVariant& a : p.argumentos) {
                args << a.toString();
            }
            r << p.metodo + "(" + args.join(',') + ")";
        }
    }
    return r;
}

TEST(PlanoGravacao, OrdemComEmailESmsDesligados) {
    const QString nao = ValoresConfigurar::Nao();
    const QStringList esperado = {"TEMPO=2",
                                  "SALVAREM=",
                                  "SALVAREMUMIDADE=",
                                  "SALVAREVENTO=/pasta/evento/evento.txt",
                                  "PORTAPADRAOPROSENSOR=8204",
                                  "PORTAPADRAOPRODISCADOR=8205",
                                  "SENSORUMIDADE=SIM",
                                  "LOGTEMPTXT=" + nao,
                                  "LOGEVENTOTXT=SIM",
                                  "GRAUTEMPEXTENSO=" + nao,
                                  "MENSAGEMPADRAO=" + nao,
                                  "ALERTARUMIDADE=" + nao,
                                  "ACIONARDIS=" + nao,
                                  "QTDEACIONARDIS=1",
                                  "TIPOCOMUNICACAODISCADOR=TCP/IP",
                                  "IPDISCADOR=10.0.0.9",
                                  "PORTADISCADORIP=8205",
                                  "ACIONARMODULOREMOTO=" + nao,
                                  "IPMODULOREMOTO=",
                                  "PORTAMODULOREMOTOIP=8206",
                                  "MODULOREMOTOENTRADA01=",
                                  "MODULOREMOTOENTRADA02=",
                                  "JANELAPOPUP=SIM",
                                  "BEEPJANELAPOPUP=SIM",
                                  "TEMPOBEEPJANELAPOPUP=1",
                                  "TEMPOREABRIRANELAPOPUP=1",
                                  "TEMPOREEMAIL=1",
                                  "EMAILRETENTATIVAHORAS=24",
                                  "ALERTASEMLEITURAMIN=10",
                                  "ESCALONAMENTOMIN=30",
                                  "AUTSERVIDOREMAIL=" + nao,
                                  "HORAMINUTOPADRAO=24 H",
                                  "SetGravarDadosSensor(E,,,,,,,,,,)",
                                  "SetGravarDadosSensor(I,1,Camara,2,0,8,5,20,0,80,0,10.0.0.1,8204,,N)",
                                  "SERVIDORWWW=" + nao,
                                  "PORTASERVWWW=8080",
                                  "AUTSERVIDORWWW=" + nao,
                                  "WWWUSUARIO=",
                                  "WWWSENHA=",
                                  "NOTIFICAREMAIL=" + nao,
                                  "NOTIFICARSMS=" + nao,
                                  "TEMPORESMS=2",
                                  "SMSLIMITECREDITO1=20",
                                  "SMSLIMITECREDITO2=10"};
    EXPECT_EQ(Roteiro(PlanoGravacao::Montar(Dados())), esperado);
}

// An incomplete e-mail setup yields warning steps right after NOTIFICAREMAIL, but the writes
// continue. The sessions are cleared and MENSAGEMEMAIL is written empty before the joined text
// "um#dois#tres#", where each line ends in '#'.
TEST(PlanoGravacao, EmailLigadoAvisaEGravaMesmoAssim) {
    auto d = Dados();
    d.valores["NOTIFICAREMAIL"] = "SIM";
    d.valores["AUTSERVIDOREMAIL"] = "SIM";
    d.valores["SMTPSERVER"] = "smtp.exemplo.com";
    d.valores["SMTPPORTA"] = "587";
    d.valores["EMAILDEPAD"] = "alarme@exemplo";
    d.mensagemEmail = {"um", "dois", "tres"};
    const QStringList r = Roteiro(PlanoGravacao::Montar(d));
    const auto depois = r.mid(r.indexOf("NOTIFICAREMAIL=SIM"));
    EXPECT_EQ(
        depois.mid(0, 16),
        (QStringList{"NOTIFICAREMAIL=SIM", "!cstErroEmailDestinoConf", "!cstEmailOrigemInvalido",
                     "!cstErroUsuEmailOrigemConf", "!cstErroSenhaEmailOrigemConf",
                     "SMTPSERVER=smtp.exemplo.com", "SMTPPORTA=587", "EMAILDEPAD=alarme@exemplo",
                     "EMAILDEPADUSUARIO=", "EMAILDEPADSENHA=", "AUTSSL=Desligado", "TIPOSERVIDOREMAIL=Normal",
                     "SetApagarSessaoEmail()", "SetApagarSessaoMensagemEmail()",
                     "MENSAGEMEMAIL=", "MENSAGEMEMAIL=um#dois#tres#"}));
}

// A recipient with no level gets "To" in the level position. posicaoProvedor 1 becomes
// SMSCODPROVEDOR=2, and the credit limit "1,500" is written as typed. The list is cleared before
// its rows, and the message is written empty, then joined.
TEST(PlanoGravacao, SmsLigadoGravaListaProvedorEMensagem) {
    auto d = Dados();
    d.valores["NOTIFICARSMS"] = "SIM";
    d.valores["SMSUSUARIO"] = "u";
    d.valores["SMSSENHA"] = "s";
    d.valores["SMSLIMITECREDITO1"] = "1,500";
    d.sms = {{"Joao", "999998888", "11"}};
    d.posicaoProvedor = 1;
    d.urlProvedor = "https://sms.exemplo";
    d.mensagemSms = {"Camara fria"};
    const QStringList r = Roteiro(PlanoGravacao::Montar(d));
    EXPECT_EQ(
        r.mid(r.indexOf("NOTIFICARSMS=SIM")),
        (QStringList{"NOTIFICARSMS=SIM", "TEMPORESMS=2", "SMSLIMITECREDITO1=1,500", "SMSLIMITECREDITO2=10",
                     "SetApagarSessaoSms()", "SetGravarConfiguracao3(Joao,To,999998888,11)",
                     "SMSURL=https://sms.exemplo", "SMSCODPROVEDOR=2", "SMSUSUARIO=u", "SMSSENHA=s",
                     "SetApagarSessaoMensagemSms()", "MENSAGEMSMS=", "MENSAGEMSMS=Camara fria#"}));
}

// With user and password both empty the save is blocked. A password alone passes, and the empty
// user is then written. The later blocks show the order of the checks: with the IP still unfilled,
// a missing humidity limit is reported instead, and a missing temperature limit wins over both.
TEST(PlanoGravacao, CredenciaisWebEBloqueios) {
    auto d = Dados();
    d.valores["AUTSERVIDORWWW"] = "SIM";
    d.valores["WWWUSUARIO"] = "";
    d.valores["WWWSENHA"] = "";
    EXPECT_STREQ(PlanoGravacao::ChecarBloqueio(d).chave, "cstErroUsuSenhaWeb");
    EXPECT_TRUE(PlanoGravacao::ChecarBloqueio(d).manterAberto);  // the edits stay for correction
    d.valores["WWWSENHA"] = "segredo";
    EXPECT_EQ(PlanoGravacao::ChecarBloqueio(d).chave, nullptr);
    EXPECT_TRUE(Roteiro(PlanoGravacao::Montar(d)).contains("WWWSENHA=segredo"));
    EXPECT_TRUE(Roteiro(PlanoGravacao::Montar(d)).contains("WWWUSUARIO="));

    d.sensores[0].IP = "   .   .   .   ";
    const auto b = PlanoGravacao::ChecarBloqueio(d);
    EXPECT_STREQ(b.chave, "cstSensorIPNaoPreenchido");
    EXPECT_TRUE(b.manterAberto);
    d.sensores[0].UmidadeMaxima.reset();
    EXPECT_STREQ(PlanoGravacao::ChecarBloqueio(d).chave, "cstFaixaUmidValida");
    d.sensores[0].TemperaturaMinima.reset();
    EXPECT_STREQ(PlanoGravacao::ChecarBloqueio(d).chave, "cstFaixaTempValida");
}

// What the service's settings would be after writing every step of "d".
PlanoGravacao::TEstadoServico Servico(const PlanoGravacao::TDados& d) {
    // Only SetGravarConfiguracao steps feed the key map. The sensor, e-mail and SMS lists are
    // copied straight from the data.
    PlanoGravacao::TEstadoServico e;
    for (const TPasso& p : PlanoGravacao::Montar(d)) {
        if (p.metodo == "SetGravarConfiguracao") {
            e.chaves.insert(p.argumentos.value(0).toString(), p.argumentos.value(1).toString());
        }
    }
    e.sensores = d.sensores;
    e.emails = d.emails;
    e.sms = d.sms;
    return e;
}

// Values stored outside the controls' ranges and limits with two decimals, as an administrator left them.
PlanoGravacao::TDados Carregados() {
    // TEMPO 0 and port 41583 lie outside the controls' ranges, "12 H" is not the default, and 2.25
    // and 80.45 need two decimals. Alteracoes must leave every one of them alone when it is not
    // edited.
    auto d = Dados();
    d.valores["PORTASERVWWW"] = "41583";
    d.valores["TEMPO"] = "0";
    d.valores["HORAMINUTOPADRAO"] = "12 H";
    d.sensores[0].TemperaturaMinima = 2.25;
    d.sensores[0].UmidadeMaxima = 80.45;
    return d;
}

// A change made on screen ("d") or by someone else at the service ("s"), and the writes a save makes.
struct CasoAlteracao {
    const char* nome;
    std::function<void(PlanoGravacao::TDados&, PlanoGravacao::TEstadoServico&)> mudar;
    QStringList esperado;
};

template <std::size_t N>
void ConferirAlteracoes(const PlanoGravacao::TDados& carregados, const CasoAlteracao (&casos)[N]) {
    // Each case gets fresh copies of the loaded data and the service state, so no edit leaks into
    // the next case.
    const auto servico = Servico(carregados);
    for (const CasoAlteracao& c : casos) {
        auto atuais = carregados;
        auto s = servico;
        c.mudar(atuais, s);
        EXPECT_EQ(Roteiro(PlanoGravacao::Alteracoes(atuais, carregados, s)), c.esperado) << c.nome;
    }
}

// A save writes what the operator changed and nothing else: untouched limits keep their two decimals,
// stored values outside the controls' ranges stay, and what another administrator saved meanwhile stays.
TEST(PlanoGravacao, SoOQueMudouEhGravado) {
    const auto carregados = Carregados();
    const CasoAlteracao casos[] = {
        {"nada mudou", [](auto&, auto&) {}, {}},
        {"so o intervalo de gravacao", [](auto& d, auto&) { d.valores["TEMPO"] = "5"; }, {"TEMPO=5"}},
        {"o nome de um sensor",
         [](auto& d, auto&) { d.sensores[0].NomeSensor = "Vacinas"; },
         {"SetGravarDadosSensor(E,,,,,,,,,,)",
          "SetGravarDadosSensor(I,1,Vacinas,2,25,8,5,20,0,80,45,10.0.0.1,8204,,N)"}},
        {"outro administrador mudou o intervalo", [](auto&, auto& s) { s.chaves["TEMPO"] = "7"; }, {}},
        {"chave fixa diferente no servico",
         [](auto&, auto& s) { s.chaves["PORTAPADRAOPROSENSOR"] = "1234"; },
         {"PORTAPADRAOPROSENSOR=8204"}},
        {"formato de hora escolhido",
         [](auto& d, auto&) { d.valores["HORAMINUTOPADRAO"] = "24 H"; },
         {"HORAMINUTOPADRAO=24 H"}},
    };
    ConferirAlteracoes(carregados, casos);
}

// Each recipient is written with its level; a list read from a service that sends no level writes "To",
// which keeps the level the service stores. A level changed alone rewrites its list, like any change of
// an account; the escalation minutes are written when changed.
TEST(PlanoGravacao, NivelDosDestinatariosEMinutosDeEscalonamento) {
    // E-mail rows hold name, address and level, while SetGravarConfiguracao2 takes name, level and
    // address. SMS rows keep the level fourth, and SetGravarConfiguracao3 writes it second.
    auto carregados = Carregados();
    carregados.valores["NOTIFICAREMAIL"] = "SIM";
    carregados.valores["NOTIFICARSMS"] = "SIM";
    carregados.valores["SMSUSUARIO"] = "u";
    carregados.valores["SMSSENHA"] = "s";
    carregados.valores["SMTPSERVER"] = "smtp.exemplo.com";
    carregados.valores["SMTPPORTA"] = "587";
    carregados.valores["EMAILDEPAD"] = "alarme@exemplo.com";
    carregados.posicaoProvedor = 0;
    carregados.emails = {{"Plantao", "plantao@exemplo.com", "1"}, {"Gerente", "gerente@exemplo.com", "2"}};
    carregados.sms = {{"Joao", "999998888", "11", "3"}};
    const auto servico = Servico(carregados);
    // Changing only the manager's level from 2 to 3 rewrites the whole e-mail list, starting with
    // the session clear.
    const QStringList listaEmail = {"SetApagarSessaoEmail()",
                                    "SetGravarConfiguracao2(Plantao,1,plantao@exemplo.com)",
                                    "SetGravarConfiguracao2(Gerente,3,gerente@exemplo.com)"};
    const CasoAlteracao casos[] = {
        {"nada mudou", [](auto&, auto&) {}, {}},
        {"so o nivel do gerente", [](auto& d, auto&) { d.emails[1][2] = "3"; }, listaEmail},
        {"nivel ja gravado por outro administrador",
         [](auto& d, auto& s) {
             d.emails[1][2] = "3";
             s.emails[1][2] = "3";
         },
         {}},
        {"nivel de sms",
         [](auto& d, auto&) { d.sms[0][3] = "2"; },
         {"SetApagarSessaoSms()", "SetGravarConfiguracao3(Joao,2,999998888,11)"}},
        {"servico sem niveis",
         [](auto& d, auto& s) {
             // Both sides lack levels, but the added row changes the list, so both rows are
             // written with "To".
             d.sms[0][3] = "";
             s.sms[0][3] = "";
             d.sms << QStringList{"Maria", "988887777", "21", ""};
         },
         {"SetApagarSessaoSms()", "SetGravarConfiguracao3(Joao,To,999998888,11)",
          "SetGravarConfiguracao3(Maria,To,988887777,21)"}},
        {"minutos de escalonamento",
         [](auto& d, auto&) { d.valores["ESCALONAMENTOMIN"] = "15"; },
         {"ESCALONAMENTOMIN=15"}},
        {"escalonamento desligado",
         [](auto& d, auto&) { d.valores["ESCALONAMENTOMIN"] = "0"; },
         {"ESCALONAMENTOMIN=0"}},
    };
    ConferirAlteracoes(carregados, casos);
    // A save that stops after the list was cleared gives the levels back too.
    auto atuais = carregados;
    atuais.emails[1][2] = "3";
    const auto passos = PlanoGravacao::Alteracoes(atuais, carregados, servico);
    // Failing at step 0, the session clear, restores the whole list as the service held it, with
    // the manager back at level 2.
    EXPECT_EQ(Roteiro(PlanoGravacao::Restauracao(passos, 0, servico, ",")),
              (QStringList{"SetApagarSessaoEmail()", "SetGravarConfiguracao2(Plantao,1,plantao@exemplo.com)",
                           "SetGravarConfiguracao2(Gerente,2,gerente@exemplo.com)"}));
}

// A save that stops gives back what the service held for everything up to the failed step: each key as
// it was, and a list touched as a whole.
TEST(PlanoGravacao, RestauracaoDevolveOQueOServicoTinha) {
    const auto carregados = Carregados();
    const auto antes = Servico(carregados);
    auto atuais = carregados;
    atuais.valores["TEMPO"] = "5";
    atuais.sensores[0].NomeSensor = QString::fromUtf8("Câmara 1");
    const QList<TPasso> passos = PlanoGravacao::Alteracoes(atuais, carregados, antes);
    ASSERT_EQ(Roteiro(passos),
              (QStringList{"TEMPO=5", "SetGravarDadosSensor(E,,,,,,,,,,)",
                           QString::fromUtf8(
                               "SetGravarDadosSensor(I,1,Câmara 1,2,25,8,5,20,0,80,45,10.0.0.1,8204,,N)")}));
    // The failed step counts as reached. At step 0 only TEMPO returns to the service's 0. At step
    // 2 the sensor list is also restored whole from the service, limits formatted with the given
    // separator.
    EXPECT_EQ(Roteiro(PlanoGravacao::Restauracao(passos, 0, antes, ",")), QStringList{"TEMPO=0"});
    EXPECT_EQ(Roteiro(PlanoGravacao::Restauracao(passos, 2, antes, ",")),
              (QStringList{"TEMPO=0", "SetGravarDadosSensor(E,,,,,,,,,,)",
                           "SetGravarDadosSensor(I,1,Camara,2,25,8,5,20,0,80,45,10.0.0.1,8204,,N)"}));
}

// A limit keeps the decimals it has, at least one: 8 gives "8,0" and 2.25 gives "2,25". An empty
// limit gives "".
TEST(PlanoGravacao, LimitesGravadosComAsCasasQueTem) {
    const struct {
        double valor;
        const char* texto;
    } casos[] = {{2.25, "2,25"},   {8.75, "8,75"},   {8, "8,0"},
                 {-10.5, "-10,5"}, {99.98, "99,98"}, {20.55, "20,55"}};
    for (const auto& c : casos) {
        EXPECT_EQ(PlanoGravacao::TextoLimite(c.valor, ","), c.texto) << c.valor;
    }
    EXPECT_EQ(PlanoGravacao::TextoLimite(std::nullopt, ","), "");
}

// Input the service cannot use stops the save before anything is written, naming the field.
TEST(PlanoGravacao, BloqueiosDoQueOServicoNaoUsa) {
    struct Caso {
        const char* nome;
        std::function<void(PlanoGravacao::TDados&)> mudar;
        const char* chave;
        QStringList argumentos;
        const char* foco;
    };
    // The first character outside ISO 8859-1 is reported together with the field label, and an
    // emoji counts as one character. "127. 58.  7.   " counts as invalid, not unfilled.
    const Caso casos[] = {
        {"porta smtp 70000",
         [](auto& d) { d.valores["SMTPPORTA"] = "70000"; },
         "cstPortaSmtpInvalida",
         {},
         "sedPortaSmtp"},
        {"porta smtp 0",
         [](auto& d) { d.valores["SMTPPORTA"] = "0"; },
         "cstPortaSmtpInvalida",
         {},
         "sedPortaSmtp"},
        {"remetente com CR LF",
         [](auto& d) { d.valores["EMAILDEPAD"] = "alarme@exemplo.com\r\nBcc: x@y.z"; },
         "cstEmailOrigemControle",
         {},
         "sedEmailDePad"},
        {"discador 300.1.1.1",
         [](auto& d) { d.valores["IPDISCADOR"] = "300.  1.  1.  1"; },
         "cstIpInvalido",
         {"Ip Discador"},
         "sedIpDiscador"},
        {"modulo 127.58.7.",
         [](auto& d) { d.valores["IPMODULOREMOTO"] = "127. 58.  7.   "; },
         "cstIpInvalido",
         {"Ip Modulo Remoto"},
         "sedIpModuloRemoto"},
        {"sensor 300.1.1.1",
         [](auto& d) { d.sensores[0].IP = "300.1.1.1"; },
         "cstIpInvalido",
         {"Sensor 1"},
         "DDBNomeSensores"},
        {"nome de sensor fora do latin1",
         [](auto& d) { d.sensores[0].NomeSensor = QString::fromUtf8("Câmara fria Ω €"); },
         "cstCaractereInvalido",
         {QString::fromUtf8("Ω"), "Nome do Sensor 1"},
         "DDBNomeSensores"},
        {"conta de e-mail Ωmega",
         [](auto& d) {
             d.emails = {{QString::fromUtf8("Ωmega"), "a@exemplo.com"}};
         },
         "cstCaractereInvalido",
         {QString::fromUtf8("Ω"), "Nome da conta"},
         "DBGridEmail"},
        {"mensagem com travessao",
         [](auto& d) { d.mensagemEmail = {QString::fromUtf8("Câmara — verifique")}; },
         "cstCaractereInvalido",
         {QString::fromUtf8("—"), "Mensagem para e-mail"},
         "SemMensemail"},
        {"servidor smtp com emoji",
         [](auto& d) { d.valores["SMTPSERVER"] = QString::fromUtf8("smtp😀.com"); },
         "cstCaractereInvalido",
         {QString::fromUtf8("😀"), QString::fromUtf8("Servidor padrão smtp")},
         "sedSmtpServer"},
    };
    // Each case begins from a baseline with e-mail on, asserted as unblocked, so any block comes
    // from the single edit.
    for (const Caso& c : casos) {
        auto d = Dados();
        d.valores["NOTIFICAREMAIL"] = "SIM";
        d.valores["SMTPPORTA"] = "587";
        d.valores["EMAILDEPAD"] = "alarme@exemplo.com";
        ASSERT_EQ(PlanoGravacao::ChecarBloqueio(d).chave, nullptr) << c.nome;
        c.mudar(d);
        const auto b = PlanoGravacao::ChecarBloqueio(d);
        EXPECT_STREQ(b.chave, c.chave) << c.nome;
        EXPECT_EQ(b.argumentos, c.argumentos) << c.nome;
        EXPECT_EQ(b.foco, c.foco) << c.nome;
        EXPECT_TRUE(b.manterAberto) << c.nome;
    }
}

}  // namespace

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

TEST(PlanoGravacao, CredenciaisWebEBloqueios) {
    auto d = Dados();
    d.valores["AUTSERVIDORWWW"] = "SIM";
    d.valores["WWWUSUARIO"] = "";
    d.valores["WWWSENHA"] = "";
    EXPECT_STREQ(PlanoGravacao::ChecarBloqueio(d).chave, "cstErroUsuSenhaWeb");
    EXPECT_FALSE(PlanoGravacao::ChecarBloqueio(d).manterAberto);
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

}  // namespace

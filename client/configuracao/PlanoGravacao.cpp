#include "PlanoGravacao.h"

#include "RegrasEdicao.h"
#include "ValoresConfigurar.h"

namespace PlanoGravacao {

namespace {

using ValoresConfigurar::Nao;
using ValoresConfigurar::Sim;

class TMontagem {
  public:
    explicit TMontagem(const TDados& d) : m_d(d) {}

    QString V(const char* chave) const { return m_d.valores.value(QString::fromLatin1(chave)); }
    // A yes/no list showing nothing is written as "NÃO": the service reads anything but "SIM" as off.
    QString SimNao(const char* chave) const { return V(chave) == Sim() ? Sim() : Nao(); }
    bool Ligado(const char* chave) const { return V(chave) == Sim(); }

    void Chamada(const char* metodo, QVariantList args) {
        TPasso p;
        p.metodo = QString::fromLatin1(metodo);
        p.argumentos = std::move(args);
        m_passos << p;
    }
    void Gravar(const char* chave, const QString& valor) {
        Chamada("SetGravarConfiguracao", {QString::fromLatin1(chave), valor});
    }
    void GravarValor(const char* chave) { Gravar(chave, V(chave)); }
    void GravarSimNao(const char* chave) { Gravar(chave, SimNao(chave)); }
    void Avisar(const char* chave) {
        TPasso p;
        p.tipo = TPasso::Tipo::Mensagem;
        p.chave = chave;
        m_passos << p;
    }

    void Gerais();
    void Sensores();
    void Web();
    void Email();
    void Sms();
    void Mensagem(const char* apagar, const char* chave, const QStringList& linhas);

    QList<TPasso> m_passos;

  private:
    const TDados& m_d;
};

void TMontagem::Gerais() {
    GravarValor("TEMPO");
    GravarValor("SALVAREM");
    GravarValor("SALVAREMUMIDADE");
    Gravar("SALVAREVENTO", m_d.arquivoEventos);
    Gravar("PORTAPADRAOPROSENSOR", QStringLiteral("8204"));
    Gravar("PORTAPADRAOPRODISCADOR", QStringLiteral("8205"));
    Gravar("SENSORUMIDADE", Sim());
    GravarSimNao("LOGTEMPTXT");
    Gravar("LOGEVENTOTXT", Sim());
    GravarSimNao("GRAUTEMPEXTENSO");
    GravarSimNao("MENSAGEMPADRAO");
    GravarSimNao("ALERTARUMIDADE");
    GravarSimNao("ACIONARDIS");
    GravarValor("QTDEACIONARDIS");
    Gravar("TIPOCOMUNICACAODISCADOR", QStringLiteral("TCP/IP"));
    Gravar("IPDISCADOR", RegrasEdicao::IpSemBrancos(V("IPDISCADOR")));
    Gravar("PORTADISCADORIP", QStringLiteral("8205"));
    GravarSimNao("ACIONARMODULOREMOTO");
    Gravar("IPMODULOREMOTO", RegrasEdicao::IpSemBrancos(V("IPMODULOREMOTO")));
    Gravar("PORTAMODULOREMOTOIP", QStringLiteral("8206"));
    const bool limpar = V("ACIONARMODULOREMOTO") == Nao();
    Gravar("MODULOREMOTOENTRADA01", limpar ? QString() : V("MODULOREMOTOENTRADA01"));
    Gravar("MODULOREMOTOENTRADA02", limpar ? QString() : V("MODULOREMOTOENTRADA02"));
    GravarSimNao("JANELAPOPUP");
    GravarSimNao("BEEPJANELAPOPUP");
    GravarValor("TEMPOBEEPJANELAPOPUP");
    GravarValor("TEMPOREABRIRANELAPOPUP");
    GravarValor("TEMPOREEMAIL");
    GravarValor("EMAILRETENTATIVAHORAS");
    GravarValor("ALERTASEMLEITURAMIN");
    GravarSimNao("AUTSERVIDOREMAIL");
    GravarValor("HORAMINUTOPADRAO");
}

void TMontagem::Sensores() {
    TPasso apagar;
    apagar.metodo = QStringLiteral("SetGravarDadosSensor");
    apagar.argumentos = {QStringLiteral("E")};
    for (int i = 0; i < 10; ++i) {
        apagar.argumentos << QString();
    }
    apagar.apagarSensores = true;
    m_passos << apagar;
    for (const TLinhaSensor& l : m_d.sensores) {
        TPasso p;
        p.metodo = QStringLiteral("SetGravarDadosSensor");
        p.argumentos = ArgumentosSensor(l, m_d.separadorDecimal);
        p.inserirSensor = true;
        m_passos << p;
    }
}

void TMontagem::Web() {
    GravarSimNao("SERVIDORWWW");
    GravarValor("PORTASERVWWW");
    GravarSimNao("AUTSERVIDORWWW");
    const bool credenciais = Ligado("AUTSERVIDORWWW");
    Gravar("WWWUSUARIO", credenciais ? V("WWWUSUARIO") : QString());
    Gravar("WWWSENHA", credenciais ? V("WWWSENHA") : QString());
}

void TMontagem::Mensagem(const char* apagar, const char* chave, const QStringList& linhas) {
    Chamada(apagar, {});
    Gravar(chave, QString());
    Gravar(chave, ValoresConfigurar::JuntarMensagem(linhas));
}

void TMontagem::Email() {
    GravarSimNao("NOTIFICAREMAIL");
    if (!Ligado("NOTIFICAREMAIL")) {
        return;
    }
    const bool autenticar = Ligado("AUTSERVIDOREMAIL");
    const QString remetente = V("EMAILDEPAD").trimmed();
    if (m_d.emails.isEmpty())
        Avisar("cstErroEmailDestinoConf");
    if (V("SMTPSERVER").trimmed().isEmpty())
        Avisar("cstErroSmtpPadConf");
    if (remetente.isEmpty())
        Avisar("cstErroEmailOrigemConf");
    if (!remetente.isEmpty() && !RegrasEdicao::ValidarEMail(remetente))
        Avisar("cstEmailOrigemInvalido");
    if (autenticar && V("EMAILDEPADUSUARIO").trimmed().isEmpty())
        Avisar("cstErroUsuEmailOrigemConf");
    if (autenticar && V("EMAILDEPADSENHA").trimmed().isEmpty())
        Avisar("cstErroSenhaEmailOrigemConf");
    if (V("SMTPPORTA").trimmed().isEmpty())
        Avisar("cstErroPortaSmtpPadConf");
    for (const char* chave : {"SMTPSERVER", "SMTPPORTA", "EMAILDEPAD", "EMAILDEPADUSUARIO", "EMAILDEPADSENHA",
                              "AUTSSL", "TIPOSERVIDOREMAIL"}) {
        GravarValor(chave);
    }
    Chamada("SetApagarSessaoEmail", {});
    for (const QStringList& c : m_d.emails) {
        Chamada("SetGravarConfiguracao2", {c.value(0), QStringLiteral("To"), c.value(1)});
    }
    Mensagem("SetApagarSessaoMensagemEmail", "MENSAGEMEMAIL", m_d.mensagemEmail);
}

void TMontagem::Sms() {
    GravarSimNao("NOTIFICARSMS");
    GravarValor("TEMPORESMS");
    GravarValor("SMSLIMITECREDITO1");
    GravarValor("SMSLIMITECREDITO2");
    if (!Ligado("NOTIFICARSMS")) {
        return;
    }
    if (m_d.sms.isEmpty())
        Avisar("cstErrosSmsDestinoConf");
    if (m_d.posicaoProvedor < 0)
        Avisar("cstErroSmsUrl");
    if (V("SMSUSUARIO").trimmed().isEmpty())
        Avisar("cstErroUsuSmsOrigemConf");
    if (V("SMSSENHA").trimmed().isEmpty())
        Avisar("cstErroSenhaSmsOrigemConf");
    Chamada("SetApagarSessaoSms", {});
    for (const QStringList& c : m_d.sms) {
        Chamada("SetGravarConfiguracao3", {c.value(0), QStringLiteral("To"), c.value(1), c.value(2).toInt()});
    }
    Gravar("SMSURL", m_d.urlProvedor);
    Gravar("SMSCODPROVEDOR", QString::number(m_d.posicaoProvedor + 1));
    GravarValor("SMSUSUARIO");
    GravarValor("SMSSENHA");
    Mensagem("SetApagarSessaoMensagemSms", "MENSAGEMSMS", m_d.mensagemSms);
}

QString Limite(const RegrasEdicao::Valor& v, const QString& separador) {
    if (!v) {
        return QString();
    }
    QString s = QString::number(*v, 'f', 1);
    s.replace(QLatin1Char('.'), separador);
    return s;
}

}  // namespace

TBloqueio ChecarBloqueio(const TDados& d) {
    for (const TLinhaSensor& l : d.sensores) {
        if (!l.TemperaturaMinima || !l.TemperaturaMaxima) {
            return {"cstFaixaTempValida", true, false};
        }
    }
    for (const TLinhaSensor& l : d.sensores) {
        if (!l.UmidadeMinima || !l.UmidadeMaxima) {
            return {"cstFaixaUmidValida", true, false};
        }
    }
    for (const TLinhaSensor& l : d.sensores) {
        if (RegrasEdicao::IpSemBrancos(l.IP).isEmpty()) {
            return {"cstSensorIPNaoPreenchido", true, true};
        }
    }
    const auto v = [&](const char* k) { return d.valores.value(QString::fromLatin1(k)); };
    if (v("AUTSERVIDORWWW") == Sim() && v("WWWUSUARIO").isEmpty() && v("WWWSENHA").isEmpty()) {
        return {"cstErroUsuSenhaWeb", false, false};
    }
    return {};
}

QList<TPasso> Montar(const TDados& d) {
    TMontagem m(d);
    m.Gerais();
    m.Sensores();
    m.Web();
    m.Email();
    m.Sms();
    return m.m_passos;
}

QVariantList ArgumentosSensor(const TLinhaSensor& l, const QString& separadorDecimal) {
    return {QStringLiteral("I"),
            QString::number(l.Sensor),
            l.NomeSensor,
            Limite(l.TemperaturaMinima, separadorDecimal),
            Limite(l.TemperaturaMaxima, separadorDecimal),
            Limite(l.UmidadeMinima, separadorDecimal),
            Limite(l.UmidadeMaxima, separadorDecimal),
            RegrasEdicao::IpSemBrancos(l.IP),
            QString::number(l.Porta),
            l.Testar,
            l.StatusBoolean ? QStringLiteral("S") : QStringLiteral("N")};
}

}  // namespace PlanoGravacao

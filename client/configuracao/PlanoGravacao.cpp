/*
 * Turns the dialog's values into the ordered list of service calls a save makes, and decides which
 * of those calls can be skipped and which must be replayed to undo a partial save. TMontagem
 * appends steps section by section: general keys, sensors, web, e-mail, then SMS. A TBloco on the
 * stack tags every step written while it lives with one list or message block. ChecarBloqueio runs
 * before any of this and stops the save on the first bad value. Alteracoes cuts the plans for the
 * current values, the loaded values and the service's lists into units and keeps only the units
 * that differ, while Restauracao rebuilds the pre-save keys and lists touched up to a failed step.
 */
#include "PlanoGravacao.h"

#include <cmath>
#include <optional>
#include <tuple>

#include "EnderecoRede.h"
#include "RegrasEdicao.h"
#include "ValoresConfigurar.h"

namespace PlanoGravacao {

namespace {

using ValoresConfigurar::Nao;
using ValoresConfigurar::Sim;
using Bloco = TPasso::Bloco;

// A recipient's level as the save writes it: the level, or "To" (the service keeps the stored level)
// when the service sent none.
QString NivelGravado(const QString& nivel) {
    return nivel.isEmpty() ? QStringLiteral("To") : nivel;
}

// Accumulates the plan in m_passos. m_bloco is set only through TBloco and is copied into every
// Chamada made while a block is open.
class TMontagem {
  public:
    explicit TMontagem(const TDados& d) : m_d(d) {}

    // A key absent from valores reads as an empty string, so Ligado is false for it and SimNao
    // gives NÃO.
    QString V(const char* chave) const { return m_d.valores.value(QString::fromLatin1(chave)); }
    // A yes/no list showing nothing is written as "NÃO": the service reads anything but "SIM" as off.
    QString SimNao(const char* chave) const { return V(chave) == Sim() ? Sim() : Nao(); }
    bool Ligado(const char* chave) const { return V(chave) == Sim(); }

    // Returns a reference to the step just appended so callers can set its flags at once. That
    // reference has to be used before the next append, since appending to m_passos may reallocate
    // it.
    TPasso& Chamada(const char* metodo, QVariantList args, const QString& descricao) {
        TPasso p;
        p.metodo = QString::fromLatin1(metodo);
        p.argumentos = std::move(args);
        p.descricao = descricao;
        p.bloco = m_bloco;
        m_passos << p;
        return m_passos.last();
    }
    // A key written with a fixed value, or with one drawn from the controls ("doOperador").
    void Gravar(const char* chave, const QString& valor, bool doOperador = false) {
        const QString k = QString::fromLatin1(chave);
        TPasso& p = Chamada("SetGravarConfiguracao", {k, valor}, QStringLiteral("a configuração ") + k);
        p.chaveConfiguracao = k;
        p.doOperador = doOperador;
    }
    void GravarValor(const char* chave) { Gravar(chave, V(chave), true); }
    void GravarSimNao(const char* chave) { Gravar(chave, SimNao(chave), true); }
    // Warning steps carry no block and no configuration key, so Unidades gives each one its own
    // unit and Alteracoes always keeps them.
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
    void Mensagem(const char* apagar, const char* chave, const QStringList& linhas, const QString& descricao);

    QList<TPasso> m_passos;

  private:
    const TDados& m_d;
    Bloco m_bloco = Bloco::Nenhum;
    friend class TBloco;
};

// Marks the calls made while it lives as one block.
class TBloco {
  public:
    // The destructor sets the block back to Nenhum rather than to any outer block, so blocks are
    // opened one at a time.
    TBloco(TMontagem& m, Bloco b) : m_m(m) { m_m.m_bloco = b; }
    ~TBloco() { m_m.m_bloco = Bloco::Nenhum; }
    TBloco(const TBloco&) = delete;
    TBloco& operator=(const TBloco&) = delete;

  private:
    TMontagem& m_m;
};

// Fixed values (the ports, SENSORUMIDADE, LOGEVENTOTXT, TIPOCOMUNICACAODISCADOR) are written
// without doOperador, so Alteracoes sends them only when the service holds another value or lacks
// the key.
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
    // IPs are written with their spaces removed, and a mask holding only dots is written empty.
    Gravar("IPDISCADOR", RegrasEdicao::IpSemBrancos(V("IPDISCADOR")), true);
    Gravar("PORTADISCADORIP", QStringLiteral("8205"));
    GravarSimNao("ACIONARMODULOREMOTO");
    Gravar("IPMODULOREMOTO", RegrasEdicao::IpSemBrancos(V("IPMODULOREMOTO")), true);
    Gravar("PORTAMODULOREMOTOIP", QStringLiteral("8206"));
    // Only an explicit NÃO clears the remote-module inputs. An empty choice, though written as NÃO
    // just above, keeps whatever the entries hold.
    const bool limpar = V("ACIONARMODULOREMOTO") == Nao();
    Gravar("MODULOREMOTOENTRADA01", limpar ? QString() : V("MODULOREMOTOENTRADA01"), true);
    Gravar("MODULOREMOTOENTRADA02", limpar ? QString() : V("MODULOREMOTOENTRADA02"), true);
    GravarSimNao("JANELAPOPUP");
    GravarSimNao("BEEPJANELAPOPUP");
    GravarValor("TEMPOBEEPJANELAPOPUP");
    GravarValor("TEMPOREABRIRANELAPOPUP");
    GravarValor("TEMPOREEMAIL");
    GravarValor("EMAILRETENTATIVAHORAS");
    GravarValor("ALERTASEMLEITURAMIN");
    GravarValor("ESCALONAMENTOMIN");
    GravarSimNao("AUTSERVIDOREMAIL");
    GravarValor("HORAMINUTOPADRAO");
}

void TMontagem::Sensores() {
    const TBloco bloco(*this, Bloco::Sensores);
    // The erase call takes "E" plus ten empty strings, the same eleven-argument shape as the "I"
    // call built by ArgumentosSensor.
    QVariantList apagar{QStringLiteral("E")};
    for (int i = 0; i < 10; ++i) {
        apagar << QString();
    }
    // The erase comes first and is flagged, so the inserts after it can be skipped when it fails.
    // Each sensor row then gets one insert call.
    Chamada("SetGravarDadosSensor", apagar, QStringLiteral("a lista de sensores")).apagarSensores = true;
    for (const TLinhaSensor& l : m_d.sensores) {
        Chamada("SetGravarDadosSensor", ArgumentosSensor(l, m_d.separadorDecimal),
                QStringLiteral("o sensor %1 (%2)").arg(l.Sensor).arg(l.NomeSensor))
            .inserirSensor = true;
    }
}

void TMontagem::Web() {
    GravarSimNao("SERVIDORWWW");
    GravarValor("PORTASERVWWW");
    GravarSimNao("AUTSERVIDORWWW");
    // With authentication off, user and password are both written empty.
    const bool credenciais = Ligado("AUTSERVIDORWWW");
    Gravar("WWWUSUARIO", credenciais ? V("WWWUSUARIO") : QString(), true);
    Gravar("WWWSENHA", credenciais ? V("WWWSENHA") : QString(), true);
}

// Writes a message as three steps of one block: the session erase, the key written empty, then the
// lines joined. The erase is tagged with the key so Restauracao puts the key back.
void TMontagem::Mensagem(const char* apagar, const char* chave, const QStringList& linhas,
                         const QString& descricao) {
    const TBloco bloco(*this,
                       QByteArray(chave) == "MENSAGEMEMAIL" ? Bloco::MensagemEmail : Bloco::MensagemSms);
    Chamada(apagar, {}, descricao).chaveConfiguracao = QString::fromLatin1(chave);
    Gravar(chave, QString(), true);
    Gravar(chave, ValoresConfigurar::JuntarMensagem(linhas), true);
    // m_passos.size() - 3 is the erase call appended above, since each Gravar adds exactly one
    // step. All three steps get the message's description, replacing the per-key text that Gravar
    // gave the two writes.
    for (qsizetype i = m_passos.size() - 3; i < m_passos.size(); ++i) {
        m_passos[i].descricao = descricao;
    }
}

// With notification off only the switch is written. None of the other e-mail settings, the list or
// the message is touched.
void TMontagem::Email() {
    GravarSimNao("NOTIFICAREMAIL");
    if (!Ligado("NOTIFICAREMAIL")) {
        return;
    }
    const bool autenticar = Ligado("AUTSERVIDOREMAIL");
    const QString remetente = V("EMAILDEPAD").trimmed();
    // Each missing or bad setting adds a warning step ahead of the writes. Unlike ChecarBloqueio,
    // these warnings do not stop the plan.
    if (m_d.emails.isEmpty())
        Avisar("cstErroEmailDestinoConf");
    if (V("SMTPSERVER").trimmed().isEmpty())
        Avisar("cstErroSmtpPadConf");
    if (remetente.isEmpty())
        Avisar("cstErroEmailOrigemConf");
    // An empty sender was already warned about above, so the format check runs only on a non-empty
    // one.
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
    {
        const TBloco bloco(*this, Bloco::Emails);
        Chamada("SetApagarSessaoEmail", {}, QStringLiteral("a lista de destinatários de e-mail"));
        // Arguments go in the order name, level, address, taken from columns 0, 2 and 1 of the
        // row. An empty level becomes "To".
        for (const QStringList& c : m_d.emails) {
            Chamada("SetGravarConfiguracao2", {c.value(0), NivelGravado(c.value(2)), c.value(1)},
                    QStringLiteral("o destinatário de e-mail %1").arg(c.value(0)));
        }
    }
    Mensagem("SetApagarSessaoMensagemEmail", "MENSAGEMEMAIL", m_d.mensagemEmail,
             QStringLiteral("a mensagem para e-mail"));
}

// The switch and the three SMS values are written even when SMS notification is off. Only the
// warnings, the list, the provider and the message depend on it.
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
    {
        const TBloco bloco(*this, Bloco::Sms);
        Chamada("SetApagarSessaoSms", {}, QStringLiteral("a lista de destinatários de SMS"));
        for (const QStringList& c : m_d.sms) {
            // Arguments go in the order name, level, phone, area code, taken from columns 0, 3, 1
            // and 2. The area code is sent as an int, and text that does not parse becomes 0.
            Chamada("SetGravarConfiguracao3",
                    {c.value(0), NivelGravado(c.value(3)), c.value(1), c.value(2).toInt()},
                    QStringLiteral("o destinatário de SMS %1").arg(c.value(0)));
        }
    }
    Gravar("SMSURL", m_d.urlProvedor, true);
    // The provider code is the 1-based position: position 0 writes "1", and no provider (-1)
    // writes "0".
    Gravar("SMSCODPROVEDOR", QString::number(m_d.posicaoProvedor + 1), true);
    GravarValor("SMSUSUARIO");
    GravarValor("SMSSENHA");
    Mensagem("SetApagarSessaoMensagemSms", "MENSAGEMSMS", m_d.mensagemSms,
             QStringLiteral("a mensagem para SMS"));
}

// ---- checks that stop the save ------------------------------------------------------------------

// The text values the service stores, with the field each comes from (its label) and the control
// that shows it.
struct TTexto {
    QString valor;
    QString campo;
    QString foco;
};

// Gathers every free text the save stores: each Texto control, every message line, the name and
// address of each e-mail row, and the name of each SMS row. Each comes with the label and the
// objectName to focus on refusal. The order here decides which refusal the operator sees first.
QList<TTexto> Textos(const TDados& d) {
    QList<TTexto> textos;
    for (const ValoresConfigurar::TControle& c : ValoresConfigurar::Controles()) {
        if (c.tipo == ValoresConfigurar::Tipo::Texto) {
            textos << TTexto{d.valores.value(QLatin1String(c.chave)), ValoresConfigurar::Rotulo(c),
                             QLatin1String(c.objeto)};
        }
    }
    for (const QString& l : d.mensagemEmail) {
        textos << TTexto{l, QStringLiteral("Mensagem para e-mail"), QStringLiteral("SemMensemail")};
    }
    for (const QString& l : d.mensagemSms) {
        textos << TTexto{l, QStringLiteral("Mensagem Adicional para SMS"), QStringLiteral("SemMensSms")};
    }
    for (const QStringList& c : d.emails) {
        textos << TTexto{c.value(0), QStringLiteral("Nome da conta"), QStringLiteral("DBGridEmail")}
               << TTexto{c.value(1), QStringLiteral("e-mail de destino"), QStringLiteral("DBGridEmail")};
    }
    for (const QStringList& c : d.sms) {
        textos << TTexto{c.value(0), QStringLiteral("Nome da conta"), QStringLiteral("DBGridSms")};
    }
    return textos;
}

// True on any C0 control character or DEL; a pasted tab (0x09), for example, counts.
bool TemControle(const QString& texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

TBloqueio NosSensores(const char* chave, QStringList argumentos = {}) {
    TBloqueio b;
    b.chave = chave;
    b.argumentos = std::move(argumentos);
    b.focoSensores = true;
    b.foco = QStringLiteral("DDBNomeSensores");
    return b;
}

TBloqueio NoControle(const char* chave, const char* objeto, QStringList argumentos = {}) {
    TBloqueio b;
    b.chave = chave;
    b.argumentos = std::move(argumentos);
    b.foco = QLatin1String(objeto);
    return b;
}

// Each kind of check runs over all rows before the next kind starts, so the first kind failing
// anywhere wins. If row 1 lacks a humidity limit and row 2 lacks an IP, the humidity message is
// shown. The last pass checks IP form and name row by row.
std::optional<TBloqueio> BloqueioDosSensores(const TDados& d) {
    for (const TLinhaSensor& l : d.sensores) {
        if (!l.TemperaturaMinima || !l.TemperaturaMaxima) {
            return NosSensores("cstFaixaTempValida");
        }
    }
    for (const TLinhaSensor& l : d.sensores) {
        if (!l.UmidadeMinima || !l.UmidadeMaxima) {
            return NosSensores("cstFaixaUmidValida");
        }
    }
    for (const TLinhaSensor& l : d.sensores) {
        if (RegrasEdicao::IpSemBrancos(l.IP).isEmpty()) {
            return NosSensores("cstSensorIPNaoPreenchido");
        }
    }
    for (const TLinhaSensor& l : d.sensores) {
        if (!EnderecoRede::Ipv4(RegrasEdicao::IpSemBrancos(l.IP))) {
            return NosSensores("cstIpInvalido", {QStringLiteral("Sensor %1").arg(l.Sensor)});
        }
        if (const RegrasEdicao::TRecusa r =
                RegrasEdicao::ChecarTexto(l.NomeSensor, QStringLiteral("Nome do Sensor %1").arg(l.Sensor))) {
            return NosSensores(r.chave, r.argumentos);
        }
    }
    return std::nullopt;
}

}  // namespace

// Returns the first refusal in a fixed order: sensors, web credentials, stored texts, the dialer
// and remote-module IPs, then the e-mail port and sender. A result whose chave is null lets the
// save go on.
TBloqueio ChecarBloqueio(const TDados& d) {
    if (const auto b = BloqueioDosSensores(d)) {
        return *b;
    }
    const auto v = [&](const char* k) { return d.valores.value(QString::fromLatin1(k)); };
    // Blocks only when both user and password are empty; filling either one is accepted.
    if (v("AUTSERVIDORWWW") == Sim() && v("WWWUSUARIO").isEmpty() && v("WWWSENHA").isEmpty()) {
        return NoControle("cstErroUsuSenhaWeb", "sedwwwUsu");
    }
    for (const TTexto& t : Textos(d)) {
        if (const RegrasEdicao::TRecusa r = RegrasEdicao::ChecarTexto(t.valor, t.campo)) {
            TBloqueio b;
            b.chave = r.chave;
            b.argumentos = r.argumentos;
            b.foco = t.foco;
            return b;
        }
    }
    for (const auto& [chave, objeto, rotulo] :
         {std::tuple{"IPDISCADOR", "sedIpDiscador", "Ip Discador"},
          std::tuple{"IPMODULOREMOTO", "sedIpModuloRemoto", "Ip Modulo Remoto"}}) {
        const QString ip = RegrasEdicao::IpSemBrancos(v(chave));
        // An empty IP passes here; only a filled one has to be a valid IPv4 address.
        if (!ip.isEmpty() && !EnderecoRede::Ipv4(ip)) {
            return NoControle("cstIpInvalido", objeto, {QString::fromUtf8(rotulo)});
        }
    }
    // These checks apply only while e-mail notification is on. A blank port passes here and is
    // left to the warning step that Email adds.
    if (v("NOTIFICAREMAIL") == Sim()) {
        if (!v("SMTPPORTA").trimmed().isEmpty() && !EnderecoRede::Porta(v("SMTPPORTA"))) {
            return NoControle("cstPortaSmtpInvalida", "sedPortaSmtp");
        }
        if (TemControle(v("EMAILDEPAD").trimmed())) {
            return NoControle("cstEmailOrigemControle", "sedEmailDePad");
        }
    }
    return {};
}

// The sections always run in this order, which is the order of the remote calls. Warnings land
// inside the e-mail and SMS sections.
QList<TPasso> Montar(const TDados& d) {
    TMontagem m(d);
    m.Gerais();
    m.Sensores();
    m.Web();
    m.Email();
    m.Sms();
    return m.m_passos;
}

// ---- only what changed --------------------------------------------------------------------------

namespace {

// A plan cut into units: one key write, one whole block, or one warning.
struct TUnidade {
    QString identidade;  // "K:<key>", "B:<block>", or empty for a warning
    QList<TPasso> passos;
};

// Consecutive steps of one block form one unit, identified by "B:" plus the enum value. Every
// other call is a unit of its own, keyed by its configuration key. Montar writes each block
// contiguously, so each block gives exactly one unit.
QList<TUnidade> Unidades(const QList<TPasso>& passos) {
    QList<TUnidade> unidades;
    for (const TPasso& p : passos) {
        if (p.tipo == TPasso::Tipo::Mensagem) {
            unidades << TUnidade{QString(), {p}};
        } else if (p.bloco != Bloco::Nenhum) {
            const QString id = QStringLiteral("B:%1").arg(static_cast<int>(p.bloco));
            if (unidades.isEmpty() || unidades.last().identidade != id) {
                unidades << TUnidade{id, {}};
            }
            unidades.last().passos << p;
        } else {
            unidades << TUnidade{QStringLiteral("K:") + p.chaveConfiguracao, {p}};
        }
    }
    return unidades;
}

// Only method and arguments are compared; descriptions and flags are ignored.
bool MesmasChamadas(const QList<TPasso>& a, const QList<TPasso>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].metodo != b[i].metodo || a[i].argumentos != b[i].argumentos) {
            return false;
        }
    }
    return true;
}

// Returns the first unit with that identity, or nullptr.
const TUnidade* Procurar(const QList<TUnidade>& unidades, const QString& identidade) {
    for (const TUnidade& u : unidades) {
        if (u.identidade == identidade) {
            return &u;
        }
    }
    return nullptr;
}

// The service's lists as the same plan would write them.
QList<TUnidade> UnidadesDoServico(const TDados& atuais, const TEstadoServico& servico) {
    TDados d = atuais;
    d.sensores = servico.sensores;
    d.emails = servico.emails;
    d.sms = servico.sms;
    return Unidades(Montar(d));
}

bool SemMudanca(const TUnidade& u, const QList<TUnidade>& carregadas, const QList<TUnidade>& doServico,
                const TEstadoServico& servico) {
    const TPasso& primeiro = u.passos.first();
    const TUnidade* carregada = Procurar(carregadas, u.identidade);
    // A message is unchanged when its three calls match the loaded plan's, or when the service's
    // key already holds the joined text (the last call's second argument).
    if (primeiro.bloco == Bloco::MensagemEmail || primeiro.bloco == Bloco::MensagemSms) {
        const QString valor = u.passos.last().argumentos.value(1).toString();
        return (carregada && MesmasChamadas(u.passos, carregada->passos)) ||
               servico.chaves.value(primeiro.chaveConfiguracao) == valor;
    }
    // A list is unchanged when its calls match either the loaded plan's or the service's own lists
    // as rebuilt by UnidadesDoServico.
    if (primeiro.bloco != Bloco::Nenhum) {
        const TUnidade* doServicoIgual = Procurar(doServico, u.identidade);
        return (carregada && MesmasChamadas(u.passos, carregada->passos)) ||
               (doServicoIgual && MesmasChamadas(u.passos, doServicoIgual->passos));
    }
    const QString valor = primeiro.argumentos.value(1).toString();
    const auto guardado = servico.chaves.constFind(primeiro.chaveConfiguracao);
    // A key the service holds is unchanged when the values are equal; a key it lacks counts as
    // unchanged only when the value is empty. For example, PORTAPADRAOPROSENSOR "8204" is skipped
    // when the service has "8204" and written when the key is missing.
    if (guardado != servico.chaves.constEnd() ? *guardado == valor : valor.isEmpty()) {
        return true;
    }
    // A control value equal to what was loaded is left alone even when the service holds something
    // else. TEMPO loaded as "5", still "5", with the service at "7", is not written.
    return primeiro.doOperador && carregada && MesmasChamadas(u.passos, carregada->passos);
}

}  // namespace

QList<TPasso> Alteracoes(const TDados& atuais, const TDados& carregados, const TEstadoServico& servico) {
    const QList<TUnidade> carregadas = Unidades(Montar(carregados));
    const QList<TUnidade> doServico = UnidadesDoServico(atuais, servico);
    QList<TPasso> passos;
    for (const TUnidade& u : Unidades(Montar(atuais))) {
        // Warning units have an empty identity and are always kept; the short-circuit keeps them
        // out of SemMudanca.
        if (u.identidade.isEmpty() || !SemMudanca(u, carregadas, doServico, servico)) {
            passos << u.passos;
        }
    }
    return passos;
}

// Collects, in first-seen order, each key and each list block touched by the calls up to ultimo,
// clamped to the plan's size. It then emits the key writes first and the list blocks after. A
// message block is restored through its key, because its erase call carries chaveConfiguracao too.
QList<TPasso> Restauracao(const QList<TPasso>& passos, qsizetype ultimo, const TEstadoServico& antes,
                          const QString& separadorDecimal) {
    QStringList chaves;
    QList<Bloco> blocos;
    for (qsizetype i = 0; i <= ultimo && i < passos.size(); ++i) {
        const TPasso& p = passos[i];
        if (p.tipo != TPasso::Tipo::Chamada) {
            continue;
        }
        if (!p.chaveConfiguracao.isEmpty() && !chaves.contains(p.chaveConfiguracao)) {
            chaves << p.chaveConfiguracao;
        }
        if ((p.bloco == Bloco::Sensores || p.bloco == Bloco::Emails || p.bloco == Bloco::Sms) &&
            !blocos.contains(p.bloco)) {
            blocos << p.bloco;
        }
    }
    // Builds a plan from the pre-save lists alone. Both notifications are forced on so the e-mail
    // and SMS blocks are built whatever the settings, and the plan's other units (keys and
    // warnings) go unused.
    TDados d;
    d.separadorDecimal = separadorDecimal;
    d.sensores = antes.sensores;
    d.emails = antes.emails;
    d.sms = antes.sms;
    d.valores.insert(QStringLiteral("NOTIFICAREMAIL"), Sim());
    d.valores.insert(QStringLiteral("NOTIFICARSMS"), Sim());
    const QList<TUnidade> listas = Unidades(Montar(d));
    QList<TPasso> volta;
    for (const QString& k : chaves) {
        TPasso p;
        p.metodo = QStringLiteral("SetGravarConfiguracao");
        // A key the service did not hold is written back empty.
        p.argumentos = {k, antes.chaves.value(k)};
        p.chaveConfiguracao = k;
        p.descricao = QStringLiteral("a configuração ") + k;
        volta << p;
    }
    for (const Bloco b : blocos) {
        if (const TUnidade* u = Procurar(listas, QStringLiteral("B:%1").arg(static_cast<int>(b)))) {
            volta << u->passos;
        }
    }
    return volta;
}

bool Alterado(const TDados& atuais, const TDados& carregados) {
    // Sensors are compared in their written form, so an edit that changes nothing once saved is
    // not an edit. Examples are spaces in an IP or a limit differing only past the written
    // decimals. The provider counts by its position.
    const auto sensores = [](const TDados& d) {
        QList<QVariantList> r;
        for (const TLinhaSensor& l : d.sensores) {
            r << ArgumentosSensor(l, d.separadorDecimal);
        }
        return r;
    };
    return atuais.valores != carregados.valores || atuais.emails != carregados.emails ||
           atuais.sms != carregados.sms || atuais.mensagemEmail != carregados.mensagemEmail ||
           atuais.mensagemSms != carregados.mensagemSms ||
           atuais.posicaoProvedor != carregados.posicaoProvedor || sensores(atuais) != sensores(carregados);
}

// Eleven arguments, operation first, the same count as the erase call in Sensores. Status goes as
// "S" or "N".
QVariantList ArgumentosSensor(const TLinhaSensor& l, const QString& separadorDecimal) {
    return {QStringLiteral("I"),
            QString::number(l.Sensor),
            l.NomeSensor,
            TextoLimite(l.TemperaturaMinima, separadorDecimal),
            TextoLimite(l.TemperaturaMaxima, separadorDecimal),
            TextoLimite(l.UmidadeMinima, separadorDecimal),
            TextoLimite(l.UmidadeMaxima, separadorDecimal),
            RegrasEdicao::IpSemBrancos(l.IP),
            QString::number(l.Porta),
            l.Testar,
            l.StatusBoolean ? QStringLiteral("S") : QStringLiteral("N")};
}

// Returns empty for no limit. Gives one decimal when the value is a whole number of tenths, else
// kDecimaisLimite places: 22 gives "22.0" and 22.5 gives "22.5", while 22.25 is 222.5 tenths and
// takes more places. The 1e-6 tolerance absorbs binary error in v*10, and the dot is then swapped
// for the separator, as in "22,5".
QString TextoLimite(const RegrasEdicao::Valor& v, const QString& separadorDecimal) {
    if (!v) {
        return QString();
    }
    const bool umaCasa = std::abs(std::round(*v * 10) - *v * 10) < 1e-6;
    QString s = QString::number(*v, 'f', umaCasa ? 1 : RegrasEdicao::kDecimaisLimite);
    s.replace(QLatin1Char('.'), separadorDecimal);
    return s;
}

}  // namespace PlanoGravacao

// TFRMConfigurar: filling the controls from the session's cache and lists, and the enabling rules.
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "FRMConfigurar.h"
#include "ListaDestinatarios.h"
#include "ModeloSensores.h"
#include "PaginaDestinatarios.h"
#include "SessaoServico.h"
#include "SpinRegra.h"
#include "TextosPadrao.h"
#include "UntIdioma.h"
#include "ValoresConfigurar.h"

using TextosPadrao::Texto;
using ValoresConfigurar::Nao;
using ValoresConfigurar::Sim;

// Puts a stored value into whichever control is registered under the key, dispatching on the
// control's type; a widget that is none of a combo box, spin box or line edit is left as it is.
void TFRMConfigurar::Mostrar(const char* chave, const QString& valor) {
    QWidget* w = m_porChave.value(QLatin1String(chave));
    if (auto* b = qobject_cast<QComboBox*>(w)) {
        b->setCurrentIndex(b->findText(valor));  // -1 (nothing selected) for an unknown text
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        // A stored number outside the arrows' range is shown as it is: the range takes it in.
        bool ok = false;
        // Example: on a spin box ranged 1..60, "90" raises the maximum to 90 and shows 90. Text
        // that is not a number gives ok false and n 0, so the range is left alone and setValue
        // clamps 0 to the minimum.
        const int n = valor.toInt(&ok);
        if (ok && n < s->minimum()) {
            s->setMinimum(n);
        }
        if (ok && n > s->maximum()) {
            s->setMaximum(n);
        }
        s->setValue(n);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(valor);
    }
}

// Reads a control back as text, the form the Regra methods compare against Sim(); an empty string
// comes back when the key's widget is none of the three types.
QString TFRMConfigurar::Valor(const char* chave) const {
    QWidget* w = m_porChave.value(QLatin1String(chave));
    if (auto* b = qobject_cast<QComboBox*>(w)) {
        return b->currentText();
    }
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
        return s->text();  // as shown (the balance limits carry their thousands separators)
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    return QString();
}

// The rules are tied to QComboBox::activated, which fires only on a user's choice and not on
// setCurrentIndex, so loading values through Mostrar runs none of them; CarregarControles calls
// each rule itself.
void TFRMConfigurar::LigarRegras() {
    const auto combo = [this](const char* chave) {
        return qobject_cast<QComboBox*>(m_porChave.value(QLatin1String(chave)));
    };
    const auto ligar = [&](const char* chave, std::function<void()> regra) {
        connect(combo(chave), &QComboBox::activated, this, [regra] { regra(); });
    };
    ligar("NOTIFICAREMAIL", [this] { RegraEmail(); });
    // A user change of the authentication switch always empties the user and password boxes.
    ligar("AUTSERVIDOREMAIL", [this] { RegraAutenticacao(true); });
    ligar("NOTIFICARSMS", [this] { RegraSms(); });
    // Both pop-up switches run the same rule, because the beep time depends on the two together.
    ligar("JANELAPOPUP", [this] { RegraPopup(); });
    ligar("BEEPJANELAPOPUP", [this] { RegraPopup(); });
    ligar("ACIONARMODULOREMOTO", [this] { RegraModulo(); });
    ligar("LOGTEMPTXT", [this] { RegraTexto(); });
    ligar("AUTSERVIDORWWW", [this] { RegraWww(); });
}

// Fills the sensor, e-mail and SMS models from the lists the session already holds.
void TFRMConfigurar::CarregarListas() {
    m_sensores->Carregar(m_sessao.ListaSensores());
    m_emails->Carregar(m_sessao.ListaEmail());
    m_sms->Carregar(m_sessao.ListaSms());
}

void TFRMConfigurar::CarregarControles() {
    // Marks the load as in progress; it is cleared only at the very end of this method.
    m_carregando = true;
    const auto cache = [this](const QString& chave) { return m_sessao.LerArquivoConfiguracaoString(chave); };
    // The shown values are derived from the cached configuration in one pass, and mostrar looks
    // each key up in that result.
    const auto mostrados = ValoresConfigurar::Mostrar(cache);
    const auto mostrar = [&](const char* chave) { Mostrar(chave, mostrados.value(QLatin1String(chave))); };

    // 1. Time format, export paths, recording minutes, number of sensors.
    mostrar("HORAMINUTOPADRAO");
    // The raw cached export paths are kept in fields apart from what the path boxes show.
    tstArquivoPadrao = cache(QStringLiteral("SALVAREM"));
    tstArquivoPadraoUmidade = cache(QStringLiteral("SALVAREMUMIDADE"));
    mostrar("SALVAREM");
    mostrar("SALVAREMUMIDADE");
    tstArquivoPadraoEventos = ValoresConfigurar::ArquivoEventos(m_sessao.PastaPrograma());
    mostrar("TEMPO");
    sedQtdeTermo->setMaximum(30);
    // At least 1 and at most 30: with no sensors MaiorNumero gives 0 and the box shows 1, and 35
    // would be clamped to 30.
    sedQtdeTermo->setValue(std::max(1, m_sensores->MaiorNumero()));
    // 2. E-mail switches, humidity alert, text export.
    for (const char* k : {"NOTIFICAREMAIL", "GRAUTEMPEXTENSO", "MENSAGEMPADRAO", "ALERTARUMIDADE",
                          "AUTSERVIDOREMAIL", "LOGTEMPTXT"}) {
        mostrar(k);
    }
    // Each rule runs only after the switches it reads have been shown, since it reads the controls
    // and not the cache.
    RegraTexto();
    // 3. Dialer.
    mostrar("QTDEACIONARDIS");
    mostrar("ACIONARDIS");
    // The dialer connection type and port are set to fixed values, not read from the cache.
    scbTipoComDiscador->setCurrentText(QStringLiteral("TCP/IP"));
    mostrar("IPDISCADOR");
    sedPortaDiscador->setText(QStringLiteral("8205"));
    // 4. Remote module.
    for (const char* k :
         {"ACIONARMODULOREMOTO", "IPMODULOREMOTO", "MODULOREMOTOENTRADA01", "MODULOREMOTOENTRADA02"}) {
        mostrar(k);
    }
    RegraModulo();
    // 5. SMS.
    mostrar("NOTIFICARSMS");
    mostrar("TEMPORESMS");
    RegraSms();
    for (const char* k : {"SMSLIMITECREDITO1", "SMSLIMITECREDITO2"}) {
        // These keys are expected to hold TSpinRegra controls; their rule is switched off while
        // the stored value goes in, so only the value itself is set, then switched back on.
        auto* s = static_cast<TSpinRegra*>(m_porChave.value(QLatin1String(k)));
        s->DefinirRegraLigada(false);
        mostrar(k);
        s->DefinirRegraLigada(true);
    }
    slaSaldoSmsStatus->setText(TextoSaldo());
    const TTabelaRemota& provedores = m_sessao.ListaProvedorSms();
    // The provider list is rebuilt in the table's row order, and PosicaoProvedor turns the cached
    // provider code and the item count into the index to select.
    scbProvedorSms->clear();
    for (int i = 0; i < provedores.QuantidadeLinhas(); ++i) {
        scbProvedorSms->addItem(provedores.Valor(i, QStringLiteral("NmProvedor")).toString());
    }
    scbProvedorSms->setCurrentIndex(
        ValoresConfigurar::PosicaoProvedor(cache(QStringLiteral("SMSCODPROVEDOR")), scbProvedorSms->count()));
    mostrar("SMSUSUARIO");
    mostrar("SMSSENHA");
    // 6. Pop-up.
    for (const char* k :
         {"JANELAPOPUP", "BEEPJANELAPOPUP", "TEMPOBEEPJANELAPOPUP", "TEMPOREABRIRANELAPOPUP"}) {
        mostrar(k);
    }
    RegraPopup();
    // 7. E-mail.
    for (const char* k :
         {"TEMPOREEMAIL", "EMAILRETENTATIVAHORAS", "ALERTASEMLEITURAMIN", "ESCALONAMENTOMIN", "SMTPSERVER",
          "SMTPPORTA", "AUTSERVIDOREMAIL", "AUTSSL", "TIPOSERVIDOREMAIL", "EMAILDEPAD"}) {
        mostrar(k);
    }
    // Only starts the fetch; the message boxes are filled later, when the server answers.
    CarregarMensagens();
    RegraEmail();
    // With limpar true the user and password boxes are emptied here, which is why they are shown
    // again in step 9.
    RegraAutenticacao(true);
    // 8. Grids at their first rows.
    m_emails->DefinirAtual(m_emails->rowCount() > 0 ? 0 : -1);
    // 9. Web server, then the users and passwords (after the authentication rule emptied them).
    for (const char* k : {"SERVIDORWWW", "AUTSERVIDORWWW", "PORTASERVWWW", "WWWUSUARIO", "WWWSENHA",
                          "EMAILDEPADUSUARIO", "EMAILDEPADSENHA"}) {
        mostrar(k);
    }
    RegraWww();
    // 10. Columns and dialer layout.
    DDBNomeSensores->setColumnHidden(TModeloSensores::kIP, false);
    DDBNomeSensores->setColumnHidden(TModeloSensores::kTestar, false);
    DDBNomeSensores->setColumnHidden(TModeloSensores::kResultado, false);
    DDBNomeSensores->setColumnHidden(TModeloSensores::kPorta, true);
    m_carregando = false;
}

// The standard messages of e-mail and SMS, fetched together; a message that cannot be read is said so.
void TFRMConfigurar::CarregarMensagens() {
    // Both boxes are emptied first, so text from an earlier load is never left behind.
    SemMensSms->clear();
    SemMensemail->clear();
    // Without a connection both messages are reported as unreadable and no call is made.
    if (!m_sessao.Conectado()) {
        Erro("cstMensagemSms");
        Erro("cstMensagemEmailPad");
        return;
    }
    using Tabela = TServerMethodsClient::Tabela;
    // Comecar is paired with the Terminar at the end of the continuation.
    Comecar();
    m_sessao
        .Chamar([](TServerMethodsClient& p) {
            // Both reads run in a single call, and the two tables come back as one pair.
            return std::pair<Tabela, Tabela>(p.GetLerMensagemSms(), p.GetLerMensagemEmailPad());
        })
        .then(this, [this](QFuture<std::pair<Tabela, Tabela>> f) {
            std::pair<Tabela, Tabela> t;
            // If the result cannot be read, t keeps its default-constructed tables.
            Proteger([&] { t = f.result(); });
            const auto mostrar = [this](const Tabela& tabela, const char* chave, QPlainTextEdit* caixa) {
                // A missing table or one with no rows is reported under its key, and its box stays
                // empty.
                if (!tabela || tabela->QuantidadeLinhas() == 0) {
                    Erro(chave);
                    return;
                }
                QStringList linhas;
                for (int i = 0; i < tabela->QuantidadeLinhas(); ++i) {
                    // Each row's DSMENSAGEM becomes one line, so rows "A" and "B" show as "A\nB".
                    linhas << tabela->Valor(i, QStringLiteral("DSMENSAGEM")).toString();
                }
                caixa->setPlainText(linhas.join(QLatin1Char('\n')));
            };
            mostrar(t.first, "cstMensagemSms", SemMensSms);
            mostrar(t.second, "cstMensagemEmailPad", SemMensemail);
            Terminar();
        });
}

void TFRMConfigurar::RegraEmail() {
    const bool sim = Valor("NOTIFICAREMAIL") == Sim();
    // The sender and recipient tabs are visible only while e-mail notification is Sim.
    pgcEmail->setTabVisible(pgcEmail->indexOf(tabEmailOrigem), sim);
    pgcEmail->setTabVisible(pgcEmail->indexOf(tabEmailDestino), sim);
    for (const char* k : {"TEMPOREEMAIL", "GRAUTEMPEXTENSO", "MENSAGEMPADRAO"}) {
        m_porChave.value(QLatin1String(k))->setEnabled(sim);
    }
    SemMensemail->setEnabled(sim);
}

void TFRMConfigurar::RegraAutenticacao(bool limpar) {
    const bool sim = Valor("AUTSERVIDOREMAIL") == Sim();
    for (const char* k : {"EMAILDEPADUSUARIO", "EMAILDEPADSENHA"}) {
        auto* e = qobject_cast<QLineEdit*>(m_porChave.value(QLatin1String(k)));
        e->setEnabled(sim);  // the style draws enabled boxes on the window colour, others on the button face
        // Without limpar the boxes keep their text and only their enabled state follows the
        // switch.
        if (limpar) {
            e->clear();
        }
    }
}

void TFRMConfigurar::RegraSms() {
    const bool sim = Valor("NOTIFICARSMS") == Sim();
    pgcSms->setTabVisible(pgcSms->indexOf(tabDestinoSms), sim);
    // The low-balance tab is hidden whatever the SMS switch says.
    pgcSms->setTabVisible(pgcSms->indexOf(tabSaldoBaixo), false);
    for (const char* k : {"TEMPORESMS", "SMSUSUARIO", "SMSSENHA"}) {
        m_porChave.value(QLatin1String(k))->setEnabled(sim);
    }
    scbProvedorSms->setEnabled(sim);
    SemMensSms->setEnabled(sim);
}

void TFRMConfigurar::RegraPopup() {
    const bool popup = Valor("JANELAPOPUP") == Sim();
    const bool beep = Valor("BEEPJANELAPOPUP") == Sim();
    m_porChave.value(QStringLiteral("TEMPOREABRIRANELAPOPUP"))->setEnabled(popup);
    m_porChave.value(QStringLiteral("BEEPJANELAPOPUP"))->setEnabled(popup);
    // The beep time needs both switches: pop-up Sim with beep Nao leaves it disabled.
    m_porChave.value(QStringLiteral("TEMPOBEEPJANELAPOPUP"))->setEnabled(popup && beep);
}

void TFRMConfigurar::RegraModulo() {
    const bool sim = Valor("ACIONARMODULOREMOTO") == Sim();
    for (const char* k : {"IPMODULOREMOTO", "MODULOREMOTOENTRADA01", "MODULOREMOTOENTRADA02"}) {
        m_porChave.value(QLatin1String(k))->setEnabled(sim);
    }
}

void TFRMConfigurar::RegraTexto() {
    const bool sim = Valor("LOGTEMPTXT") == Sim();
    // Both buttons follow the text-export switch.
    BitBtn1->setEnabled(sim);
    BitBtn2->setEnabled(sim);
}

void TFRMConfigurar::RegraWww() {
    const bool sim = Valor("AUTSERVIDORWWW") == Sim();
    auto* usuario = m_porChave.value(QStringLiteral("WWWUSUARIO"));
    // The user and password rows, label and field alike, are hidden rather than disabled; this
    // expects the user box's parent to be laid out by a QFormLayout.
    auto* formulario = qobject_cast<QFormLayout*>(usuario->parentWidget()->layout());
    formulario->setRowVisible(usuario, sim);
    formulario->setRowVisible(m_porChave.value(QStringLiteral("WWWSENHA")), sim);
}

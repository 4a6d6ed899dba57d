/*
 * Builds the status labels in a two-row grid, plus one label inside the window's status bar, and
 * keeps them current with three timers that poll the service through the session. A timer stops
 * itself when it fires, and Reiniciar restarts it only after the asynchronous answer arrives, so
 * each timer has at most one request in flight. It restarts only while its switch is on and the
 * session is connected. AplicarRecarga reads the switches, shows or hides each group and starts or
 * stops its timer; AoDesconectar stops them all and marks the module labels unknown.
 */
#include "BarraStatus.h"

#include <QFuture>
#include <QGridLayout>
#include <QLabel>
#include <QStatusBar>

#include "SessaoServico.h"
#include "TextosGrade.h"
#include "TextosPadrao.h"

using TextosPadrao::Texto;

namespace {

const QString kDesconhecido = QStringLiteral("Desconhecido (sem conexão)");

// An empty colour leaves the label's current style sheet untouched, so the previous colour stays.
void Colorir(QLabel* rotulo, const QString& cor) {
    if (!cor.isEmpty()) {
        rotulo->setStyleSheet(QStringLiteral("color: %1").arg(cor));
    }
}

}  // namespace

TBarraStatus::TBarraStatus(TSessaoServico& sessao, QStatusBar& barra, QWidget* pai)
    : QWidget(pai), m_sessao(sessao) {
    setObjectName(QStringLiteral("pnlStatus"));
    Label1 = Rotulo("Label1", QStringLiteral("Servidor www:"));
    sedServidorWWwStatus = Rotulo("sedServidorWWwStatus", QString());
    slaDiscador = Rotulo("slaDiscador", QStringLiteral("Discador:"));
    slaDispStatus = Rotulo("slaDispStatus", QString());
    slaSaldoSms = Rotulo("slaSaldoSms", QStringLiteral("Saldo SMS:"));
    slaSaldoSmsStatus = Rotulo("slaSaldoSmsStatus", QString());
    slaSaldoSmsStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for a balance as wide as this sample, so the right-aligned value does not make
    // the grid jump as it changes.
    slaSaldoSmsStatus->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("R$ 0.000.000,00")));
    Label2 = Rotulo("Label2", QStringLiteral("Modulo Remoto:"));
    slaModuloRemotoS1 = Rotulo("slaModuloRemotoS1", QString());
    Label3 = Rotulo("Label3", QStringLiteral("Modulo Remoto:"));
    slaModuloRemotoS2 = Rotulo("slaModuloRemotoS2", QString());
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(sedServidorWWwStatus, 0, 1);
    grade->addWidget(slaDiscador, 0, 2);
    grade->addWidget(slaDispStatus, 0, 3);
    grade->addWidget(slaSaldoSms, 0, 4);
    grade->addWidget(slaSaldoSmsStatus, 0, 5);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(slaModuloRemotoS1, 1, 1);
    grade->addWidget(Label3, 1, 2);
    // The second module input spans columns 3 to 5, using the space below the balance cells.
    grade->addWidget(slaModuloRemotoS2, 1, 3, 1, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 2);

    StatusBar1 = new QLabel(&barra);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setMinimumWidth(300);  // a long host name widens it instead of being cut
    barra.setObjectName(QStringLiteral("StatusBar1Barra"));
    // Stretch 1 lets the connection text take the free width of the status bar.
    barra.addWidget(StatusBar1, 1);

    // The dialer and module poll every 2 s and the balance every 30 s. None starts here;
    // AplicarRecarga starts them.
    STLAtualizarDiscador = NovoTimer("STLAtualizarDiscador", 2000, &TBarraStatus::PassoDiscador);
    STLAtualizarModuloRemoto = NovoTimer("STLAtualizarModuloRemoto", 2000, &TBarraStatus::PassoModuloRemoto);
    STLAtualizarSaldoSms = NovoTimer("STLAtualizarSaldoSms", 30000, &TBarraStatus::PassoSaldo);
    // The balance label follows the session's SaldoSmsMudou signal; PassoSaldo only triggers the
    // refresh.
    connect(&m_sessao, &TSessaoServico::SaldoSmsMudou, this, &TBarraStatus::MostrarSaldo);
    // Until the configuration says which of them the site uses.
    for (QLabel* l : {Label1, sedServidorWWwStatus, slaDiscador, slaDispStatus, slaSaldoSms,
                      slaSaldoSmsStatus, Label2, slaModuloRemotoS1, Label3, slaModuloRemotoS2}) {
        l->setVisible(false);
    }
}

QLabel* TBarraStatus::Rotulo(const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QLatin1String(nome));
    return l;
}

QTimer* TBarraStatus::NovoTimer(const char* nome, int intervalo, void (TBarraStatus::*passo)()) {
    auto* t = new QTimer(this);
    t->setObjectName(QLatin1String(nome));
    t->setInterval(intervalo);
    // Each step switches its timer off while its call runs; the answer switches it on again.
    connect(t, &QTimer::timeout, this, [this, t, passo] {
        t->stop();
        (this->*passo)();
    });
    return t;
}

void TBarraStatus::Reiniciar(QTimer* t) {
    // Maps the timer back to its switch. Any timer other than the dialer's and the module's is
    // taken as the balance timer.
    const bool ligado = t == STLAtualizarDiscador       ? tboAcionarDis
                        : t == STLAtualizarModuloRemoto ? tboModuloRemoto
                                                        : tboMostrarSaldoSms;
    // While disconnected the timer stays stopped; in this file only AplicarRecarga starts it
    // again.
    if (ligado && m_sessao.Conectado()) {
        t->start();
    }
}

void TBarraStatus::PassoDiscador() {
    // f.result() rethrows a failure stored in the future, which lands in the catch below.
    m_sessao.Chamar([](TServerMethodsClient& p) { return p.GetStatusDiscador(); })
        .then(this, [this](QFuture<QString> f) {
            try {
                MostrarDiscador(f.result());
            } catch (const std::exception& e) {
                m_sessao.RegistrarFalha(e);  // the label stays as it was
            }
            // Restarted after success and failure alike, so one failed poll does not end the
            // polling while connected.
            Reiniciar(STLAtualizarDiscador);
        });
}

void TBarraStatus::PassoModuloRemoto() {
    m_sessao
        .Chamar([](TServerMethodsClient& p) {
            // Both inputs are asked for in one call; r.value() yields an empty string for a
            // missing entry.
            return QStringList{p.GetStatusModuloRemotoS1(), p.GetStatusModuloRemotoS2()};
        })
        .then(this, [this](QFuture<QStringList> f) {
            try {
                const QStringList r = f.result();
                MostrarModulo(slaModuloRemotoS1, r.value(0));
                MostrarModulo(slaModuloRemotoS2, r.value(1));
            } catch (const std::exception& e) {
                m_sessao.RegistrarFalha(e);
            }
            Reiniciar(STLAtualizarModuloRemoto);
        });
}

void TBarraStatus::PassoSaldo() {
    // The returned value is ignored; the new balance reaches the label through SaldoSmsMudou and
    // MostrarSaldo.
    m_sessao.AtualizarSaldoSms().then(this, [this](QFuture<QString> f) {
        try {
            f.result();
        } catch (const std::exception& e) {
            m_sessao.RegistrarFalha(e);
        }
        Reiniciar(STLAtualizarSaldoSms);
    });
}

void TBarraStatus::MostrarDiscador(const QString& resposta) {
    // Text and colour come from StatusColorido with this separator and limit; the module uses "-1"
    // and 60 instead.
    const auto s = TextosGrade::StatusColorido(resposta, QStringLiteral("||"), 40);
    slaDispStatus->setText(s.texto);
    Colorir(slaDispStatus, s.cor);
}

void TBarraStatus::MostrarModulo(QLabel* rotulo, const QString& resposta) {
    const auto s = TextosGrade::StatusColorido(resposta, QStringLiteral("-1"), 60);
    rotulo->setText(s.texto);
    Colorir(rotulo, s.cor);
}

void TBarraStatus::MostrarSaldo() {
    // Disconnected: the label is emptied rather than showing a stale balance.
    if (!m_sessao.Conectado()) {
        slaSaldoSmsStatus->clear();
        return;
    }
    const auto texto = TextosGrade::TextoSaldo(m_sessao.SaldoSms(), m_sessao.Local().local);
    // A balance that cannot be formatted goes to the session's exception hook, and the label keeps
    // its previous text.
    if (!texto) {
        m_sessao.GanchoExcecao("saldo SMS ilegível: " + m_sessao.SaldoSms());
        return;
    }
    slaSaldoSmsStatus->setText(*texto);
}

void TBarraStatus::AplicarRecarga(const TRecarga& r) {
    // Switches are read first because the visibility and the timers below depend on them.
    tboServidorWww = m_sessao.Ligado(QStringLiteral("SERVIDORWWW"));
    tboAcionarDis = m_sessao.Ligado(QStringLiteral("ACIONARDIS"));
    tboMostrarSaldoSms = m_sessao.Ligado(QStringLiteral("NOTIFICARSMS"));
    tboModuloRemoto = m_sessao.Ligado(QStringLiteral("ACIONARMODULOREMOTO"));
    // The texts brought by the reload are shown at once, without waiting for the first tick. The
    // dialer's text is set even when its switch is off; its label is then hidden.
    MostrarDiscador(r.discador);
    MostrarSaldo();
    Label1->setVisible(tboServidorWww);
    sedServidorWWwStatus->setVisible(tboServidorWww);
    slaDiscador->setVisible(tboAcionarDis);
    slaDispStatus->setVisible(tboAcionarDis);
    // start() also restarts a running timer, so each reload resets the 2 s count.
    tboAcionarDis ? STLAtualizarDiscador->start() : STLAtualizarDiscador->stop();
    slaSaldoSms->setVisible(tboMostrarSaldoSms);
    slaSaldoSmsStatus->setVisible(tboMostrarSaldoSms);
    tboMostrarSaldoSms ? STLAtualizarSaldoSms->start() : STLAtualizarSaldoSms->stop();
    for (QLabel* l : {Label2, slaModuloRemotoS1, Label3, slaModuloRemotoS2}) {
        l->setVisible(tboModuloRemoto);
    }
    if (tboModuloRemoto) {
        MostrarModulo(slaModuloRemotoS1, r.moduloS1);
        MostrarModulo(slaModuloRemotoS2, r.moduloS2);
        STLAtualizarModuloRemoto->start();
    } else {
        STLAtualizarModuloRemoto->stop();
    }
}

void TBarraStatus::AoConectar() {
    // The empty style sheet drops the red bold left by a previous disconnection.
    StatusBar1->setText(Texto("cstConectado") + ' ' + m_sessao.Host() + ':' +
                        QString::number(m_sessao.Porta()));
    StatusBar1->setStyleSheet(QString());
}

void TBarraStatus::AoDesconectar() {
    // Timers stop first so none polls while disconnected.
    PararTimers();
    StatusBar1->setText(Texto("cstDesconectado") + ' ' + m_sessao.Host() + ':' +
                        QString::number(m_sessao.Porta()) + QStringLiteral(" desde ") +
                        m_sessao.DesconectadoDesde().toString(QStringLiteral("HH:mm:ss")));
    StatusBar1->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    slaSaldoSmsStatus->clear();
    // The module's last "Repouso" would claim a state nobody knows any more.
    for (QLabel* l : {slaModuloRemotoS1, slaModuloRemotoS2}) {
        l->setText(kDesconhecido);
        l->setStyleSheet(QStringLiteral("color: #707070"));
    }
}

void TBarraStatus::Resetar() {
    slaDispStatus->clear();
    // This text remains until AtualizarRotuloWeb writes the configured port, which it does only
    // when the web server is switched on.
    sedServidorWWwStatus->setText(QStringLiteral("Ativo porta: XXXX"));
}

void TBarraStatus::AtualizarRotuloWeb() {
    if (tboServidorWww) {
        // trimmed() strips the spacing around the translated text, so exactly one space precedes
        // the port read from PORTASERVWWW.
        sedServidorWWwStatus->setText(Texto("cstWWWPortaAtiva").trimmed() + ' ' +
                                      m_sessao.LerArquivoConfiguracaoString(QStringLiteral("PORTASERVWWW")));
    }
}

void TBarraStatus::PararTimers() {
    STLAtualizarDiscador->stop();
    STLAtualizarModuloRemoto->stop();
    STLAtualizarSaldoSms->stop();
}

/*
 * Drives the alert window from grid checks and from a lost connection, and queues the alert events
 * for the service. Verificar passes the rows, the silent sensors, the wall clock and a monotonic
 * clock to VerificacaoAlerta::Verificar, which updates m_estado. When that check says to open, the
 * window is shown first; the lines are then queued in m_pendentes and sent if connected. Events
 * that are unsent or failed stay queued in order and go out on the next AoConectar. A
 * disconnection starts a one-shot timer whose expiry opens a connection alert.
 */
#include "ControladorAlerta.h"

#include <QFuture>
#include <QWidget>

#include "FRMMensAlerta.h"
#include "SessaoServico.h"
#include "SilencioSensores.h"

using VerificacaoAlerta::TLinhaAlerta;

TControladorAlerta::TControladorAlerta(TSessaoServico& sessao, QWidget* janelaPrincipal)
    : QObject(janelaPrincipal), m_sessao(sessao), m_principal(janelaPrincipal) {
    m_monotonico.start();
    // By default the clock counts milliseconds from construction; DefinirRelogio can replace it.
    m_relogio = [this] { return m_monotonico.elapsed(); };
    m_conexaoPerdida.setObjectName(QStringLiteral("STLConexaoPerdida"));
    m_conexaoPerdida.setSingleShot(true);
    m_conexaoPerdida.setInterval(60000);
    connect(&m_conexaoPerdida, &QTimer::timeout, this, &TControladorAlerta::ConexaoPerdidaDemais);
}

TControladorAlerta::~TControladorAlerta() {
    // The window has no parent, so it is deleted here. The QPointer is null once the window is
    // gone, which makes this a no-op.
    delete m_janela.data();
}

void TControladorAlerta::LerAjustes() {
    tboJanelaPopUp = m_sessao.Ligado(QStringLiteral("JANELAPOPUP"));
    tboBeepJanelaPop = m_sessao.Ligado(QStringLiteral("BEEPJANELAPOPUP"));
    tinTempoBEEPWINDOWS = m_sessao.Inteiro(QStringLiteral("TEMPOBEEPJANELAPOPUP"));
    m_ajustes.reabrirMinutos = m_sessao.Inteiro(QStringLiteral("TEMPOREABRIRANELAPOPUP"));
    m_ajustes.alertarUmidade = m_sessao.Ligado(QStringLiteral("ALERTARUMIDADE"));
    m_ajustes.grauTempExtenso = m_sessao.Ligado(QStringLiteral("NOTIFICAREMAIL")) &&
                                m_sessao.Ligado(QStringLiteral("GRAUTEMPEXTENSO"));
    // The service's own alarm for a silent sensor; a value that is not a whole number leaves it off here.
    bool ok = false;
    const int minutos =
        m_sessao.LerArquivoConfiguracaoString(QStringLiteral("ALERTASEMLEITURAMIN")).trimmed().toInt(&ok);
    // Negative minutes become 0, which the check treats as never alerting for silence.
    m_ajustes.minutosSemLeitura = ok ? std::max(minutos, 0) : 0;
    // A reload starts the three-check confirmation over.
    m_estado.confirmacoes = 0;
}

void TControladorAlerta::Verificar(const QList<TLinhaGrade>& linhas, const TSilencioSensores& silencio) {
    // When alerts are off or Desligar was called, no check runs and the pop-up state is left as it
    // is.
    if (!tboJanelaPopUp || m_desligado) {
        return;
    }
    const VerificacaoAlerta::TObservacao observacao{QDateTime::currentDateTime(), silencio.Silenciosos()};
    const auto r = VerificacaoAlerta::Verificar(linhas, m_ajustes, observacao, m_estado, m_relogio(),
                                                !m_janela.isNull(), m_sessao.Local().local);
    if (r.abrir) {
        Abrir(r.alertas);
        Registrar(r.alertas);
    }
}

// The window first: a failing call never keeps it shut.
void TControladorAlerta::Abrir(const QList<TLinhaAlerta>& linhas) {
    // Created without a parent, so it is its own top-level window.
    auto* janela = new TFRMMensAlerta(nullptr);
    m_janela = janela;
    janela->setWindowTitle(m_titulo + QStringLiteral(" - Alerta"));
    janela->SetarLinhas(linhas);
    // "OK" sets controle to 2. Closing resets the confirmation counter to 0 and forgets the
    // window, so a later check may open a new one.
    connect(janela, &TFRMMensAlerta::Reconhecido, this, [this] { ControleExecutarTela(2); });
    connect(janela, &TFRMMensAlerta::Fechado, this, [this] {
        SetarControleAlertaPopup(0);
        m_janela.clear();
    });
    if (m_principal && m_principal->isVisible()) {
        // Moves the alert so its centre lies on the main window's centre.
        janela->move(m_principal->geometry().center() - janela->rect().center());
    }
    janela->show();
    janela->raise();
    if (tboBeepJanelaPop) {
        janela->ControlarBEEP(tinTempoBEEPWINDOWS);
    }
    emit Abriu();
}

// GravarLogEventoPopUp: one line per alert, the sensors and the event texts each ended by CR LF.
void TControladorAlerta::Registrar(const QList<TLinhaAlerta>& linhas) {
    m_pendentes += linhas;
    if (m_sessao.Conectado()) {
        EnviarPendentes();
    }
}

void TControladorAlerta::EnviarPendentes() {
    if (m_pendentes.isEmpty()) {
        return;
    }
    QString sensores;
    QString eventos;
    for (const TLinhaAlerta& a : std::as_const(m_pendentes)) {
        sensores += a.sensor + QStringLiteral("\r\n");
        eventos += a.evento + QStringLiteral("\r\n");
    }
    // Copied before clearing, so a failure can put these back ahead of anything queued meanwhile,
    // keeping their order.
    const QList<TLinhaAlerta> enviados = m_pendentes;
    m_pendentes.clear();
    m_sessao
        .Chamar([sensores, eventos](TServerMethodsClient& p) {
            return p.SetGravarLogEventoPopUp(sensores, eventos);
        })
        .then(this, [this, enviados](QFuture<int> f) {
            try {
                f.result();  // the answer is not looked at
            } catch (const std::exception& e) {
                // The connection went meanwhile: they wait for the next one.
                m_pendentes = enviados + m_pendentes;
                m_sessao.RegistrarFalha(e);
            }
        });
}

void TControladorAlerta::AoDesconectar() {
    // Repeated disconnect events do not restart the timer, so the minute counts from the first
    // one.
    if (!m_desligado && !m_conexaoPerdida.isActive()) {
        m_conexaoPerdida.start();
    }
}

void TControladorAlerta::AoConectar() {
    m_conexaoPerdida.stop();
    EnviarPendentes();
}

void TControladorAlerta::ConexaoPerdidaDemais() {
    // Nothing opens if alerts are off, the program is leaving, the connection came back, or a
    // window is already shown.
    if (!tboJanelaPopUp || m_desligado || m_sessao.Conectado() || m_janela) {
        return;
    }
    const QDateTime desde = m_sessao.DesconectadoDesde();
    const TLinhaAlerta linha = VerificacaoAlerta::AlertaConexao(
        desde.isValid() ? desde : QDateTime::currentDateTime(), QDateTime::currentDateTime());
    Abrir({linha});
    m_pendentes.append(linha);  // recorded when the service answers again
}

void TControladorAlerta::Reiniciar() {
    m_estado.controle = 1;
    // confirmacoes is left untouched.
    m_estado.inicioMs = 0;
}

void TControladorAlerta::Desligar() {
    m_desligado = true;
    tboJanelaPopUp = false;
    m_conexaoPerdida.stop();
}

/*
 * Runs the dialer step on a copy of the readings. Compor refreshes each row's range flags and
 * fills the three member lists in step, MonitorarAcionar writes the flags back tagged with the
 * copy's generation, and Confirmar advances the shared dialer counters. The lists persist between
 * cycles, so the accessors and GravarEventos read what the last Compor built.
 */
#include "AcionamentoDiscador.h"

#include "ArmazemChaves.h"
#include "ComposicaoAlerta.h"
#include "EstadoDiscador.h"
#include "FaixaLeitura.h"
#include "RegistroEventos.h"
#include "TabelaLeituras.h"
#include "TextoAlerta.h"

namespace {

// Event types passed to GravarLogEventoDB: one for sensor lines and one for remote-module lines of
// the dialer.
constexpr int kTipoDiscadorSensor = 3;
constexpr int kTipoDiscadorModulo = 10;

bool LinhaDoModulo(const QString& linha) {
    return linha.contains(QLatin1String(TextoAlerta::kInicioModulo));
}

}  // namespace

TAcionamentoDiscador::TAcionamentoDiscador(TEstadoDiscador& estado, IArmazemChaves& chaves,
                                           IRegistroEventos& eventos)
    : m_estado(estado), m_chaves(chaves), m_eventos(eventos) {}

bool TAcionamentoDiscador::Compor(QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    const TParametrosServico& par = ciclo.parametros;
    ComposicaoAlerta::TListas listas{ttyMensagemDiscador, ttySensorMensagemDiscador,
                                     ttyMensagemEventoDiscador};
    const ComposicaoAlerta::TOpcoes opcoes{
        TextoAlerta::SeparadorDecimal(m_chaves), QString::fromUtf8(ComposicaoAlerta::kInicioEventoDiscador),
        ComposicaoAlerta::FinalTemperatura(par.tboGrauTempExtenso), par.tboAlertarUmidadeRel};
    // The lists are members shared with GravarEventos and the accessors; emptying them first keeps
    // nothing of the previous cycle.
    listas.Limpar();
    bool foraFaixa = false;
    for (TLinhaLeitura& l : linhas) {
        FaixaLeitura::AtualizarFlags(l, par.tboAlertarUmidadeRel);
        if (l.ForaFaixa == QLatin1String("S")) {
            ComposicaoAlerta::AdicionarTemperatura(l, opcoes, listas);
            foraFaixa = true;
        }
        if (l.ForaFaixaUmidade == QLatin1String("S")) {
            ComposicaoAlerta::AdicionarUmidade(l, opcoes, listas);
            foraFaixa = true;
        }
    }
    // Module phrases go only to the message and event lists, after every sensor entry, so the
    // sensor list stays aligned by index with the sensor lines before them.
    if (par.tboAcionarModuloRemoto) {
        const QStringList frases = ComposicaoAlerta::FrasesModuloRemoto(
            ciclo.modulo, par.tstModuloRemotoEntrada01, par.tstModuloRemotoEntrada02);
        ttyMensagemDiscador << frases;
        ttyMensagemEventoDiscador << frases;
    }
    if (foraFaixa) {
        return true;
    }
    // When no row is out of range, the alarm holds only if some composed line carries the module
    // beginning text.
    for (const QString& linha : ttyMensagemDiscador) {
        if (LinhaDoModulo(linha)) {
            return true;
        }
    }
    return false;
}

void TAcionamentoDiscador::MonitorarAcionar(TTabelaLeituras& tabela, const TCicloAlerta& ciclo) {
    if (!ciclo.parametros.tboAcionarDiscador) {
        return;
    }
    quint64 geracao = 0;
    QList<TLinhaLeitura> linhas = tabela.Copiar(&geracao);
    const bool alarme = Compor(linhas, ciclo);
    // Flags are written back even without an alarm, so rows back in range are cleared too.
    tabela.GravarFlags(linhas, geracao);
    Confirmar(alarme);
}

void TAcionamentoDiscador::Confirmar(bool alarme) {
    // Idle keeps the counter at 1, so the first alarm cycle after it confirms at once.
    int confirma = 1;
    if (alarme) {
        confirma = m_estado.IncrementarConfirmaDiscador();
    } else {
        m_estado.SetConfirmaDiscador(1);
    }
    // The first alarm cycle after idle raises the counter from 1 to 2 and is confirmed. Events are
    // written only on the cycle where the log counter's increment returns 1, so later confirmed
    // cycles do not repeat them.
    if (confirma >= 2 && m_estado.IncrementarGravarLogEventoDisc() == 1) {
        GravarEventos();
    }
}

void TAcionamentoDiscador::GravarEventos() {
    for (int i = 0; i < ttyMensagemDiscador.size(); ++i) {
        const QString& linha = ttyMensagemDiscador.at(i);
        if (LinhaDoModulo(linha)) {
            m_eventos.GravarLogEventoDB(kTipoDiscadorModulo, QStringLiteral("1"), linha, QString());
        } else {
            // value(i) yields an empty text past the end of the sensor list.
            m_eventos.GravarLogEventoDB(kTipoDiscadorSensor, ttySensorMensagemDiscador.value(i),
                                        ttyMensagemEventoDiscador.value(i), QString());
        }
    }
}

/*
 * Builds the alert lines of a grid snapshot and decides when the alert window opens. Alertas runs
 * each row through TMontagem, which checks temperature, humidity when enabled, and silence against
 * the row's limits and the observed silent times. Verificar runs Alertas and advances the caller's
 * TEstado, which must persist between calls, so a window can open only on the third consecutive
 * check with alerts. AlertaConexao builds the connection-lost line on its own.
 */
#include "VerificacaoAlerta.h"

#include "NumeroDecimal.h"
#include "TextosGrade.h"
#include "UntConst.h"

namespace VerificacaoAlerta {

namespace {

enum class Limite { Dentro, Minimo, Maximo };

// A value equal to a limit is out of range.
Limite Faixa(double v, double minimo, double maximo) {
    // The maximum is tested first. With limits 2 and 8, a value of 8.0 gives Maximo, 2.0 gives
    // Minimo and 5.0 gives Dentro.
    if (v >= maximo) {
        return Limite::Maximo;
    }
    if (v <= minimo) {
        return Limite::Minimo;
    }
    return Limite::Dentro;
}

QString Hora(const QDateTime& momento) {
    // An invalid moment drops the whole prefix, trailing space included.
    return momento.isValid() ? momento.toString(QStringLiteral("HH:mm:ss")) + ' ' : QString();
}

QString Decimal(double valor, const QLocale& local) {
    QLocale semGrupo = local;
    semGrupo.setNumberOptions(semGrupo.numberOptions() | QLocale::OmitGroupSeparator);
    return semGrupo.toString(valor, 'f', 1);
}

class TMontagem {
  public:
    TMontagem(const TAjustes& a, const TObservacao& o, const QLocale& l) : m_a(a), m_o(o), m_l(l) {}

    // False when the value is no number (the check ends there).
    bool Temperatura(const TLinhaGrade& l, TResultado& r) const {
        const auto v = NumeroDecimal::LerNormalizado(l.Temperatura, m_l);
        if (!v) {
            return false;
        }
        const Limite fora = Faixa(*v, l.TemperaturaMinima, l.TemperaturaMaxima);
        if (fora == Limite::Dentro) {
            return true;
        }
        // The text quotes the limit that was crossed: 30.2 against a maximum of 30.0 reads
        // "atingiu 30,2°C de temperatura (máxima 30,0°C)" in a Portuguese locale.
        const double limite = fora == Limite::Maximo ? l.TemperaturaMaxima : l.TemperaturaMinima;
        const QString qual = fora == Limite::Maximo ? QStringLiteral("máxima") : QStringLiteral("mínima");
        TLinhaAlerta a{l.Termometro, TipoAlerta::Temperatura, {}, {}};
        if (m_a.grauTempExtenso) {
            a.texto = Hora(m_o.agora) + "Sensor " + l.NomeSensor + " atingiu " + Decimal(*v, m_l) +
                      " graus Celsius (" + qual + ' ' + Decimal(limite, m_l) + " graus Celsius).";
            // The event line keeps the service's raw temperature text, not the parsed and
            // locale-formatted value.
            a.evento =
                "PoP-Up ativado: Sensor " + l.NomeSensor + " atingiu " + l.Temperatura + " graus Celsius.";
        } else {
            a.texto = Hora(m_o.agora) + "Sensor " + l.NomeSensor + " atingiu " +
                      TextosGrade::TextoTemperatura(*v, m_l) + " de temperatura (" + qual + ' ' +
                      TextosGrade::TextoTemperatura(limite, m_l) + ").";
            a.evento = "Pop-Up ativado: Sensor " + l.NomeSensor + " quando atingiu " + l.Temperatura +
                       " C de temperatura.";
        }
        r.alertas.append(a);
        return true;
    }

    bool Umidade(const TLinhaGrade& l, TResultado& r) const {
        const auto v = NumeroDecimal::LerNormalizado(l.Umidade, m_l);
        if (!v) {
            return false;
        }
        const Limite fora = Faixa(*v, l.UmidadeMinima, l.UmidadeMaxima);
        if (fora == Limite::Dentro) {
            return true;
        }
        const double limite = fora == Limite::Maximo ? l.UmidadeMaxima : l.UmidadeMinima;
        const QString qual = fora == Limite::Maximo ? QStringLiteral("máxima") : QStringLiteral("mínima");
        r.alertas.append(
            {l.Termometro, TipoAlerta::Umidade,
             Hora(m_o.agora) + "Sensor " + l.NomeSensor + " atingiu " + TextosGrade::TextoUmidade(*v, m_l) +
                 " de umidade relativa (" + qual + ' ' + TextosGrade::TextoUmidade(limite, m_l) + ").",
             "PoP-Up ativado: Sensor " + l.NomeSensor + " atingiu " + l.Umidade + "% de umidade relativa."});
        return true;
    }

    void SemLeitura(const TLinhaGrade& l, TResultado& r) const {
        // Only the no-answer code counts, and a setting of zero or less turns the silence alert
        // off.
        if (m_a.minutosSemLeitura <= 0 || l.Temperatura != QLatin1String(UntConst::kValorSemSensor)) {
            return;
        }
        const QDateTime desde = m_o.silenciosoDesde.value(l.Termometro);
        if (!desde.isValid() || !m_o.agora.isValid() ||
            desde.secsTo(m_o.agora) < qint64(m_a.minutosSemLeitura) * 60) {
            return;
        }
        const QString quando = desde.toString(QStringLiteral("HH:mm"));
        r.alertas.append({l.Termometro, TipoAlerta::SemLeitura,
                          Hora(m_o.agora) + "Sensor " + l.NomeSensor + " sem leitura desde " + quando + '.',
                          "Pop-Up ativado: Sensor " + l.NomeSensor + " sem leitura desde " + quando + '.'});
    }

  private:
    const TAjustes& m_a;
    const TObservacao& m_o;
    const QLocale& m_l;
};

}  // namespace

// The three lists are parallel: index i of each one comes from the same alert, in scan order.
QStringList TResultado::Sensores() const {
    QStringList r;
    for (const TLinhaAlerta& a : alertas) {
        r << a.sensor;
    }
    return r;
}

QStringList TResultado::Linhas() const {
    QStringList r;
    for (const TLinhaAlerta& a : alertas) {
        r << a.texto;
    }
    return r;
}

QStringList TResultado::Eventos() const {
    QStringList r;
    for (const TLinhaAlerta& a : alertas) {
        r << a.evento;
    }
    return r;
}

TResultado Alertas(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, const TObservacao& observacao,
                   const QLocale& local) {
    TResultado r;
    const TMontagem montagem(ajustes, observacao, local);
    for (const TLinhaGrade& l : linhas) {
        // Code temperatures skip the range check but still reach SemLeitura. A value that is not a
        // number ends the scan, returning the alerts found so far with completa false.
        if (!LeituraGrade::EhSentinela(l.Temperatura) && !montagem.Temperatura(l, r)) {
            r.completa = false;
            return r;
        }
        if (ajustes.alertarUmidade && !LeituraGrade::EhSentinela(l.Umidade) && !montagem.Umidade(l, r)) {
            r.completa = false;
            return r;
        }
        montagem.SemLeitura(l, r);
    }
    return r;
}

TResultado Verificar(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, const TObservacao& observacao,
                     TEstado& estado, qint64 agoraMs, bool janelaExiste, const QLocale& local) {
    // An incomplete result returns before the state changes, so a malformed snapshot neither
    // counts toward the confirmations nor resets them.
    TResultado r = Alertas(linhas, ajustes, observacao, local);
    if (!r.completa) {
        return r;
    }
    // A check with no alerts restarts the cycle: controle goes back to 1 and the timer is cleared.
    if (r.alertas.isEmpty()) {
        estado.controle = 1;
        estado.inicioMs = 0;
        estado.confirmacoes = 0;  // three checks in a row, not three old excursions
    }
    // A controle of 2 starts the reopen timer at this check and moves to 3, where it stays until a
    // check with no alerts.
    if (estado.controle == 2) {
        estado.inicioMs = agoraMs;
        estado.controle = 3;
    }
    if (!r.alertas.isEmpty()) {
        ++estado.confirmacoes;
    }
    // With alerts on three checks in a row, counts 1 and 2 return here. The third goes on to
    // decide and resets the count, so the next decision comes three checks later.
    if (estado.confirmacoes <= 2) {
        return r;
    }
    // With controle 1 the window opens at once; otherwise it opens only after reabrirMinutos since
    // inicioMs (10 minutes needs 600000 ms). An existing window blocks it either way.
    r.abrir = !janelaExiste &&
              (estado.controle == 1 || agoraMs - estado.inicioMs >= qint64(ajustes.reabrirMinutos) * 60000);
    estado.confirmacoes = 0;
    return r;
}

TLinhaAlerta AlertaConexao(const QDateTime& desde, const QDateTime& agora) {
    const QString quando = desde.toString(QStringLiteral("HH:mm:ss"));
    // The line is filed under sensor "0". It quotes the time of loss to the second, while its
    // prefix is the current time.
    return {QStringLiteral("0"), TipoAlerta::Conexao,
            Hora(agora) + QString::fromUtf8("Conexão com o serviço perdida às ") + quando +
                QString::fromUtf8(": as leituras não estão sendo acompanhadas."),
            QString::fromUtf8("Pop-Up ativado: conexão com o serviço perdida às ") + quando + '.'};
}

}  // namespace VerificacaoAlerta

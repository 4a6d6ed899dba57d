/*
 * Tracks, per sensor number, how long each row has gone without an answer and whether its alarm
 * went out on each channel. Observar updates that state once a cycle, and Compor, MarcarAvisado
 * and Voltaram read or adjust it for the e-mail and SMS steps between cycles.
 */
#include "AlertaSemLeitura.h"

#include <algorithm>

#include "FaixaLeitura.h"
#include "LinhaGrade.h"
#include "UntConst.h"

void TAlertaSemLeitura::Observar(const QList<TLinhaLeitura>& linhas, const QDateTime& agora,
                                 int minutosLimite) {
    // The silent list and every voltou flag describe only the current cycle, so both are reset
    // before the rows are examined.
    m_silenciosos.clear();
    EsquecerAusentes(linhas);
    const bool ligado = minutosLimite > 0;
    for (const TLinhaLeitura& l : linhas) {
        TEstado& e = Estado(l);
        e.nome = l.NomeSensor.trimmed();
        e.voltou[0] = e.voltou[1] = false;
        if (l.Temperatura == QLatin1String(UntConst::kValorSemLeitura)) {
            // Not read since a configuration load: nothing learnt, the silence and its alarm carry on.
            continue;
        }
        if (l.Temperatura == QLatin1String(UntConst::kValorSemSensor)) {
            if (!e.silencioDesde.isValid()) {
                e.silencioDesde = agora;
            }
            // Whole minutes, rounded down: a silence that started 150 s ago counts as 2.
            const int minutos = int(e.silencioDesde.secsTo(agora) / 60);
            if (ligado && minutos >= minutosLimite) {
                m_silenciosos.append({l.Termometro, e.nome, minutos});
            }
            continue;
        }
        // Any other value ends the silence. A number also records the good reading and turns each
        // channel's sent alarm into a return to announce, but only while the alarm is switched on.
        e.silencioDesde = QDateTime();
        if (FaixaLeitura::ValorLeitura(l.Temperatura).has_value()) {
            e.ultimaValida = agora;
            for (int c = 0; c < 2; ++c) {
                e.voltou[c] = e.avisado[c] && ligado;
                e.avisado[c] = false;
            }
        } else if (LeituraGrade::EhSentinela(l.Temperatura)) {
            // Not monitored: no alarm pending any more, nothing to announce.
            e.avisado[0] = e.avisado[1] = false;
        }
    }
}

TAlertaSemLeitura::TEstado& TAlertaSemLeitura::Estado(const TLinhaLeitura& linha) {
    TEstado& e = m_estados[linha.Termometro];
    // A new entry has an empty address, so it is also reset here unless the row's address is empty
    // as well.
    if (e.endereco != linha.Endereco) {
        e = TEstado{};  // another device under this number: what the old one did is not its history
        e.endereco = linha.Endereco;
    }
    return e;
}

void TAlertaSemLeitura::EsquecerAusentes(const QList<TLinhaLeitura>& linhas) {
    for (auto it = m_estados.begin(); it != m_estados.end();) {
        const bool presente = std::any_of(linhas.cbegin(), linhas.cend(),
                                          [&](const TLinhaLeitura& l) { return l.Termometro == it.key(); });
        // Removing an absent sensor also drops its sent-alarm marks, so it is never announced
        // back.
        it = presente ? std::next(it) : m_estados.erase(it);
    }
}

void TAlertaSemLeitura::Compor(ComposicaoAlerta::TListas& listas, const QString& inicioEvento) const {
    for (const TSensor& s : m_silenciosos) {
        const QString frase = Frase(s.nome, s.minutos);
        listas.mensagens << frase;
        listas.sensores << s.termometro;
        listas.eventos << inicioEvento + frase;
    }
}

void TAlertaSemLeitura::MarcarAvisado(const QString& termometro, Canal canal) {
    const auto it = m_estados.find(termometro);
    // Only a sensor that is still silent is marked; a mark for one that already answered is
    // dropped.
    if (it != m_estados.end() && it->silencioDesde.isValid()) {
        it->avisado[int(canal)] = true;
    }
}

QList<TAlertaSemLeitura::TSensor> TAlertaSemLeitura::Voltaram(Canal canal) const {
    QList<TSensor> voltaram;
    for (auto it = m_estados.cbegin(); it != m_estados.cend(); ++it) {
        if (it->voltou[int(canal)]) {
            voltaram.append({it.key(), it->nome, 0});
        }
    }
    // Ordered by the numeric value of the sensor number, so "10" comes after "2"; a number text
    // that is not an integer sorts as 0.
    std::sort(voltaram.begin(), voltaram.end(),
              [](const TSensor& a, const TSensor& b) { return a.termometro.toInt() < b.termometro.toInt(); });
    return voltaram;
}

QDateTime TAlertaSemLeitura::UltimaLeituraValida(const QString& termometro) const {
    // An unknown sensor gives a default state, and therefore an invalid time.
    return m_estados.value(termometro).ultimaValida;
}

QHash<QString, QDateTime> TAlertaSemLeitura::UltimasLeiturasValidas() const {
    QHash<QString, QDateTime> h;
    for (auto it = m_estados.cbegin(); it != m_estados.cend(); ++it) {
        h.insert(it.key(), it->ultimaValida);
    }
    return h;
}

QString TAlertaSemLeitura::Frase(const QString& nome, int minutos) {
    return QStringLiteral("Sensor ") + nome + QStringLiteral(" sem leitura há ") + QString::number(minutos) +
           QStringLiteral(" minutos.");
}

QString TAlertaSemLeitura::FraseVoltou(const QString& nome) {
    return QStringLiteral("Sensor ") + nome + QStringLiteral(" voltou a responder.");
}

/*
 * Each grid snapshot refreshes the heard times and rebuilds the silent map, so a sensor missing
 * from the newest snapshot drops out of it.
 */
#include "SilencioSensores.h"

#include "UntConst.h"

void TSilencioSensores::Observar(const QList<TLinhaGrade>& linhas, const QDateTime& agora) {
    QHash<QString, QDateTime> silencioso;
    for (const TLinhaGrade& l : linhas) {
        if (!LeituraGrade::EhSentinela(l.Temperatura)) {
            m_ouvido.insert(l.Termometro, agora);
        } else if (l.Temperatura == QLatin1String(UntConst::kValorSemSensor)) {
            // Uses the last time the sensor was heard, else the earlier start of its silence, else
            // now.
            const QDateTime desde = m_ouvido.value(l.Termometro, m_silencioso.value(l.Termometro, agora));
            silencioso.insert(l.Termometro, desde);
        }
    }
    m_silencioso = silencioso;
}

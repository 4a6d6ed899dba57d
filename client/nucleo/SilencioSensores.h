#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "LinhaGrade.h"

// Since when each sensor has gone without an answer, as the client sees it through its grid snapshots:
// a sensor whose temperature is a number is heard at that moment; one whose temperature is "999997"
// (no answer, sensor failure) is silent since it was last heard, or since it was first seen silent when
// this client never heard it. Any other sentinel (no reading since the last load, not monitored) is
// neither. Pure; UI thread.
//
//   TSilencioSensores silencio;
//   silencio.Observar(linhas, QDateTime::currentDateTime());
//   QDateTime desde = silencio.SilenciosoDesde("3");  // invalid: not silent
class TSilencioSensores {
  public:
    void Observar(const QList<TLinhaGrade>& linhas, const QDateTime& agora);
    QDateTime SilenciosoDesde(const QString& sensor) const { return m_silencioso.value(sensor); }
    const QHash<QString, QDateTime>& Silenciosos() const { return m_silencioso; }
    // The last moment the sensor answered with a number; invalid when never seen so.
    QDateTime UltimaLeitura(const QString& sensor) const { return m_ouvido.value(sensor); }

  private:
    QHash<QString, QDateTime> m_ouvido;
    QHash<QString, QDateTime> m_silencioso;
};

/*
 * Builds the two housekeeping log lines and reads this process's resident memory from the kernel's
 * per-process status text. The functions keep no state and can be called in any order.
 */
#include "Manutencao.h"

#include <QFile>
#include <QLocale>

namespace Manutencao {

qint64 MemoriaResidente() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // /proc files report size 0, so read the whole text instead of testing atEnd().
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmRSS:")) {
            // After the six-character "VmRSS:" prefix the line looks like "   12345 kB".
            // simplified() collapses the spaces, so the first part is the number, which the kernel
            // gives in kilobytes.
            const QList<QByteArray> partes = linha.mid(6).simplified().split(' ');
            // A field with no number gives 0 here, not -1.
            return partes.value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

QString LinhaMemoria(qint64 bytes) {
    const double k = static_cast<double>(bytes) / 1024.0;
    const QLocale local;
    // Rounds to one decimal. For example, 1000 bytes are 0.9765625 K, which becomes 1.0; that is
    // whole, so it is printed as "1". 1536 bytes print as "1.5".
    const double arredondado = qRound64(k * 10) / 10.0;
    const bool inteiro = arredondado == static_cast<double>(static_cast<qint64>(arredondado));
    // QLocale() is the default locale, so digit grouping and the decimal separator follow it.
    const QString numero = local.toString(arredondado, 'f', inteiro ? 0 : 1);
    return "Memoria em uso: " + numero + " K";
}

QString LinhaTempoRodando(const QDateTime& inicio, const QDateTime& agora) {
    // secsTo is negative when "agora" comes first, and that case is reported as ERROR rather than
    // as negative parts.
    const qint64 total = inicio.secsTo(agora);
    if (total < 0) {
        return QStringLiteral("Programa rodando: ERROR");
    }
    // Example: 90061 seconds gives 1 day, 1 hour, 1 minute and 1 second.
    const qint64 dias = total / 86400;
    const qint64 horas = (total % 86400) / 3600;
    const qint64 minutos = (total % 3600) / 60;
    const qint64 segundos = total % 60;
    return QStringLiteral("Programa rodando: %1 Dias, %2 Horas, %3 Minutos, %4 Segundos")
        .arg(dias)
        .arg(horas)
        .arg(minutos)
        .arg(segundos);
}

}  // namespace Manutencao

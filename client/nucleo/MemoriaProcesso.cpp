/*
 * Builds the main window's memory and uptime log lines, with resident size read from
 * /proc/self/statm.
 */
#include "MemoriaProcesso.h"

#include <unistd.h>

#include <QFile>

namespace MemoriaProcesso {

qint64 Residente() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> campos = f.readAll().split(' ');
    bool ok = false;
    // The second field is the resident page count; a missing or non-numeric field leaves ok false,
    // giving -1.
    const qint64 paginas = campos.size() > 1 ? campos[1].trimmed().toLongLong(&ok) : 0;
    return ok ? paginas * sysconf(_SC_PAGESIZE) : -1;
}

QString LinhaMemoria(qint64 bytes, const QLocale& local) {
    QString numero = local.toString(double(bytes) / 1024.0, 'f', 1);
    const QString zero = QString(local.decimalPoint()) + '0';
    // A trailing zero decimal is dropped: 2048 bytes gives "2.0", then "2".
    if (numero.endsWith(zero)) {
        numero.chop(zero.size());
    }
    return QStringLiteral("Memoria em uso: ") + numero + QStringLiteral(" K");
}

QString LinhaTempo(qint64 segundos) {
    if (segundos < 0) {
        return QStringLiteral("Programa rodando: ERROR");
    }
    // 90061 seconds gives 1 Dias, 1 Horas, 1 Minutos, 1 Segundos.
    return QStringLiteral("Programa rodando: %1 Dias, %2 Horas, %3 Minutos, %4 Segundos")
        .arg(segundos / 86400)
        .arg(segundos / 3600 % 24)
        .arg(segundos / 60 % 60)
        .arg(segundos % 60);
}

}  // namespace MemoriaProcesso

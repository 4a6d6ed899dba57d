#include "MemoriaProcesso.h"

#include <QFile>
#include <QList>

qint64 MemoriaKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmRSS:")) {
            return linha.mid(6).simplified().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

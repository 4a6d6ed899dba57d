/*
 * Reads /proc/<pid>/status once per call and picks named fields out of its lines. An unreadable
 * file gives an empty list, so every field comes back -1.
 */
#include "MemoriaProcesso.h"

#include <QFile>
#include <QList>

namespace {

// The value in KiB of the line "campo:" of /proc/<pid>/status, -1 when absent.
qint64 Campo(const QList<QByteArray>& linhas, const QByteArray& campo) {
    for (const QByteArray& linha : linhas) {
        if (linha.startsWith(campo + ':')) {
            // "VmRSS:    1234 kB" becomes 1234. The unit after the number is dropped.
            return linha.mid(campo.size() + 1).simplified().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

QList<QByteArray> Status(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) ? status.readAll().split('\n') : QList<QByteArray>{};
}

}  // namespace

qint64 MemoriaKb(qint64 pid) {
    return Campo(Status(pid), "VmRSS");
}

TMemoriaResidente MemoriaResidente(qint64 pid) {
    // The file is read once, so all three fields come from the same snapshot.
    const QList<QByteArray> linhas = Status(pid);
    return {Campo(linhas, "VmRSS"), Campo(linhas, "RssAnon"), Campo(linhas, "RssFile")};
}

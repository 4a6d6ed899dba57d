/*
 * Resolves the program folder on every call, with no caching. The environment variable wins, then
 * the application's folder; before a QCoreApplication exists, the folder of /proc/self/exe is
 * used.
 */
#include "PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace PastaPrograma {

QString Caminho() {
    QString pasta = qEnvironmentVariable("ARVALIS_PASTA");
    if (pasta.isEmpty()) {
        pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                             : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    }
    pasta = QDir(pasta).absolutePath();
    return pasta.endsWith('/') ? pasta : pasta + '/';
}

QString SemSeparador() {
    QString pasta = Caminho();
    // A lone "/" is kept as is, so the root folder never becomes empty.
    if (pasta.size() > 1) {
        pasta.chop(1);
    }
    return pasta;
}

}  // namespace PastaPrograma

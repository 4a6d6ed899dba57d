/*
 * Works out the client's folders: the executable's own folder, a shipped file beside it or in the
 * installed data folder, and a writable folder for the client's files. Every folder it returns is
 * absolute and ends in one "/".
 */
#include "PastaPainel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace PastaPainel {

namespace {

QString ComBarra(const QString& pasta) {
    const QString p = QDir(pasta).absolutePath();
    // An absolute path such as "/" already ends in a slash and is left alone, so it never gets a
    // second one.
    return p.endsWith('/') ? p : p + '/';
}

}  // namespace

QString PastaExecutavel() {
    // Before a QCoreApplication exists, the folder comes from the canonical path of
    // /proc/self/exe.
    return ComBarra(QCoreApplication::instance()
                        ? QCoreApplication::applicationDirPath()
                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString ArquivoInstalado(const QString& nome) {
    const QString aoLado = PastaExecutavel() + nome;
    const QString dados = QDir::cleanPath(PastaExecutavel() + QStringLiteral("../share/arvalis/") + nome);
    // The data folder is used only when the file is missing beside the executable and present
    // there. In every other case the path beside the executable is returned.
    return !QFileInfo::exists(aoLado) && QFileInfo::exists(dados) ? dados : aoLado;
}

QString Caminho() {
    const QString escolhida = qEnvironmentVariable("ARVALIS_PASTA");
    if (!escolhida.isEmpty()) {
        return ComBarra(escolhida);
    }
    const QString pasta = PastaExecutavel();
    // The executable's folder is used only when it can be written; otherwise a config folder is
    // made when it is missing.
    if (QFileInfo(pasta).isWritable()) {
        return pasta;
    }
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/arvalis");
    QDir().mkpath(config);
    return ComBarra(config);
}

}  // namespace PastaPainel

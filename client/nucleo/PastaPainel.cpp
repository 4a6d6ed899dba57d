/*
 * Resolves where the client keeps its files, choosing in order an environment override, the user's
 * configuration folder for an installed copy, and the executable's folder when it can be written.
 * Every folder returned ends in a slash so callers append file names directly.
 */
#include "PastaPainel.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "UntConst.h"

namespace PastaPainel {

namespace {

QString ComBarra(const QString& pasta) {
    const QString p = QDir(pasta).absolutePath();
    // absolutePath keeps the slash only for the root, so "/" stays "/" and "/tmp" becomes "/tmp/".
    return p.endsWith('/') ? p : p + '/';
}

QString PastaConfiguracao() {
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/arvalis");
    // The owner-only mode is set only when this call made the folder; an existing folder keeps its
    // mode.
    if (!QFileInfo::exists(config) && QDir().mkpath(config)) {
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return ComBarra(config);
}

}  // namespace

QString PastaExecutavel() {
    // Without an application object, the canonical folder of the running executable is used
    // instead.
    return ComBarra(QCoreApplication::instance()
                        ? QCoreApplication::applicationDirPath()
                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

bool Instalado() {
    const QDir pasta(PastaExecutavel());
    return pasta.dirName() == QLatin1String("bin") &&
           QFileInfo(pasta.absoluteFilePath(QStringLiteral("../share/arvalis"))).isDir();
}

QString ArquivoInstalado(const QString& nome) {
    const QString aoLado = PastaExecutavel() + nome;
    const QString dados = QDir::cleanPath(PastaExecutavel() + QStringLiteral("../share/arvalis/") + nome);
    // The data-folder copy is taken only when the file is missing beside the executable and
    // present there.
    return !QFileInfo::exists(aoLado) && QFileInfo::exists(dados) ? dados : aoLado;
}

QString Caminho() {
    const QString escolhida = qEnvironmentVariable("ARVALIS_PASTA");
    if (!escolhida.isEmpty()) {
        return ComBarra(escolhida);
    }
    if (Instalado()) {
        return PastaConfiguracao();  // never the program's folder, even for root
    }
    const QString pasta = PastaExecutavel();
    // A program folder that cannot be written sends the files to the user's configuration folder.
    return QFileInfo(pasta).isWritable() ? pasta : PastaConfiguracao();
}

void GarantirArquivoIni(const QString& pasta) {
    const QByteArray caminho = QFile::encodeName(pasta + QLatin1String(UntConst::kArquivoIniPainel));
    // O_EXCL: only a file that did not exist gets made, with the mode from the start.
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The descriptor serves only to create the file; any failure, an existing file included, is
    // ignored.
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace PastaPainel

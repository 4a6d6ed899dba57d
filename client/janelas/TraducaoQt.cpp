/*
 * Installs Qt's own "qtbase" translation once per process. A failed load or install discards the
 * translator and leaves the static pointer null, so a later call tries again.
 */
#include "TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace TraducaoQt {

bool Instalar(const QLocale& local) {
    static QTranslator* instalada = nullptr;
    if (instalada) {
        return true;
    }
    // Parented to the application object, so it lives until the application goes away.
    auto* traducao = new QTranslator(QCoreApplication::instance());
    if (!traducao->load(local, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traducao)) {
        delete traducao;
        return false;
    }
    instalada = traducao;
    return true;
}

}  // namespace TraducaoQt

/*
 * Resolves a file name in a folder without regard to case, trying the exact spelling before
 * listing the folder.
 */
#include "EntradaPasta.h"

#include <QFileInfo>

namespace EntradaPasta {

QString Procurar(const QDir& pasta, const QString& nome) {
    if (QFileInfo::exists(pasta.filePath(nome))) {
        return nome;
    }
    // Hidden and system entries are listed too, and sorting by name makes the choice among several
    // case variants stable.
    const QStringList entradas =
        pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entradas) {
        if (e.compare(nome, Qt::CaseInsensitive) == 0) {
            return e;
        }
    }
    return {};
}

}  // namespace EntradaPasta

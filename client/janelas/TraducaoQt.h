#pragma once

#include <QLocale>

// Qt's own texts (the folder and file choosers, the text boxes' menus, the standard buttons) in the
// user's language, from the translations Debian ships with Qt (qt6-translations-l10n). UI thread, after
// the application object exists.
//
//   TraducaoQt::Instalar();  // in main, once
namespace TraducaoQt {

// Installs the "qtbase" translation for "local" on the application (once; a second call changes
// nothing). False when no translation for that language is installed: Qt's texts stay in English.
bool Instalar(const QLocale& local = QLocale());

}  // namespace TraducaoQt

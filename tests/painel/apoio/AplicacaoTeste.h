#pragma once

#include <QApplication>

// The one QApplication of a test program (windows need it); made on first use, offscreen.
inline QApplication& Aplicacao() {
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return *qobject_cast<QApplication*>(qApp);
}

#pragma once

#include <QProcess>
#include <QString>

#include "AplicacaoTeste.h"  // charts and fonts need the application object
#include "TabelaRemota.h"

// The text of a PDF as pdftotext gives it (-layout), empty when it failed.
inline QString TextoPdf(const QString& arquivo, bool layout = true) {
    QProcess p;
    QStringList args;
    if (layout) {
        args << QStringLiteral("-layout");
    }
    p.start(QStringLiteral("pdftotext"), args << arquivo << QStringLiteral("-"));
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count pdfinfo reports (-1 when it failed).
inline int PaginasPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return -1;
    }
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (l.startsWith(QLatin1String("Pages:"))) {
            return l.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// The columns of the service's report table.
inline TTabelaRemota TabelaRelatorioVazia() {
    return TTabelaRemota({{"DTGRAVACAO", TipoColuna::DataHora, 0, false},
                          {"TERMOMETRO", TipoColuna::Texto, 25, false},
                          {"VALOR", TipoColuna::Real, 0, false},
                          {"VALOR1", TipoColuna::Real, 0, false},
                          {"DSEVENTO", TipoColuna::Texto, 1000, false},
                          {"TEMPMIN", TipoColuna::Real, 0, false},
                          {"TEMPMAX", TipoColuna::Real, 0, false},
                          {"UMIDMIN", TipoColuna::Real, 0, false},
                          {"UMIDMAX", TipoColuna::Real, 0, false}});
}

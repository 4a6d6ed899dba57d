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
                          {"UMIDMAX", TipoColuna::Real, 0, false},
                          {"TPEVENTO", TipoColuna::Inteiro, 0, false},
                          {"SENSOREVENTO", TipoColuna::Texto, 25, false}});
}

// The text of one page of a PDF (pdftotext -f N -l N -layout).
inline QString TextoPagina(const QString& arquivo, int pagina) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
             QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A small file system of its own (tmpfs of "kib" KiB) at "pasta", to fill up; needs root. Unmounted
// when it goes. Montado() is false where mounting is not allowed (the test then skips).
class TDiscoPequeno {
  public:
    TDiscoPequeno(const QString& pasta, int kib) : m_pasta(pasta) {
        QProcess p;
        p.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1k").arg(kib), QStringLiteral("tmpfs"), pasta});
        m_montado = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    ~TDiscoPequeno() {
        if (m_montado) {
            QProcess::execute(QStringLiteral("umount"), {m_pasta});
        }
    }
    TDiscoPequeno(const TDiscoPequeno&) = delete;
    TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;
    bool Montado() const { return m_montado; }

  private:
    QString m_pasta;
    bool m_montado = false;
};

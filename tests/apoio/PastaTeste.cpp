/*
 * Gives each test a temporary folder, in the system temp folder or inside a chosen one, with
 * helpers to read and write its files, plus EsperarAte, the polling wait the other helpers use.
 */
#include "PastaTeste.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "Cp1252.h"

TPastaTeste::TPastaTeste() : m_dir(QDir::tempPath() + "/arvalis-teste-XXXXXX") {}

TPastaTeste::TPastaTeste(const QString& dentroDe) : m_dir(QDir(dentroDe).filePath("arvalis-teste-XXXXXX")) {}

QString TPastaTeste::Caminho() const {
    return m_dir.path() + '/';
}

QByteArray TPastaTeste::LerBytes(const QString& nome) const {
    QFile f(Arquivo(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TPastaTeste::LerLinhas(const QString& nome) const {
    // Files are read as Windows-1252 text split at CRLF; the empty piece after a final CRLF is
    // dropped, so "a", CRLF, "b", CRLF gives two lines.
    QStringList linhas = Cp1252::Decodificar(LerBytes(nome)).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) {
        linhas.removeLast();
    }
    return linhas;
}

void TPastaTeste::Gravar(const QString& nome, const QByteArray& bytes) const {
    QFile f(Arquivo(nome));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
    }
}

bool EsperarAte(const std::function<bool()>& pred, int limiteMs) {
    QDeadlineTimer prazo(limiteMs);
    while (!pred()) {
        if (prazo.hasExpired()) {
            // The predicate is checked once more at the deadline, so a condition met during the
            // last sleep still counts.
            return pred();
        }
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QThread::msleep(20);
    }
    return true;
}

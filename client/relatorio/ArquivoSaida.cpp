/*
 * Opens a report's destination as one QIODevice, chosen by what the path is at the moment of
 * opening, and turns every failed open, write, flush or commit into a std::runtime_error.
 * Classificar picks the kind before the constructor opens it. A QSaveFile handles a regular or
 * missing file, an unbuffered QFile handles anything else that is not a folder, and the process's
 * stdout handles "-". Gravar, and any writer using Dispositivo, write into that device. Concluir
 * then commits or flushes it, and once it has succeeded, later calls return at once.
 */
#include "ArquivoSaida.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A symlink that points at an existing file is replaced by its target, so the save file's rename
// replaces the target and leaves the link in place. A dangling link, or any other path, is kept as
// given.
QString Resolvido(const QString& caminho) {
    const QFileInfo info(caminho);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : caminho;
}

}  // namespace

TArquivoSaida::Destino TArquivoSaida::Classificar(const QString& caminho) {
    if (caminho == QLatin1String("-")) {
        return Destino::SaidaPadrao;
    }
    struct stat s {};
    // A path that stat cannot read, such as one not created yet, is handled like a regular file:
    // it gets a save file, which creates it on commit.
    if (::stat(QFile::encodeName(caminho).constData(), &s) != 0 || S_ISREG(s.st_mode)) {
        return Destino::Substituir;
    }
    if (S_ISDIR(s.st_mode)) {
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: é uma pasta").arg(caminho).toStdString());
    }
    // Anything else that is not a folder, such as a character device or a pipe, is opened and
    // written in place.
    return Destino::Direto;
}

TArquivoSaida::TArquivoSaida(const QString& caminho) : m_caminho(caminho), m_destino(Classificar(caminho)) {
    switch (m_destino) {
        case Destino::Substituir: {
            auto f = std::make_unique<QSaveFile>(Resolvido(caminho));
            // Without the direct-write fallback, open fails when no temporary file can be made
            // beside the target, instead of writing over the target itself.
            f->setDirectWriteFallback(false);
            if (!f->open(QIODevice::WriteOnly)) {
                Falhar(f->errorString());
            }
            m_dispositivo = std::move(f);
            break;
        }
        case Destino::Direto: {
            auto f = std::make_unique<QFile>(caminho);
            if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                Falhar(f->errorString());
            }
            m_dispositivo = std::move(f);
            break;
        }
        case Destino::SaidaPadrao: {
            auto f = std::make_unique<QFile>();
            // DontCloseHandle: closing the QFile leaves the process's stdout open.
            if (!f->open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered,
                         QFileDevice::DontCloseHandle)) {
                Falhar(f->errorString());
            }
            m_dispositivo = std::move(f);
            break;
        }
    }
}

TArquivoSaida::~TArquivoSaida() = default;  // an uncommitted QSaveFile removes its temporary file

void TArquivoSaida::Falhar(const QString& motivo) const {
    throw std::runtime_error(
        QStringLiteral("Não foi possível gravar %1: %2").arg(m_caminho, motivo).toStdString());
}

QIODevice& TArquivoSaida::Dispositivo() {
    return *m_dispositivo;
}

void TArquivoSaida::Gravar(const QByteArray& bytes) {
    // A short write is a failure just as much as -1.
    if (m_dispositivo->write(bytes) != bytes.size()) {
        Falhar(m_dispositivo->errorString());
    }
}

void TArquivoSaida::Concluir() {
    if (m_concluido) {
        return;
    }
    // Only a save file commits, so the target is replaced only here. If the commit fails, the old
    // content stays.
    if (auto* salvo = dynamic_cast<QSaveFile*>(m_dispositivo.get())) {
        if (!salvo->commit()) {
            Falhar(salvo->errorString());
        }
    } else {
        auto* f = static_cast<QFile*>(m_dispositivo.get());
        // The device's error is checked as well as flush, so a failure left by an earlier write
        // through Dispositivo is reported here.
        if (!f->flush() || f->error() != QFileDevice::NoError) {
            Falhar(f->errorString());
        }
        // The C stream is flushed too, and its failure is reported with a fixed reason.
        if (m_destino == Destino::SaidaPadrao && std::fflush(stdout) != 0) {
            Falhar(QStringLiteral("falha na saída padrão"));
        }
        f->close();
    }
    // Set only after success: a throw above leaves it false, so a later call tries again.
    m_concluido = true;
}

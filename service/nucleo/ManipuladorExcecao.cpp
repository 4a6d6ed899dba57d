/*
 * Keeps the installed log pointer in an atomic and writes exception lines to that log, falling
 * back to stderr.
 */
#include "ManipuladorExcecao.h"

#include <atomic>
#include <cstdio>

#include "UntConfigIni.h"

namespace {

// Atomic so that Instalar and Registrar on different threads never race on the pointer.
std::atomic<TConfigIni*> g_log{nullptr};

}  // namespace

namespace ManipuladorExcecao {

void Instalar(TConfigIni* log) {
    g_log = log;
}

QString MensagemDe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

void Registrar(const QString& mensagem) {
    const QString linha =
        "[Exception]: " + mensagem + QStringLiteral(" Aconteceu um erro durante a execução do sistema.");
    if (TConfigIni* log = g_log.load()) {
        // If GravarLog throws, its own message goes to stderr and the line then falls through to
        // stderr as well.
        try {
            log->GravarLog(linha);
            return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    // Also reached when no log is installed. The line is converted to the local 8-bit encoding.
    std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
}

}  // namespace ManipuladorExcecao

#pragma once

#include <exception>
#include <utility>

#include <QString>

class TConfigIni;

// The process-wide exception handler. Every timer tick, event handler, thread body and remote method
// catches at its boundary and hands the error here, which writes
// "[Exception]: " + message + " Aconteceu um erro durante a execução do sistema." to the service log.
// Before Instalar (and if the log itself fails) the line goes to stderr. Thread-safe.
namespace ManipuladorExcecao {

// "log" must outlive every later call, or be uninstalled with Instalar(nullptr).
void Instalar(TConfigIni* log);
void Registrar(const QString& mensagem);
QString MensagemDe(const std::exception& e);

// Runs f and reports whatever it throws; never lets an exception out.
template <typename F>
void Proteger(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        Registrar(MensagemDe(e));
    } catch (...) {
        Registrar(QStringLiteral("erro desconhecido"));
    }
}

}  // namespace ManipuladorExcecao

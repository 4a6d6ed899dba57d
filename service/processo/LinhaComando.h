#pragma once

#include <QString>
#include <QStringList>

// The command line of ArvalisServico: what the process is asked to do, decided by its arguments alone
// before anything is created, and the usage text. Pure.
//
//   switch (LinhaComando::Interpretar(argumentos)) { case LinhaComando::Comando::Ajuda: ... }
namespace LinhaComando {

enum class Comando {
    Servico,      // no argument: the daemon in the foreground
    Depuracao,    // "-DEBUG" in any letter case: the same, echoing the log to stderr
    Instalar,     // --instalar
    Desinstalar,  // --desinstalar
    CriarBancos,  // --criar-bancos
    Ajuda,        // --help or -h: the usage on stdout, exit 0
    Invalido,     // anything else, or more than one argument: the usage on stderr, exit 2
};

// "argumentos" without the program's name.
Comando Interpretar(const QStringList& argumentos);

QString TextoUso();

}  // namespace LinhaComando

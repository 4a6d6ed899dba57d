#pragma once

#include <QString>

// The install step "ArvalisServico --criar-bancos": creates the configuration and readings databases
// named by the local settings (by default in the program folder) when they are missing, checks that
// existing ones have their tables, and says what it did. Exit code 0 when both exist whole afterwards
// (or are held by a running service), 1 with the reason otherwise (an incomplete or unreadable database
// included).
namespace CriacaoBancos {

struct Resultado {
    int codigo = 0;
    QString mensagem;
};

Resultado CriarBancos(const QString& pastaPrograma);

}  // namespace CriacaoBancos

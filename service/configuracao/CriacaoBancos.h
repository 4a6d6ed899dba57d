#pragma once

#include <QString>

// The install step "ArvalisServico --criar-bancos": creates the configuration and readings databases
// named by the local settings (by default in the program folder) when they are missing, and says what
// it did. Exit code 0 when both exist afterwards, 1 otherwise.
namespace CriacaoBancos {

struct Resultado {
    int codigo = 0;
    QString mensagem;
};

Resultado CriarBancos(const QString& pastaPrograma);

}  // namespace CriacaoBancos

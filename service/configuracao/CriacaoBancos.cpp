#include "CriacaoBancos.h"

#include <QStringList>

#include "ConfiguracaoLocal.h"
#include "CriadorBancos.h"

namespace CriacaoBancos {

Resultado CriarBancos(const QString& pastaPrograma) {
    const TConfiguracaoLocal local(pastaPrograma);
    const struct {
        QString caminho;
        QStringList tabelas;
    } bancos[] = {{local.BancoConfiguracao(), CriadorBancos::TabelasConfiguracao()},
                  {local.BancoLeituras(), CriadorBancos::TabelasLeituras()}};
    QStringList linhas;
    for (const auto& banco : bancos) {
        try {
            const auto r = CriadorBancos::CriarSeAusente(
                {banco.caminho, QStringLiteral("SYSDBA"), local.SenhaBanco()}, banco.tabelas);
            linhas << (r == CriadorBancos::Resultado::Criado
                           ? "Banco de dados criado: " + banco.caminho
                           : "Banco de dados já existe, mantido: " + banco.caminho);
        } catch (const std::exception& e) {
            linhas << QString::fromUtf8(e.what());
            return {1, linhas.join('\n')};
        }
    }
    return {0, linhas.join('\n')};
}

}  // namespace CriacaoBancos

/*
 * Creates the configuration database and then the readings database at the paths the local
 * settings give, when they are missing, and turns each outcome into one line of a report. The
 * first database that raises ends the run: its message is the last line and the code is 1. So when
 * the configuration database fails, the readings database is not tried. Otherwise the code is 0.
 */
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
        QStringList exigidas;
    } bancos[] = {
        {local.BancoConfiguracao(), CriadorBancos::TabelasConfiguracao(),
         CriadorBancos::TabelasExigidasConfiguracao()},
        {local.BancoLeituras(), CriadorBancos::TabelasLeituras(), CriadorBancos::TabelasExigidasLeituras()}};
    QStringList linhas;
    // Each database is opened as SYSDBA with the local password, created with synchronous writes,
    // and checked by CriarSeAusente for its required tables.
    for (const auto& banco : bancos) {
        try {
            const auto r = CriadorBancos::CriarSeAusente(
                {banco.caminho, QStringLiteral("SYSDBA"), local.SenhaBanco()}, banco.tabelas,
                CriadorBancos::Escrita::Sincrona, banco.exigidas);
            switch (r) {
                case CriadorBancos::Resultado::Criado:
                    linhas << "Banco de dados criado: " + banco.caminho;
                    break;
                case CriadorBancos::Resultado::JaExistia:
                    linhas << "Banco de dados já existe, mantido: " + banco.caminho;
                    break;
                case CriadorBancos::Resultado::EmUso:
                    linhas << "Banco de dados em uso pelo serviço, mantido: " + banco.caminho;
                    break;
            }
        } catch (const std::exception& e) {
            linhas << QString::fromUtf8(e.what());
            return {1, linhas.join('\n')};
        }
    }
    return {0, linhas.join('\n')};
}

}  // namespace CriacaoBancos

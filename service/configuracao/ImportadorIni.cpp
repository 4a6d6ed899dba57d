/*
 * Imports an old settings file into the configuration database once. It finds the file in its
 * folder and clears the keys, sensors and e-mail accounts. It then copies each section into the
 * key store, the sensor table or the e-mail list, chosen by the section's name, and finally
 * renames the file. The settings helper supplies the file name, the section list and every value.
 * An exception from any write is logged with its section and key and raised again before the
 * rename.
 */
#include "ImportadorIni.h"

#include <QFile>
#include <QFileInfo>

#include "ArmazemConfiguracao.h"
#include "EntradaPasta.h"
#include "ListasDestinatarios.h"
#include "RegrasConfiguracao.h"
#include "TabelaSensores.h"
#include "UntConfigIni.h"
#include "UntConst.h"

TImportadorIni::TImportadorIni(TConfigIni& configIni, TArmazemConfiguracao& chaves, TTabelaSensores& sensores,
                               TListasDestinatarios& listas)
    : m_ini(configIni), m_chaves(chaves), m_sensores(sensores), m_listas(listas) {}

namespace {

// The old settings file as it is spelt in its folder (it may come from a system that ignored letter
// case); empty when there is none.
QString ArquivoExistente(const QString& nome) {
    if (nome.isEmpty()) {
        return {};
    }
    const QFileInfo info(nome);
    const QDir pasta = info.absoluteDir();
    // The folder entry that matches the file name, so the path returned is spelt as it is on disk;
    // a missing entry, or one that is not a regular file, gives an empty result.
    const QString entrada = EntradaPasta::Procurar(pasta, info.fileName());
    return !entrada.isEmpty() && QFileInfo(pasta.filePath(entrada)).isFile() ? pasta.filePath(entrada)
                                                                             : QString();
}

}  // namespace

bool TImportadorIni::MigrarArquivoIni() {
    const QString arquivo = ArquivoExistente(m_ini.NomeArquivoIni());
    if (arquivo.isEmpty()) {
        return false;
    }
    // Later reads through the helper use the path as it is spelt on disk.
    m_ini.SetarNomeArquivoIni(arquivo);
    m_ini.GravarLog("Importando configuração do arquivo " + arquivo);
    // Sensors, e-mail accounts and keys are cleared before the first section, so the import
    // replaces what is stored instead of merging; the SMS list is left as it is.
    m_sensores.ApagarSessaoSensorDB(-1);
    m_listas.ApagarSessaoEmail();
    m_chaves.ApagarConfigSistema();
    for (const QString& secao : m_ini.ArquivoReadSections()) {
        QString chave;
        try {
            ImportarSecao(secao, chave);
        } catch (const std::exception& e) {
            m_ini.GravarLog(
                QStringLiteral("MigrarArquivoIni - importação de %1 interrompida na seção [%2]%3: %4")
                    .arg(arquivo, secao, chave.isEmpty() ? QString() : ", chave " + chave,
                         QString::fromUtf8(e.what())));
            // Raised again so the rename is skipped and the file stays in place to be imported
            // again.
            throw;
        }
    }
    RenomearArquivo(arquivo);
    return true;
}

void TImportadorIni::ImportarSecao(const QString& secao, QString& chaveAtual) {
    const QStringList chaves = m_ini.ArquivoReadSection(secao);
    if (secao == QLatin1String(UntConst::kSecaoIni)) {
        for (const QString& chave : chaves) {
            chaveAtual = chave;
            m_chaves.GravarArquivoConfiguracaoStringBD(chave,
                                                       m_ini.LerArquivoConfiguracaoString2(secao, chave));
        }
    } else if (secao.left(6) == QLatin1String("SENSOR")) {
        // The number after the prefix, e.g. [SENSOR3] writes to sensor 3; a section without a
        // valid number raises.
        const int sensor = RegrasConfiguracao::NumeroSecaoSensor(secao);
        for (const QString& chave : chaves) {
            chaveAtual = chave;
            m_sensores.GravarArquivoConfiguracao2BD(sensor, chave,
                                                    m_ini.LerArquivoConfiguracaoString2(secao, chave));
        }
    } else if (secao == QLatin1String("MENSAGEMEMAIL")) {
        QString mensagem;
        for (const QString& chave : chaves) {
            // Each value is followed by '#', e.g. values "Alerta" and "Sensor" give
            // "Alerta#Sensor#", the form DividirMensagemPadrao splits back into lines; a section
            // with no keys writes nothing.
            mensagem += m_ini.LerArquivoConfiguracaoString2(secao, chave) + '#';
        }
        if (!mensagem.isEmpty()) {
            chaveAtual = QStringLiteral("MENSAGEMEMAIL");
            m_chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("MENSAGEMEMAIL"), mensagem);
        }
    } else {
        // Any other section is an e-mail account; a later key replaces an earlier address.
        for (const QString& chave : chaves) {
            chaveAtual = chave;
            m_listas.GravarConfEmailConta(secao, m_ini.LerArquivoConfiguracaoString2(secao, chave));
        }
    }
    chaveAtual.clear();
}

void TImportadorIni::RenomearArquivo(const QString& arquivo) {
    const QString copia =
        QFileInfo(arquivo).absolutePath() + '/' + QLatin1String(UntConst::kArquivoIniAntigoCopia);
    QFile::rename(arquivo, copia);  // an existing copy is kept and the rename fails quietly
    // After a successful rename this finds nothing; after a failed one it deletes the file, so
    // either way the file is not imported again.
    QFile::remove(arquivo);
}

#pragma once

#include <QString>

class TArmazemConfiguracao;
class TConfigIni;
class TListasDestinatarios;
class TTabelaSensores;

// The one-time import of an old settings file "Termometro.ini" (the file named in the settings helper,
// found in its folder whatever its letter case) into the configuration database: it replaces every
// key, sensor and e-mail account, then the file is kept only as "Termometro.bkp". A failure stops the import
// where it happened, logs the section and key, and raises; the file then stays in place. Runs on the loading
// thread.
class TImportadorIni {
  public:
    // All must outlive this object.
    TImportadorIni(TConfigIni& configIni, TArmazemConfiguracao& chaves, TTabelaSensores& sensores,
                   TListasDestinatarios& listas);

    // Imports when the file exists; true when it did.
    bool MigrarArquivoIni();

  private:
    void ImportarSecao(const QString& secao, QString& chaveAtual);
    void RenomearArquivo(const QString& arquivo);

    TConfigIni& m_ini;
    TArmazemConfiguracao& m_chaves;
    TTabelaSensores& m_sensores;
    TListasDestinatarios& m_listas;
};

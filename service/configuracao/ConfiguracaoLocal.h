#pragma once

#include <QString>

#include "ArquivoLog.h"

// The machine-local settings of the service: "ArvalisServico.ini" in the program folder, section
// INICIALIZAR, read afresh at every call. An absent or empty key gives its default.
//
//   TConfiguracaoLocal local(PastaPrograma::Caminho());
//   TParametrosBanco banco{local.BancoConfiguracao(), "SYSDBA", local.SenhaBanco()};
class TConfiguracaoLocal {
  public:
    // "pastaPrograma" ends with "/".
    explicit TConfiguracaoLocal(QString pastaPrograma);

    QString Arquivo() const;
    // The value of "chave", or "padrao" when it is absent or blank.
    QString Ler(const QString& chave, const QString& padrao = {}) const;

    // SENHABANCO: password of the database user (ignored by the embedded engine). Default "bluecanto".
    QString SenhaBanco() const;
    // BANCOCONFIGURACAO / BANCOLEITURAS: the database paths, "host:/path" for a Firebird server.
    // Defaults: "config.gdb" / "Termometro.gdb" in the program folder.
    QString BancoConfiguracao() const;
    QString BancoLeituras() const;
    // CHAVECIFRA: key of the configuration-value cipher. Default "LUMAFRESCO".
    QString ChaveCifra() const;
    // SERVIDORWWWTLS: "SIM" serves the status page over HTTPS. AUTSERVIDORWWWHTTP: "SIM" still takes
    // Basic authentication over plain HTTP from other machines (migration only). Both off by default.
    bool ServidorWwwTls() const;
    bool AutServidorWwwHttp() const;
    // LOGTAMANHOMB / LOGARQUIVOS: how far LOGSERVER.txt and LogSocks.txt each grow before they are
    // rotated (MiB, 1 to 1024, default 10; 0: never rotated) and how many older files are kept (1 to 99,
    // default 5). A value out of range or not a whole number gives the default.
    TRotacaoLog RotacaoLog() const;
    // WWWCONEXOESPORENDERECO: connections one client address may hold on the web server (1 to 256,
    // default 16).
    int ConexoesWebPorEndereco() const;

    static constexpr int kLogTamanhoMbPadrao = 10;
    static constexpr int kLogArquivosPadrao = 5;
    static constexpr int kConexoesWebPorEnderecoPadrao = 16;

  private:
    int Inteiro(const QString& chave, int minimo, int maximo, int padrao) const;

    QString m_pasta;
};

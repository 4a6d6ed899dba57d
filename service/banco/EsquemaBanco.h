#pragma once

#include <QString>

class TConexaoBanco;
class TConfigIni;

// Checks and upgrades the tables of one database on the calling thread's connection, so that an older
// installation gains what the service needs. Each change is its own statement, committed on its own;
// a failing statement throws TConexaoBanco::Erro and the later ones are not run.
class TEsquemaBanco {
  public:
    // Both must outlive this object.
    TEsquemaBanco(TConexaoBanco& banco, TConfigIni& log);

    // Names in upper case; only user tables count.
    bool TabelaExiste(const QString& tabela);
    bool CampoExiste(const QString& tabela, const QString& campo);
    bool IndiceExiste(const QString& indice);

    // Configuration database: LISTASMS with NRDDD, SENSOR with STATUS (existing sensors monitored), the
    // recipient level NIVEL of LISTAEMAIL and LISTASMS (existing recipients at level 1).
    void AtualizarBancoConfiguracao();
    // Readings database: EVENTO, an emptied TEMP_UMIDADEGRID, EVENTO with EMAILPARA and without the
    // old key PKEVENTO, the queue of messages waiting for another attempt (FILAENVIO), the open alarms
    // (ALARMEABERTO), the audit trail (TRILHAAUDITORIA), and the history indexes (each logged when it
    // is added).
    void AtualizarBancoLeituras();

  private:
    void Alterar(const char* sql);
    void CriarIndiceSeAusente(const QString& tabela, const char* indice, const char* sql);

    TConexaoBanco& m_banco;
    TConfigIni& m_log;
};

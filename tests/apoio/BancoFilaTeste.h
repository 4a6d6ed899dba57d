#pragma once

#include <memory>

#include <QStringList>

#include "ConexaoBanco.h"
#include "FilaEnvioBD.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"

// A throwaway Termometro.gdb brought to the current schema (so with FILAENVIO), the service log in the
// same folder with the exception handler writing to it, and the table of the mails and SMS that wait.
// A base of the fixtures that test waiting messages; a failure to make the database throws.
class TBancoFilaTeste {
  public:
    TBancoFilaTeste();
    ~TBancoFilaTeste();
    TBancoFilaTeste(const TBancoFilaTeste&) = delete;
    TBancoFilaTeste& operator=(const TBancoFilaTeste&) = delete;

    // Rows of FILAENVIO, and the most failures any of them has had.
    int Linhas();
    int Falhas();
    // The lines of LOGSERVER.txt that contain "trecho".
    QStringList Log(const QString& trecho) const;

  protected:
    TPastaTeste m_pasta;
    TConfigIni m_log;
    std::unique_ptr<TConexaoBanco> m_banco;
    std::unique_ptr<TFilaEnvioBD> m_filaBD;
};

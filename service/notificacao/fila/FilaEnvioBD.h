#pragma once

#include <QList>
#include <QString>

#include "EnvioPendente.h"

class TConexaoBanco;
class TConfigIni;

// The waiting messages kept in FILAENVIO of the readings database, so that a restart does not lose
// them. Gravar stores or updates one message, Remover forgets it, Carregar reads back every message of
// one kind: a row that cannot be read or does not stand for a message is logged and skipped, and the
// others still come. Database failures of Gravar and Remover are raised (TConexaoBanco::Erro). Any
// thread, each on its own connection.
class TFilaEnvioBD {
  public:
    // Both must outlive this object.
    TFilaEnvioBD(TConexaoBanco& banco, TConfigIni& log);

    void Gravar(const TEnvioPendente& envio);
    void Remover(const QString& id);
    QList<TEnvioPendente> Carregar(TEnvioPendente::Tipo tipo);

  private:
    TConexaoBanco& m_banco;
    TConfigIni& m_log;
};

#pragma once

#include <QList>
#include <QVariantList>

#include "LinhaGrade.h"
#include "TabelaRemota.h"

// The grid snapshot on the wire (GetGridPrincipal): its twelve columns, one table row from a grid row
// (the service's side) and the grid rows from a table (the client's side). Pure; thread-safe.
//
//   TTabelaRemota t(GradeRemota::Colunas());
//   t.AdicionarLinha(GradeRemota::Valores(linha));
//   QList<TLinhaGrade> linhas = GradeRemota::Linhas(t);
namespace GradeRemota {

QList<TColunaRemota> Colunas();
QVariantList Valores(const TLinhaGrade& linha);
// Each row copied column by column, texts trimmed; a missing column stays empty (a limit: 0).
QList<TLinhaGrade> Linhas(const TTabelaRemota& tabela);

}  // namespace GradeRemota

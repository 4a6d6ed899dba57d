#pragma once

#include <ostream>

#include <QStringList>

#include "ConexaoBanco.h"
#include "PastaTeste.h"

// Throwaway databases in a test folder, made by the install step's own code (or with older tables).
namespace BancosTeste {

TParametrosBanco Parametros(const TPastaTeste& pasta, const QString& arquivo);
// "config.gdb" / "Termometro.gdb" as the install step makes them.
TParametrosBanco CriarConfiguracao(const TPastaTeste& pasta);
TParametrosBanco CriarLeituras(const TPastaTeste& pasta);
// A database with exactly the given statements.
TParametrosBanco Criar(const TPastaTeste& pasta, const QString& arquivo, const QStringList& ddl);

// Rows of a table counted on a connection of its own.
int ContarLinhas(TConexaoBanco& banco, const QString& tabela);
// RDB$FORMAT of a table: it grows with every change of the table's columns.
int VersaoFormato(TConexaoBanco& banco, const QString& tabela);

}  // namespace BancosTeste

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}

#pragma once

#include <stdexcept>

#include <QStringList>

#include "ConexaoBanco.h"

// The install step's creation of the database files, through the Firebird client library (QtSql cannot
// create a database). A database that already exists is never touched; one whose tables cannot all be
// created is dropped again, so no half-made file is left. Both databases use the character set
// ISO8859_1 and SQL dialect 3. Stateless; any thread.
namespace CriadorBancos {

class Erro : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Resultado { Criado, JaExistia };

// The tables of the configuration database as installed: SENSOR, CONFIGSISTEMA, LISTAEMAIL.
QStringList TabelasConfiguracao();
// The tables of the readings database as installed: TEMPERATURA_UMIDADE and EVENTO with their indexes.
QStringList TabelasLeituras();

// How the new database writes its pages: each commit on disk before it returns (the installed
// databases), or left to the system's cache (throwaway databases of the tests).
enum class Escrita { Sincrona, Assincrona };

// Creates the database named by "banco" and runs "ddl" in it, one committed statement after another.
// Throws Erro with the server's text when anything fails.
Resultado CriarSeAusente(const TParametrosBanco& banco, const QStringList& ddl,
                         Escrita escrita = Escrita::Sincrona);

}  // namespace CriadorBancos

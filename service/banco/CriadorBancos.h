#pragma once

#include <stdexcept>

#include <QStringList>

#include "ConexaoBanco.h"

// The install step's creation of the database files, through the Firebird client library (QtSql cannot
// create a database). A local database is made under a temporary name beside it ("config.gdb.criando")
// and gets its own name only once every table is in, so a run killed half-way leaves no file under the
// real name (the next run removes the temporary one and starts again); one whose tables cannot all be
// created is dropped again. A database that already exists is never changed: when it lacks one of the
// tables it must have, or cannot be opened, that is an error naming what is wrong, never "kept"; one
// that a running service holds open is kept unchecked. Both databases use the character set ISO8859_1
// and SQL dialect 3. Stateless; any thread.
namespace CriadorBancos {

class Erro : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Resultado {
    Criado,
    JaExistia,  // with every table it must have
    EmUso,      // open in a running service: kept as it is, not checked
};

// The tables of the configuration database as installed: SENSOR, CONFIGSISTEMA, LISTAEMAIL.
QStringList TabelasConfiguracao();
// The tables of the readings database as installed: TEMPERATURA_UMIDADE and EVENTO with their indexes.
QStringList TabelasLeituras();
// The tables an existing database must have (the service adds the others itself).
QStringList TabelasExigidasConfiguracao();
QStringList TabelasExigidasLeituras();

// The temporary name a local database is made under.
QString NomeTemporario(const QString& caminho);

// How the new database writes its pages: each commit on disk before it returns (the installed
// databases), or left to the system's cache (throwaway databases of the tests).
enum class Escrita { Sincrona, Assincrona };

// Creates the database named by "banco" and runs "ddl" in it, one committed statement after another;
// an existing one is checked for the tables "exigidas" (none given: not checked). Throws Erro with the
// reason (the server's text, the missing tables) when anything fails.
Resultado CriarSeAusente(const TParametrosBanco& banco, const QStringList& ddl,
                         Escrita escrita = Escrita::Sincrona, const QStringList& exigidas = {});

}  // namespace CriadorBancos

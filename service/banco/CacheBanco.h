#pragma once

#include <stdexcept>

#include "ConexaoBanco.h"

// The page cache a database asks of the Firebird engine, kept in the database file's header (what
// "gfix -buffers" sets). Without it the engine takes its default for every database: 2048 pages (16 MiB
// at 8 KiB) in its default server mode, filled page by page as the readings table grows, and 256 pages
// for every connection in SuperClassic. The service's work is appending a few rows a minute and short
// queries, which the system's file cache serves as well: a small cache keeps its memory flat.
// Local database files only (a Firebird server is configured by its administrator). Stateless; any
// thread.
namespace CacheBanco {

// The cache the service gives its databases: 64 pages.
inline constexpr int kPaginasServico = 64;

class Erro : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cache recorded in the header of "banco" (0: the engine's default). Throws Erro.
int Paginas(const TParametrosBanco& banco);

// Records "paginas" in the header of "banco" when it holds another number; true when it changed it.
// Must run before any other connection to the database. A database on a server ("host:/path") is left
// alone (false). Throws Erro with the engine's text when the database cannot be opened or changed.
bool Ajustar(const TParametrosBanco& banco, int paginas = kPaginasServico);

}  // namespace CacheBanco

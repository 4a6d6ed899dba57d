#pragma once

#include <QDir>
#include <QString>

// Finding a file by a name written on another system, where letter case did not matter
// ("Termometro.ini", "TERMOMETRO.INI"; "index.html", "Index.html"). Stateless; any thread.
namespace EntradaPasta {

// The entry of "pasta" called "nome": the exact spelling first, else the first (in name order) that
// differs only in letter case. Empty when there is none.
QString Procurar(const QDir& pasta, const QString& nome);

}  // namespace EntradaPasta

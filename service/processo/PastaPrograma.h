#pragma once

#include <QString>

// The program folder: the executable's folder, unless the environment variable ARVALIS_PASTA names
// another one (tests and the demo use that). Always returned with its trailing "/".
namespace PastaPrograma {

QString Caminho();
// The folder path without its trailing separator, as the file names of the configuration are built.
QString SemSeparador();

}  // namespace PastaPrograma

#pragma once

#include <QString>

// The client's program folder, with its trailing "/": the executable's folder, unless ARVALIS_PASTA
// names another one; when that folder cannot be written (an installed package),
// $XDG_CONFIG_HOME/arvalis (made when missing). Settings, log and language file live there.
namespace PastaPainel {

QString Caminho();
// The executable's own folder (a language file shipped beside the program).
QString PastaExecutavel();
// A file shipped with the program: beside the executable, else in the installed data folder
// (<prefix>/share/arvalis: /usr/share/arvalis for the package). The first of the two when neither has it.
QString ArquivoInstalado(const QString& nome);

}  // namespace PastaPainel

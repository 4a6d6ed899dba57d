#pragma once

#include <QString>

// The client's program folder, with its trailing "/": the folder named by ARVALIS_PASTA; for an
// installed client (the executable in a "bin" folder beside the shipped "share/arvalis"),
// $XDG_CONFIG_HOME/arvalis, made when missing, whoever runs it (root included); otherwise the
// executable's folder, or $XDG_CONFIG_HOME/arvalis when that folder cannot be written. Settings, log
// and edited report layouts live there.
namespace PastaPainel {

QString Caminho();
// The executable's own folder (a language file shipped beside the program).
QString PastaExecutavel();
// Whether this executable is an installed one (see above).
bool Instalado();
// A file shipped with the program: beside the executable, else in the installed data folder
// (<prefix>/share/arvalis: /usr/share/arvalis for the package). The first of the two when neither has it.
QString ArquivoInstalado(const QString& nome);
// Makes "ArvalisPainel.ini" in "pasta" when it is missing, readable and writable by its owner only (it
// may hold the access key); an existing file is left as it is.
void GarantirArquivoIni(const QString& pasta);

}  // namespace PastaPainel

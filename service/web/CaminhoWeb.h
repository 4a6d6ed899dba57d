#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Maps a request path to a file of the web folder. Names are matched without regard to letter case
// (the page is written as "index.html", the default document is "Index.html"); nothing outside the
// folder is ever reached: ".." is refused, links leading out are not followed, folders are never
// listed. Stateless; any thread.
namespace CaminhoWeb {

enum class Situacao { Arquivo, NaoEncontrado, Proibido, Invalido };

// The names of a request path, checked before the file system is touched.
struct TPartes {
    Situacao situacao = Situacao::Invalido;  // Arquivo when the path may be looked up
    QStringList nomes;                       // ends with the default document for a folder path
};

struct TResultado {
    Situacao situacao = Situacao::NaoEncontrado;
    QString arquivo;  // absolute path when situacao is Arquivo
};

// "caminho" is the percent-decoded path of the request. A path not starting with "/", or holding a
// control character (NUL included), is invalid; a ".." name is forbidden; "\" separates names too.
TPartes Separar(const QString& caminho, const QString& documentoPadrao);
TResultado Resolver(const QString& pastaWeb, const QString& caminho, const QString& documentoPadrao);

// The Content-Type answered for a file name.
QByteArray TipoConteudo(const QString& arquivo);

}  // namespace CaminhoWeb

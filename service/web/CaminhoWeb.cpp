/*
 * Turns a request path into a file of the web folder in two stages. Separar splits and checks the
 * names without touching the disk. Resolver then walks down from the canonical root one name at a
 * time, finds each entry through EntradaPasta::Procurar and rejects any entry whose canonical path
 * leaves the root. TipoConteudo picks the Content-Type from the extension alone.
 */
#include "CaminhoWeb.h"

#include <QDir>
#include <QFileInfo>

#include "EntradaPasta.h"

namespace {

bool TemControle(const QString& texto) {
    for (QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

bool Dentro(const QString& raizCanonica, const QString& arquivo) {
    const QString canonico = QFileInfo(arquivo).canonicalFilePath();
    // The trailing "/" keeps a sibling such as "/srv/web2" from passing as inside "/srv/web". An
    // empty canonical path (a missing target or a broken link) counts as outside.
    return !canonico.isEmpty() && canonico.startsWith(raizCanonica + '/');
}

}  // namespace

namespace CaminhoWeb {

TPartes Separar(const QString& caminho, const QString& documentoPadrao) {
    if (!caminho.startsWith('/') || TemControle(caminho)) {
        return {Situacao::Invalido, {}};
    }
    QString normal = caminho;
    normal.replace('\\', '/');
    TPartes partes{Situacao::Arquivo, {}};
    for (const QString& nome : normal.split('/')) {
        if (nome == QLatin1String("..")) {
            return {Situacao::Proibido, {}};
        }
        if (!nome.isEmpty() && nome != QLatin1String(".")) {
            partes.nomes += nome;
        }
    }
    // A folder path gets the default document appended: "/docs/" gives ["docs", documentoPadrao],
    // and "/" gives the default document alone.
    if (normal.endsWith('/') || normal.endsWith(QLatin1String("/.")) || partes.nomes.isEmpty()) {
        partes.nomes += documentoPadrao;
    }
    return partes;
}

TResultado Resolver(const QString& pastaWeb, const QString& caminho, const QString& documentoPadrao) {
    const TPartes partes = Separar(caminho, documentoPadrao);
    if (partes.situacao != Situacao::Arquivo) {
        return {partes.situacao, {}};
    }
    const QString raiz = QFileInfo(pastaWeb).canonicalFilePath();
    if (raiz.isEmpty()) {
        // A web folder that cannot be resolved yields the default TResultado, which is
        // NaoEncontrado.
        return {};
    }
    QDir pasta(raiz);
    for (qsizetype i = 0; i < partes.nomes.size(); ++i) {
        const QString entrada = EntradaPasta::Procurar(pasta, partes.nomes[i]);
        if (entrada.isEmpty()) {
            return {};
        }
        const QString completo = pasta.filePath(entrada);
        if (!Dentro(raiz, completo)) {
            return {};
        }
        const QFileInfo info(completo);
        const bool ultimo = i + 1 == partes.nomes.size();
        if (ultimo) {
            return info.isFile() && info.isReadable()
                       ? TResultado{Situacao::Arquivo, info.canonicalFilePath()}
                       : TResultado{};
        }
        if (!info.isDir()) {
            return {};
        }
        // The next name is looked up inside the entry exactly as it was found in this folder.
        pasta.setPath(completo);
    }
    return {};
}

QByteArray TipoConteudo(const QString& arquivo) {
    static const QList<QPair<QString, QByteArray>> kTipos = {
        {"html", "text/html"},        {"htm", "text/html"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
        {"png", "image/png"},         {"gif", "image/gif"},
        {"ico", "image/x-icon"},      {"svg", "image/svg+xml"},
        {"css", "text/css"},          {"js", "application/javascript"},
        {"json", "application/json"}, {"txt", "text/plain"},
    };
    // The suffix is lowercased, so "LOGO.PNG" maps to image/png. An unknown or missing extension
    // falls back to application/octet-stream.
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    for (const auto& [sufixo, tipo] : kTipos) {
        if (ext == sufixo) {
            return tipo;
        }
    }
    return "application/octet-stream";
}

}  // namespace CaminhoWeb

/*
 * Reads a language file once through TArquivoIni into a two-level hash keyed by lower-cased
 * section and key names. After that, Valor and Ler answer from memory, and they lower-case their
 * arguments the same way, so names match in any case.
 */
#include "ArquivoIdioma.h"

#include <QFileInfo>

#include "ArquivoIni.h"

std::shared_ptr<const TArquivoIdioma> TArquivoIdioma::Carregar(const QString& caminho) {
    if (!QFileInfo(caminho).isFile()) {
        return nullptr;
    }
    auto idioma = std::make_shared<TArquivoIdioma>();
    idioma->m_caminho = caminho;
    const TArquivoIni ini(caminho, TArquivoIni::Leitura::Utf8OuWindows1252);
    for (const QString& secao : ini.Secoes()) {
        // operator[] creates the section even when it has no keys.
        QHash<QString, QString>& chaves = idioma->m_secoes[secao.toLower()];
        for (const auto& [chave, valor] : ini.Valores(secao)) {
            // Of duplicate keys the first one counts, as everywhere in settings files.
            if (!chaves.contains(chave.toLower())) {
                chaves.insert(chave.toLower(), valor);
            }
        }
    }
    return idioma;
}

std::optional<QString> TArquivoIdioma::Valor(const QString& secao, const QString& chave) const {
    const auto s = m_secoes.constFind(secao.toLower());
    if (s == m_secoes.cend()) {
        return std::nullopt;
    }
    const auto v = s->constFind(chave.toLower());
    if (v == s->cend()) {
        return std::nullopt;
    }
    return *v;
}

// A key that is present with an empty value gives that empty value, not "padrao".
QString TArquivoIdioma::Ler(const QString& secao, const QString& chave, const QString& padrao) const {
    return Valor(secao, chave).value_or(padrao);
}

/*
 * Reads and edits INI files as lists of lines. Each query rereads and decodes the whole file;
 * AcharSecao finds a section's lines and EhPar pulls key=value pairs from them. A write changes
 * only the affected lines in the decoded list, then stores the whole file again in Windows-1252
 * with CRLF line ends. Section and key names match regardless of case, and the first of any
 * duplicates wins.
 */
#include "ArquivoIni.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "Cp1252.h"

namespace {

// The name is the trimmed text between '[' and the first ']'. "[ Geral ] x" gives "Geral", "[]"
// gives an empty name, and "[abc" is no header.
bool EhCabecalho(const QString& linha, QString* nome) {
    const QString t = linha.trimmed();
    if (t.size() < 2 || !t.startsWith('[')) {
        return false;
    }
    const qsizetype fim = t.indexOf(']');
    if (fim < 0) {
        return false;
    }
    *nome = t.mid(1, fim - 1).trimmed();
    return true;
}

// The split is at the first '=', so "a = b=c" gives key "a" and value "b=c". A line starting with
// '=' is not a pair.
bool EhPar(const QString& linha, QString* chave, QString* valor) {
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) {
        return false;
    }
    const qsizetype igual = t.indexOf('=');
    if (igual <= 0) {
        return false;
    }
    *chave = t.left(igual).trimmed();
    *valor = t.mid(igual + 1).trimmed();
    return true;
}

// Strictly valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). A Windows-1252 text
// with accented letters is almost never valid UTF-8, and a pure-ASCII one reads the same either way.
bool Utf8Valido(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int seguintes = 0;
        char32_t minimo = 0;
        char32_t valor = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            seguintes = 1;
            minimo = 0x80;
            valor = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            seguintes = 2;
            minimo = 0x800;
            valor = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            seguintes = 3;
            minimo = 0x10000;
            valor = c & 0x07;
        } else {
            return false;
        }
        // A lead byte like 0xE9 followed by an ASCII letter fails the continuation test here, and
        // so does a sequence cut short by the end of the data.
        for (int k = 1; k <= seguintes; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            valor = (valor << 6) | (p[i + k] & 0x3F);
        }
        // 0xC0 0x80 decodes to 0, below its minimum of 0x80; 0xED 0xA0 0x80 decodes to 0xD800, a
        // surrogate.
        if (valor < minimo || valor > 0x10FFFF || (valor >= 0xD800 && valor <= 0xDFFF)) {
            return false;
        }
        i += seguintes + 1;
    }
    return true;
}

bool Igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [inicio, fim) of the lines of a section's body; inicio is -1 when the section is absent.
struct Faixa {
    qsizetype cabecalho = -1;
    qsizetype fim = -1;
};

// Takes the first matching header and ends its body at the next header of any name, so a later
// copy of the same section is never seen.
Faixa AcharSecao(const QStringList& linhas, const QString& secao) {
    Faixa f;
    QString nome;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (!EhCabecalho(linhas[i], &nome)) {
            continue;
        }
        if (f.cabecalho >= 0) {
            f.fim = i;
            return f;
        }
        if (Igual(nome, secao)) {
            f.cabecalho = i;
        }
    }
    if (f.cabecalho >= 0) {
        f.fim = linhas.size();
    }
    return f;
}

}  // namespace

TArquivoIni::TArquivoIni(QString caminho, Leitura leitura)
    : m_caminho(std::move(caminho)), m_leitura(leitura) {}

QStringList TArquivoIni::LerLinhas() const {
    QFile arquivo(m_caminho);
    // An absent or unreadable file reads as no lines, so reads return empty results and Gravar
    // creates the file.
    if (!arquivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = arquivo.readAll();
    QString texto;
    if (m_leitura == Leitura::Utf8OuWindows1252 && bytes.startsWith("\xEF\xBB\xBF")) {
        texto = QString::fromUtf8(bytes.mid(3));
    } else if (m_leitura == Leitura::Utf8OuWindows1252 && Utf8Valido(bytes)) {
        texto = QString::fromUtf8(bytes);
    } else {
        texto = Cp1252::Decodificar(bytes);
    }
    // CRLF must be folded first; folding lone CR first would turn each CRLF into two breaks with
    // an empty line between them.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace('\r', '\n');
    QStringList linhas = texto.split('\n');
    // A final newline leaves one empty element; dropping it keeps each read-then-write round trip
    // from adding a blank line.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) {
        linhas.removeLast();
    }
    return linhas;
}

void TArquivoIni::GravarLinhas(const QStringList& linhas) const {
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file
    // unchanged.
    QSaveFile arquivo(m_caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Não foi possível gravar o arquivo " + m_caminho.toStdString());
    }
    for (const QString& linha : linhas) {
        arquivo.write(Cp1252::Codificar(linha));
        arquivo.write("\r\n");
    }
    if (!arquivo.commit()) {
        throw std::runtime_error("Não foi possível gravar o arquivo " + m_caminho.toStdString());
    }
}

// An absent key and a key with an empty value both give an empty string.
QString TArquivoIni::Ler(const QString& secao, const QString& chave) const {
    for (const auto& [k, v] : Valores(secao)) {
        if (Igual(k, chave)) {
            return v;
        }
    }
    return {};
}

QList<QPair<QString, QString>> TArquivoIni::Valores(const QString& secao) const {
    const QStringList linhas = LerLinhas();
    const Faixa f = AcharSecao(linhas, secao);
    QList<QPair<QString, QString>> pares;
    QString chave, valor;
    for (qsizetype i = f.cabecalho + 1; f.cabecalho >= 0 && i < f.fim; ++i) {
        if (EhPar(linhas[i], &chave, &valor)) {
            pares.append({chave, valor});
        }
    }
    return pares;
}

QStringList TArquivoIni::Chaves(const QString& secao) const {
    QStringList chaves;
    for (const auto& par : Valores(secao)) {
        chaves.append(par.first);
    }
    return chaves;
}

QStringList TArquivoIni::Secoes() const {
    QStringList secoes;
    QString nome;
    for (const QString& linha : LerLinhas()) {
        if (EhCabecalho(linha, &nome)) {
            secoes.append(nome);
        }
    }
    return secoes;
}

void TArquivoIni::Gravar(const QString& secao, const QString& chave, const QString& valor) {
    QStringList linhas = LerLinhas();
    const Faixa f = AcharSecao(linhas, secao);
    const QString nova = chave + '=' + valor;
    // A new section goes at the very end, with no blank line before it.
    if (f.cabecalho < 0) {
        linhas.append('[' + secao + ']');
        linhas.append(nova);
        GravarLinhas(linhas);
        return;
    }
    QString k, v;
    qsizetype ultimaNaoVazia = f.cabecalho;
    for (qsizetype i = f.cabecalho + 1; i < f.fim; ++i) {
        // Only the first line holding the key is replaced, and it is rewritten whole with the
        // caller's spelling of the key.
        if (EhPar(linhas[i], &k, &v) && Igual(k, chave)) {
            linhas[i] = nova;
            GravarLinhas(linhas);
            return;
        }
        if (!linhas[i].trimmed().isEmpty()) {
            ultimaNaoVazia = i;
        }
    }
    // With [S], a=1, a blank line and [T], the new key lands right after a=1, so the blank line
    // stays before [T].
    linhas.insert(ultimaNaoVazia + 1, nova);
    GravarLinhas(linhas);
}

void TArquivoIni::ApagarSecao(const QString& secao) {
    QStringList linhas = LerLinhas();
    const Faixa f = AcharSecao(linhas, secao);
    if (f.cabecalho < 0) {
        return;
    }
    // Removes the header and every line up to the next header, comments and blank lines included.
    linhas.remove(f.cabecalho, f.fim - f.cabecalho);
    GravarLinhas(linhas);
}

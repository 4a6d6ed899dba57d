/*
 * Keeps the program's file version in a mutex-guarded global and cuts it to two or four
 * dot-separated parts, and holds small stateless text helpers: a trimmed splitter, a tag
 * extractor, a locale-number lookup and a decimal-separator swap. DefinirVersaoArquivo and
 * VersaoArquivo are the only code that touches g_versao. The header's default arguments call
 * VersaoArquivo at each call, so RetornaVersao and RetornaVersaoCompleta use whatever version was
 * set before that call.
 */
#include "UntControleVersao.h"

#include <mutex>

#include <QLocale>

namespace {

std::mutex g_mutex;
QString g_versao;  // guarded by g_mutex

QString Partes(const QString& versao, int quantas) {
    // Without this, an empty version would split into one empty part and come back as "." or
    // "...".
    if (versao.isEmpty()) {
        return {};
    }
    const QStringList partes = versao.split('.');
    QStringList usadas;
    for (int i = 0; i < quantas; ++i) {
        usadas.append(i < partes.size() ? partes[i] : QString());
    }
    if (quantas == 4 && partes.size() > 4) {
        usadas[3] = partes.mid(3).join('.');  // the rest after the third "." is the fourth part
    }
    return usadas.join('.');
}

struct IdiomaLocal {
    QLocale::Language idioma;
    QLocale::Territory territorio;
    const char* numero;
};

// Searched in order by LerInfoLocal; a language and territory pair that is not listed gives no
// number.
constexpr IdiomaLocal kIdiomas[] = {
    {QLocale::Portuguese, QLocale::Brazil, "0416"},    {QLocale::Portuguese, QLocale::Portugal, "0816"},
    {QLocale::English, QLocale::UnitedStates, "0409"}, {QLocale::English, QLocale::UnitedKingdom, "0809"},
    {QLocale::Spanish, QLocale::Spain, "0C0A"},        {QLocale::Spanish, QLocale::Mexico, "080A"},
    {QLocale::German, QLocale::Germany, "0407"},       {QLocale::French, QLocale::France, "040C"},
    {QLocale::Italian, QLocale::Italy, "0410"},
};

}  // namespace

namespace UntControleVersao {

void DefinirVersaoArquivo(const QString& versao) {
    // The lock lets one thread set the version while another reads it; VersaoArquivo returns its
    // copy taken under the same lock.
    std::scoped_lock trava(g_mutex);
    g_versao = versao;
}

QString VersaoArquivo() {
    std::scoped_lock trava(g_mutex);
    return g_versao;
}

QString RetornaVersao(const QString& versaoArquivo) {
    return Partes(versaoArquivo, 2);
}

QString RetornaVersaoCompleta(const QString& versaoArquivo) {
    return Partes(versaoArquivo, 4);
}

// "a, b,,c" with "," gives "a", "b", "" and "c": empty middle pieces stay. An empty separator
// never matches, so the whole text comes back as one trimmed piece.
QStringList SepararTexto(const QString& texto, const QString& separador) {
    QStringList pecas;
    if (texto.isEmpty()) {
        return pecas;
    }
    QString peca;
    qsizetype i = 0;
    while (i < texto.size()) {
        const bool ultima = i == texto.size() - 1;
        if (!separador.isEmpty() && !ultima && texto.mid(i, separador.size()) == separador) {
            pecas.append(peca.trimmed());
            peca.clear();
            i += separador.size();
            // Reached when a separator of two or more characters ends the text, as in "a||" with
            // "||", which gives only "a".
            if (i >= texto.size()) {
                return pecas;  // a separator that ends the text gives no empty last piece
            }
            continue;
        }
        peca.append(texto[i]);
        ++i;
    }
    pecas.append(peca.trimmed());
    return pecas;
}

// "<v>1.2</v>" with tag "v": inicio 0, the opening tag is 3 long, fim 6, so mid(3, 3) gives "1.2".
// The closing tag is searched from the start of the text, so one that comes before the opening tag
// ends gives the empty text.
QString ExtrairTag(const QString& texto, const QString& tag) {
    const QString abre = '<' + tag + '>';
    const QString fecha = "</" + tag + '>';
    const qsizetype inicio = texto.indexOf(abre);
    if (inicio < 0) {
        return {};
    }
    const qsizetype fim = texto.indexOf(fecha);
    if (fim < 0 || fim < inicio + abre.size()) {
        return {};
    }
    return texto.mid(inicio + abre.size(), fim - inicio - abre.size());
}

QString LerInfoLocal(int item) {
    return LerInfoLocal(QLocale::system(), item);
}

// Only item 1 has an answer; for it, the locale's language and territory are looked up in
// kIdiomas.
QString LerInfoLocal(const QLocale& local, int item) {
    if (item != 1) {
        return {};
    }
    for (const IdiomaLocal& i : kIdiomas) {
        if (i.idioma == local.language() && i.territorio == local.territory()) {
            return QLatin1String(i.numero);
        }
    }
    return {};
}

// " 2,5 " with '.' gives "2.5"; when the text holds a point, its commas are left as they are.
QString TrocarSeparadorDecimal(QChar separador, const QString& texto) {
    QString t = texto.trimmed();
    if (t.contains('.')) {
        t.replace('.', separador);
    } else {
        t.replace(',', separador);
    }
    // Trimming again drops a space separator that took the place of a leading or trailing point or
    // comma.
    return t.trimmed();
}

}  // namespace UntControleVersao

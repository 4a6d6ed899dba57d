/*
 * Names, formats and appends the monthly reading files. NomeArquivoMensal derives the month's file
 * from a base path, and Linha builds one semicolon-separated line with the locale's separators.
 * Acrescentar then appends that line, encoded in Windows-1252, to the named file. The caller
 * composes them: the name first, then the line written to it.
 */
#include "ArquivoMensal.h"

#include <stdexcept>

#include <QFile>
#include <QFileInfo>

#include "Cp1252.h"
#include "FaixaLeitura.h"
#include "LinhaGrade.h"
#include "UntControleVersao.h"

namespace {

// The first character of a format that is not part of a field: the separator the locale writes.
QChar Separador(const QString& formato, QChar padrao) {
    // "dd/MM/yyyy" yields '/' and "HH:mm" yields ':'; a format made only of letters and blanks
    // falls back to padrao.
    for (const QChar c : formato) {
        if (!c.isLetter() && !c.isSpace()) {
            return c;
        }
    }
    return padrao;
}

}  // namespace

namespace ArquivoMensal {

QString NomeArquivoMensal(const QString& base, const QDate& data) {
    if (base.trimmed().isEmpty()) {
        return {};
    }
    const QFileInfo info(base);
    const QString nome = info.fileName();
    const qsizetype ultimoPonto = nome.lastIndexOf('.');
    const QString extensao = ultimoPonto >= 0 ? nome.mid(ultimoPonto) : QString();
    // The root stops at the first dot and the extension starts at the last one, so "temp.a.log"
    // gives "temp" and ".log", and the middle part is dropped.
    const QString raiz = nome.section('.', 0, 0);
    return info.path() + '/' + raiz + '-' + data.toString(QStringLiteral("yyyy-MM")) + extensao;
}

QString Linha(const QDateTime& momento, const QStringList& valores, const QLocale& local) {
    const QChar data = Separador(local.dateFormat(QLocale::ShortFormat), '/');
    const QChar hora = Separador(local.timeFormat(QLocale::ShortFormat), ':');
    // Only the separators come from the locale; the fields stay in the order day, month, two-digit
    // year and 24-hour time.
    QString linha = momento.toString(QStringLiteral("dd'%1'MM'%1'yy").arg(data)) + ';' +
                    momento.toString(QStringLiteral("HH'%1'mm'%1'ss").arg(hora)) + ';';
    for (const QString& valor : valores) {
        if (!LeituraGrade::EhSentinela(valor)) {
            // A sentinel still gets its ';' below, so each value keeps its column position.
            linha += UntControleVersao::TrocarSeparadorDecimal(local.decimalPoint().at(0), valor);
        }
        linha += ';';
    }
    return linha;
}

void Acrescentar(const QString& arquivo, const QString& linha) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw std::runtime_error(
            ("Não foi possível abrir o arquivo " + arquivo + ": " + f.errorString()).toStdString());
    }
    const QByteArray bytes = Cp1252::Codificar(linha) + "\r\n";
    // A short write or a failed flush throws in the same way as a failed open.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        throw std::runtime_error(
            ("Não foi possível gravar no arquivo " + arquivo + ": " + f.errorString()).toStdString());
    }
}

}  // namespace ArquivoMensal

/*
 * Snapshots the default locale and turns Qt's short date and time patterns into the stored
 * notation in one left-to-right scan.
 */
#include "LocalUsuario.h"

TLocalUsuario TLocalUsuario::Capturar() {
    TLocalUsuario l;
    l.local = QLocale();
    l.separadorDecimal = l.local.decimalPoint();
    l.separadorMilhar = l.local.groupSeparator();
    l.formatoData = NotacaoArmazenada(l.local.dateFormat(QLocale::ShortFormat));
    l.formatoHora = NotacaoArmazenada(l.local.timeFormat(QLocale::ShortFormat));
    return l;
}

QString TLocalUsuario::NotacaoArmazenada(const QString& padraoQt) {
    QString r;
    bool literal = false;
    for (qsizetype i = 0; i < padraoQt.size(); ++i) {
        const QChar c = padraoQt.at(i);
        // Qt quotes literals with ' and the stored notation uses ": h 'h' mm becomes h "h" nn.
        if (c == '\'') {
            literal = !literal;
            r += '"';
            continue;
        }
        if (literal) {
            r += c;
            continue;
        }
        // AP or ap, with p in either case, becomes am/pm and the second letter is skipped: "h:mm
        // AP" gives "h:nn am/pm".
        if ((c == 'A' || c == 'a') && i + 1 < padraoQt.size() && padraoQt.at(i + 1).toLower() == 'p') {
            r += QStringLiteral("am/pm");
            ++i;
        } else if (c == 'M') {
            r += 'm';
        } else if (c == 'm') {
            r += 'n';
        } else if (c == 'H') {
            r += 'h';
        } else if (c == 't') {
            // time zone: not part of the stored notation
        } else {
            r += c;
        }
    }
    // Dropping t can leave a trailing space: "HH:mm t" gives "hh:nn " and then "hh:nn".
    return r.trimmed();
}

/*
 * Formats a date-time with the configuration's pattern notation by scanning the pattern from left
 * to right. Formatar copies the date and time once into a Formatador and decides up front whether
 * hours use the 12-hour clock. Executar then copies quoted text, hands am/pm markers to Marcador
 * and letter runs to Token, and writes any other character unchanged. The flag ultimoFoiHora
 * carries across steps, so an "m" after an hour token, with only ":" or blanks between them, reads
 * as minutes.
 */
#include "FormatoDataHora.h"

#include <QLocale>

namespace {

// Case is ignored when counting, so "Dd" counts as two.
int Repeticoes(const QString& p, qsizetype i) {
    const QChar c = p[i].toLower();
    int n = 0;
    while (i + n < p.size() && p[i + n].toLower() == c) {
        ++n;
    }
    return n;
}

// The whole pattern is searched, so one marker anywhere switches every hour token to the 12-hour
// clock.
bool TemAmPm(const QString& p) {
    const QString b = p.toLower();
    return b.contains(QLatin1String("am/pm")) || b.contains(QLatin1String("a/p")) ||
           b.contains(QLatin1String("ampm"));
}

// The result is always two digits, with tens from (v / 10) % 10: 7 gives "07" and 2024 gives "24".
QString Dois(int v) {
    const QChar d[2] = {QChar(u'0' + (v / 10) % 10), QChar(u'0' + v % 10)};
    return QString(d, 2);
}

// The moment's date and time, read once: each read of a local date-time converts it again.
struct TMomento {
    QDate d;
    QTime t;
    QDate date() const { return d; }
    QTime time() const { return t; }
};

struct Formatador {
    // Holds a reference to the caller's pattern, which lives only for the duration of Formatar.
    const QString& p;
    const TMomento m;
    bool doze;
    QString saida;
    bool ultimoFoiHora = false;

    void Marcador(qsizetype& i) {
        const QString resto = p.mid(i);
        const bool tarde = m.time().hour() >= 12;
        const auto copiaCaixa = [&](const QString& am, const QString& pm, qsizetype tamanho) {
            const QString orig = resto.left(tamanho);
            QString t = tarde ? pm : am;
            // The marker's first letter sets the case of the whole result: "AM/PM" gives "AM" or
            // "PM", and "am/pm" gives "am" or "pm".
            if (orig[0].isUpper()) {
                t = t.toUpper();
            }
            saida += t;
            i += tamanho;
        };
        if (resto.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            copiaCaixa("am", "pm", 5);
        } else if (resto.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            copiaCaixa("a", "p", 3);
        } else {
            // Only "ampm" reaches this branch; the C locale writes "AM" or "PM" whatever the
            // marker's case.
            saida += QLocale::c().toString(m.time(), QStringLiteral("AP"));
            i += 4;
        }
    }

    int Hora() const {
        int h = m.time().hour();
        // On the 12-hour clock, 0 becomes 12, 13 becomes 1, and 12 stays 12.
        if (doze) {
            h %= 12;
            if (h == 0) {
                h = 12;
            }
        }
        return h;
    }

    void Token(qsizetype& i) {
        const QChar c = p[i].toLower();
        const int n = Repeticoes(p, i);
        const auto local = [] { return QLocale(); };
        bool hora = false;
        switch (c.unicode()) {
            case 'd':
                saida += n == 1   ? QString::number(m.date().day())
                         : n == 2 ? Dois(m.date().day())
                         : n == 3 ? local().dayName(m.date().dayOfWeek(), QLocale::ShortFormat)
                                  : local().dayName(m.date().dayOfWeek(), QLocale::LongFormat);
                break;
            case 'm':
                // Three or more "m" always give a month name, even right after an hour.
                if (ultimoFoiHora && n <= 2) {
                    saida += n == 1 ? QString::number(m.time().minute()) : Dois(m.time().minute());
                } else {
                    saida += n == 1   ? QString::number(m.date().month())
                             : n == 2 ? Dois(m.date().month())
                             : n == 3 ? local().monthName(m.date().month(), QLocale::ShortFormat)
                                      : local().monthName(m.date().month(), QLocale::LongFormat);
                }
                break;
            case 'y':
                // Runs of three or more "y" give the full year.
                saida += n <= 2 ? Dois(m.date().year() % 100) : QString::number(m.date().year());
                break;
            case 'h':
                saida += n == 1 ? QString::number(Hora()) : Dois(Hora());
                hora = true;
                break;
            case 'n':
                saida += n == 1 ? QString::number(m.time().minute()) : Dois(m.time().minute());
                break;
            case 's':
                saida += n == 1 ? QString::number(m.time().second()) : Dois(m.time().second());
                break;
            case 'z':
                // One or two "z" give the milliseconds without padding, such as "7"; three or more
                // give "007".
                saida += n < 3 ? QString::number(m.time().msec())
                               : QStringLiteral("%1").arg(m.time().msec(), 3, 10, QChar('0'));
                break;
        }
        // Only an hour token sets the flag. The token letter c is never a blank, so any other
        // token clears it.
        ultimoFoiHora = hora || (ultimoFoiHora && c == ' ');
        i += n;
    }

    QString Executar() {
        qsizetype i = 0;
        while (i < p.size()) {
            const QChar c = p[i];
            const QChar b = c.toLower();
            if (c == '\'' || c == '"') {
                // An unclosed quote copies the rest of the pattern as literal text.
                const qsizetype fim = p.indexOf(c, i + 1);
                const qsizetype ate = fim < 0 ? p.size() : fim;
                saida += p.mid(i + 1, ate - i - 1);
                i = ate + 1;
            } else if (b == 'a' && (p.mid(i, 5).compare("am/pm", Qt::CaseInsensitive) == 0 ||
                                    p.mid(i, 3).compare("a/p", Qt::CaseInsensitive) == 0 ||
                                    p.mid(i, 4).compare("ampm", Qt::CaseInsensitive) == 0)) {
                Marcador(i);
            } else if (QStringLiteral("dmyhnsz").contains(b)) {
                Token(i);
                // Token sets the flag itself, so the check below is skipped.
                continue;
            } else {
                saida += c;
                ++i;
            }
            // A ":" or a blank keeps the flag, and any other step, quotes and markers included,
            // clears it. So "hh:mm" and "hh mm" give minutes, while "hh/mm" gives the month.
            if (c != ':') {
                ultimoFoiHora = ultimoFoiHora && c == ' ';
            }
        }
        return saida;
    }
};

}  // namespace

namespace FormatoDataHora {

QString Formatar(const QString& padrao, const QDateTime& momento) {
    Formatador f{padrao, {momento.date(), momento.time()}, TemAmPm(padrao), {}};
    f.saida.reserve(padrao.size() + 8);
    return f.Executar();
}

}  // namespace FormatoDataHora

#pragma once

#include <QLocale>

// Switches the process's default locale for one test and restores it afterwards.
class TLocalTeste {
  public:
    explicit TLocalTeste(const QLocale& local) { QLocale::setDefault(local); }
    ~TLocalTeste() { QLocale::setDefault(m_anterior); }
    TLocalTeste(const TLocalTeste&) = delete;
    TLocalTeste& operator=(const TLocalTeste&) = delete;

    static QLocale PtBr() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

  private:
    QLocale m_anterior;
};

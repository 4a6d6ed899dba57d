#pragma once

#include <ostream>

#include <QStringList>

#include "PastaTeste.h"
#include "UntConfigIni.h"

// The service log of a test folder, and its lines without the time stamp.
class TLogTeste {
  public:
    explicit TLogTeste(const TPastaTeste& pasta) : m_pasta(pasta) {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    QStringList Linhas() const {
        QStringList linhas;
        for (const QString& l : m_pasta.LerLinhas(QStringLiteral("LOGSERVER.txt"))) {
            linhas.append(l.mid(24));  // "dd/mm/yyyy hh:nn:ss:zzz "
        }
        return linhas;
    }
    bool Contem(const QString& texto) const {
        for (const QString& l : Linhas()) {
            if (l.contains(texto)) {
                return true;
            }
        }
        return false;
    }
    TConfigIni log;

  private:
    const TPastaTeste& m_pasta;
};

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

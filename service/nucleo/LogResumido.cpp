/*
 * Guards a TResumoRepeticoes with a mutex and writes to the TConfigIni log. The first line of a
 * key is written at once, and the repeats come out later as summary lines when Vencidas reports
 * them.
 */
#include "LogResumido.h"

#include "UntConfigIni.h"

TLogResumido::TLogResumido(TConfigIni& log, std::chrono::milliseconds janela)
    : m_log(log), m_resumo(janela) {}

TLogResumido::~TLogResumido() {
    std::scoped_lock trava(m_mutex);
    // Passes true so the summaries still being counted are collected and written before the object
    // goes.
    Escrever(m_resumo.Vencidas(TResumoRepeticoes::Relogio::now(), true));
}

void TLogResumido::Gravar(const QString& chave, const QString& linha, const QString& resumo) {
    std::scoped_lock trava(m_mutex);
    // The line is written only when Registrar returns true; otherwise the repeat is only counted.
    if (m_resumo.Registrar(chave, TResumoRepeticoes::Relogio::now(), resumo)) {
        m_log.GravarLog(linha);
    }
}

void TLogResumido::Descarregar() {
    std::scoped_lock trava(m_mutex);
    Escrever(m_resumo.Vencidas(TResumoRepeticoes::Relogio::now()));
}

void TLogResumido::Escrever(const QList<TResumoRepeticoes::TVencida>& vencidas) {
    for (const TResumoRepeticoes::TVencida& v : vencidas) {
        // The copy leaves v.resumo intact. With 7 lines left out, "mais %1 tentativa(s)" becomes
        // "mais 7 tentativa(s)".
        m_log.GravarLog(QString(v.resumo).replace(QLatin1String("%1"), QString::number(v.contadas)));
    }
}

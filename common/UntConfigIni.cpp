/*
 * Implements the log writer and the INI helpers. Entries go through Gravar, which waits for the
 * timed lock, stamps the line, may echo it, then points the guarded TArquivoLog at the current
 * path and appends. Each settings call opens a fresh TArquivoIni on the configured name, and the
 * one-key forms use the INICIALIZAR section.
 */
#include "UntConfigIni.h"

#include <cstdio>

#include <QDateTime>

#include "ArquivoIni.h"
#include "UntConst.h"

namespace {

constexpr const char* kSecaoPadrao = "INICIALIZAR";

}  // namespace

void TConfigIni::SetarCaminhoArquivo(const QString& pstArquivo) {
    m_caminho = pstArquivo;
}

void TConfigIni::SetarNomeArquivoIni(const QString& pstNomeArquivo) {
    m_nomeArquivoIni = pstNomeArquivo;
}

void TConfigIni::SetTipoArquivoLog(qint16 pinTipo) {
    m_tipo = pinTipo;
}

QString TConfigIni::CaminhoLog() const {
    // m_tipo is atomic, so a writer can read it while another thread sets it; any kind other than
    // 1 or 2 gives no path.
    switch (m_tipo.load()) {
        case 1:
            return m_caminho + QLatin1String(UntConst::kArquivoLogServidor);
        case 2:
            return m_caminho + QLatin1String(UntConst::kArquivoLogCliente);
        default:
            return {};
    }
}

void TConfigIni::SetRotacao(const TRotacaoLog& rotacao) {
    const std::scoped_lock vez(m_bloquear);
    m_arquivo.DefinirRotacao(rotacao);
}

void TConfigIni::GravarLog(const QString& pstString) noexcept {
    Gravar(pstString, true);
}

void TConfigIni::GravarLogSemDataHora(const QString& pstString) noexcept {
    Gravar(pstString, false);
}

void TConfigIni::Gravar(const QString& texto, bool comDataHora) noexcept {
    try {
        const QString caminho = CaminhoLog();
        // Waits at most m_limiteEspera; while a holder keeps the flag, each waiting writer pays
        // that full wait and then loses its entry.
        const std::unique_lock<std::timed_mutex> vez(m_bloquear, m_limiteEspera);
        if (!vez.owns_lock()) {
            return;  // the writer stayed busy too long: the entry is dropped
        }
        // The time is read after the lock is taken, so stamps follow the order in which lines are
        // written.
        const QString linha =
            comDataHora ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) +
                              ' ' + texto
                        : texto;
        if (m_ecoStderr) {
            std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
        }
        if (caminho.isEmpty()) {
            return;  // no log kind set: the entry has no file
        }
        // The path is set again on every write, so a change of folder or kind applies from the
        // next entry.
        m_arquivo.DefinirCaminho(caminho);
        QString erro;
        bool inicioFalha = false;
        if (!m_arquivo.Acrescentar(linha, &erro, &inicioFalha) && inicioFalha) {
            // Said once per outage: under systemd stderr reaches the journal.
            std::fprintf(stderr, "%s\n",
                         ("Não foi possível gravar o log " + caminho + ": " + erro +
                          "; as entradas se perdem até a gravação voltar")
                             .toLocal8Bit()
                             .constData());
        }
    } catch (...) {
        // Nothing may leave a log write (not even a failed allocation): the caller must go on.
    }
}

QString TConfigIni::LerArquivoConfiguracaoString(const QString& pstChave) const {
    return LerArquivoConfiguracaoString2(QLatin1String(kSecaoPadrao), pstChave);
}

QString TConfigIni::LerArquivoConfiguracaoString2(const QString& pstChave, const QString& pstChave1) const {
    return TArquivoIni(m_nomeArquivoIni).Ler(pstChave, pstChave1);
}

void TConfigIni::GravarArquivoConfiguracaoString(const QString& pstChave, const QString& pstValor) {
    TArquivoIni(m_nomeArquivoIni).Gravar(QLatin1String(kSecaoPadrao), pstChave, pstValor);
}

QStringList TConfigIni::ArquivoReadSections() const {
    return TArquivoIni(m_nomeArquivoIni).Secoes();
}

QStringList TConfigIni::ArquivoReadSection(const QString& pstSessao) const {
    return TArquivoIni(m_nomeArquivoIni).Chaves(pstSessao);
}

void TConfigIni::ApagarSessao(const QString& pstSessao) {
    TArquivoIni(m_nomeArquivoIni).ApagarSecao(pstSessao);
    // The deletion is logged after the file changes, with a timestamp, through the same lock as
    // any other entry.
    GravarLog("Apagando Sessao " + pstSessao);
}

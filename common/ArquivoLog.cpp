/*
 * Appends entries to a log file that is opened, written and closed for each entry, rotating it by
 * size beforehand and tracking outages. Acrescentar builds the entry's bytes, puts the pending
 * outage line in front when an outage is open, and calls Rotacionar when the write would pass the
 * size limit. It then hands everything to Escrever, which writes it unbuffered or truncates the
 * file back to its size before the write. A failed write opens or extends the outage state, and
 * the next successful write clears it.
 */
#include "ArquivoLog.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "Cp1252.h"

namespace {

// The outage line's own stamp is to the millisecond; kMomento gives the outage's start and end
// inside its text, to the second.
const QString kCarimbo = QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz");
const QString kMomento = QStringLiteral("dd/MM/yyyy hh:mm:ss");

}  // namespace

QString TArquivoLog::NomeAntigo(const QString& caminho, int geracao) {
    const QFileInfo info(caminho);
    // The folder prefix is cut from the path as written, separator included. For example,
    // "/x/LOG.SERVER.txt" with 2 gives "/x/", then base "LOG.SERVER" (everything before the last
    // dot), then "/x/LOG.SERVER.2.txt". With no suffix, "/x/LOG" with 3 gives "/x/LOG.3".
    const QString pasta = caminho.left(caminho.size() - info.fileName().size());
    const QString sufixo = info.suffix();
    const QString base = sufixo.isEmpty() ? info.fileName() : info.completeBaseName();
    return pasta + base + '.' + QString::number(geracao) + (sufixo.isEmpty() ? QString() : '.' + sufixo);
}

QString TArquivoLog::TextoDuracao(qint64 ms) {
    // Negative durations show as "0 ms"; seconds are truncated, not rounded, so 59999 ms is "59
    // s".
    if (ms < 1000) {
        return QString::number(std::max<qint64>(ms, 0)) + QStringLiteral(" ms");
    }
    const qint64 s = ms / 1000;
    const auto dois = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); };
    if (s < 60) {
        return QString::number(s) + QStringLiteral(" s");
    }
    if (s < 3600) {
        return QString::number(s / 60) + QStringLiteral(" min ") + dois(s % 60) + QStringLiteral(" s");
    }
    // For example, 3725000 ms is 3725 s: 3725 / 3600 = 1 h, 3725 / 60 % 60 = 2 gives "02 min", and
    // 3725 % 60 = 5 gives "05 s".
    return QString::number(s / 3600) + QStringLiteral(" h ") + dois(s / 60 % 60) + QStringLiteral(" min ") +
           dois(s % 60) + QStringLiteral(" s");
}

QString TArquivoLog::LinhaRetomada(const QDateTime& inicio, const QDateTime& fim, qint64 duracaoMs,
                                   long long perdidas, const QString& motivo) {
    return QStringLiteral("[ERRO no log]: o log não pôde ser gravado por ") + TextoDuracao(duracaoMs) +
           QStringLiteral(" (de ") + inicio.toString(kMomento) + QStringLiteral(" a ") +
           fim.toString(kMomento) + QStringLiteral("), ") + QString::number(perdidas) +
           QStringLiteral(" entrada(s) perdida(s): ") + motivo;
}

bool TArquivoLog::Acrescentar(const QString& linha, QString* erro, bool* inicioFalha) {
    if (inicioFalha) {
        *inicioFalha = false;
    }
    QByteArray bytes = Cp1252::Codificar(linha) + "\r\n";
    const QDateTime agora = QDateTime::currentDateTime();
    if (m_interrupcao) {
        // The outage line and the entry go in one write: both or neither.
        const TInterrupcao& i = *m_interrupcao;
        // The line is stamped with the time of this attempt, and its duration runs from the first
        // lost entry up to now.
        const QString retomada = agora.toString(kCarimbo) + ' ' +
                                 LinhaRetomada(i.inicio, agora, i.relogio.elapsed(), i.perdidas, i.motivo);
        bytes.prepend(Cp1252::Codificar(retomada) + "\r\n");
    }
    if (m_rotacao.bytesMaximos > 0) {
        const qint64 tamanho = QFileInfo(m_caminho).size();
        // An empty or missing file is never rotated, so an entry larger than the limit still goes
        // in; the size checked includes the outage line.
        if (tamanho > 0 && tamanho + bytes.size() > m_rotacao.bytesMaximos) {
            Rotacionar();
        }
    }
    QString motivo;
    if (Escrever(bytes, &motivo)) {
        m_interrupcao.reset();
        return true;
    }
    ++m_falhas;
    // Only the first failure sets the start time, the clock and the stored reason. Later failures
    // in the same outage only add to perdidas, while "erro" always gets this attempt's reason.
    if (!m_interrupcao) {
        m_interrupcao = TInterrupcao{agora, {}, 0, motivo};
        m_interrupcao->relogio.start();
        if (inicioFalha) {
            *inicioFalha = true;
        }
    }
    ++m_interrupcao->perdidas;
    if (erro) {
        *erro = motivo;
    }
    return false;
}

bool TArquivoLog::Escrever(const QByteArray& bytes, QString* erro) {
    QFile arquivo(m_caminho);
    // "erro" must not be null; Acrescentar always passes one. Unbuffered, so the write reaches the
    // file within this call and its result is final.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *erro = arquivo.errorString();
        return false;
    }
    const qint64 antes = arquivo.size();
    if (arquivo.write(bytes) == bytes.size()) {
        return true;
    }
    *erro = arquivo.errorString().isEmpty() ? QStringLiteral("gravação incompleta") : arquivo.errorString();
    // Part of the entry may be on disk: without it, the next entry starts on a line of its own.
    arquivo.resize(antes);
    return false;
}

void TArquivoLog::Rotacionar() {
    // Negative counts act as zero: the current file is deleted and the entry starts a new one.
    const int antigos = std::max(0, m_rotacao.arquivosAntigos);
    if (antigos == 0) {
        QFile::remove(m_caminho);
        return;
    }
    QFile::remove(NomeAntigo(m_caminho, antigos));
    // Descending order frees each target before anything is renamed onto it. With 3 kept, .3 is
    // removed, .2 becomes .3, .1 becomes .2, and the file then becomes .1.
    for (int g = antigos - 1; g >= 1; --g) {
        const QString nome = NomeAntigo(m_caminho, g);
        if (QFileInfo::exists(nome)) {
            QFile::rename(nome, NomeAntigo(m_caminho, g + 1));
        }
    }
    // A rename that fails leaves the file where it is: the entry is then written to it all the same.
    QFile::rename(m_caminho, NomeAntigo(m_caminho, 1));
}

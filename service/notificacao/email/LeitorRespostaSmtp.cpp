/*
 * Turns the bytes an SMTP server sends into Linha events and complete Resposta events. Acrescentar
 * only buffers the bytes, and Proximos takes at most one line per call, so a caller loops while
 * TemLinhaPendente is true. An overflow found in Acrescentar is not reported there: it is kept in
 * m_erroPendente and comes out as an Erro at the next Proximos. Each error goes through Falhar,
 * which sets m_erro, and after that nothing more is read until Reiniciar.
 */
#include "LeitorRespostaSmtp.h"

namespace {

bool Digito(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void TLeitorRespostaSmtp::Acrescentar(const QByteArray& bytes) {
    // Once the reader has failed, or an overflow is waiting to be reported, new bytes are dropped
    // so the buffer cannot grow.
    if (m_erro || !m_erroPendente.isEmpty()) {
        return;
    }
    // This is checked before the bytes are appended. For example, 60000 bytes buffered plus 6000
    // arriving is more than 65536, so the buffer is cleared and the error is kept for Proximos.
    if (m_buffer.size() + bytes.size() > kMaxPendente) {
        m_buffer.clear();
        m_erroPendente =
            QStringLiteral("Too much data from server (more than %1 bytes unread)").arg(kMaxPendente);
        return;
    }
    m_buffer += bytes;
}

bool TLeitorRespostaSmtp::TemLinhaPendente() const {
    // A pending overflow counts as a pending line, so the caller's loop reaches Proximos and gets
    // the error.
    return !m_erro && (m_buffer.contains('\n') || !m_erroPendente.isEmpty());
}

void TLeitorRespostaSmtp::Descartar() {
    m_buffer.clear();
    m_parcial = {};
}

void TLeitorRespostaSmtp::Reiniciar() {
    Descartar();
    m_erroPendente.clear();
    m_erro = false;
}

std::vector<TLeitorRespostaSmtp::TEvento> TLeitorRespostaSmtp::Falhar(const QString& texto) {
    m_erro = true;
    m_buffer.clear();
    m_parcial = {};
    return {TEvento{TEvento::Tipo::Erro, texto, {}}};
}

QString TLeitorRespostaSmtp::Legivel(const QByteArray& linha) {
    QString texto = QString::fromLatin1(linha);
    for (QChar& c : texto) {
        if (c.unicode() < 0x20 && c != QChar('\t')) {
            c = QChar('?');  // a stray CR or control byte must not break the log's lines
        }
    }
    return texto;
}

std::vector<TLeitorRespostaSmtp::TEvento> TLeitorRespostaSmtp::Proximos() {
    std::vector<TEvento> eventos;
    if (m_erro) {
        return eventos;
    }
    if (!m_erroPendente.isEmpty()) {
        return Falhar(m_erroPendente);
    }
    const qsizetype fim = m_buffer.indexOf('\n');
    if (fim < 0) {
        // No line end has arrived yet, but the buffer is already longer than one line may be, so
        // the reader fails now instead of waiting.
        if (m_buffer.size() > kMaxLinha) {
            return Falhar(QStringLiteral("Reply line too long (more than %1 bytes)").arg(kMaxLinha));
        }
        return eventos;
    }
    if (fim > kMaxLinha) {
        return Falhar(QStringLiteral("Reply line too long (more than %1 bytes)").arg(kMaxLinha));
    }
    QByteArray bruta = m_buffer.left(fim);
    m_buffer.remove(0, fim + 1);
    // The CR is stripped here, which means a line ended by a bare LF is accepted too.
    if (bruta.endsWith('\r')) {
        bruta.chop(1);
    }
    const QString linha = Legivel(bruta);
    // Examples: "250-SIZE" is a continuation line, while "250 OK" and a bare "250" are final
    // lines. "199 x" is rejected because the first digit must be 2 to 5, and "25x" is rejected
    // because the code needs three digits.
    const bool formaValida = bruta.size() >= 3 && bruta[0] >= '2' && bruta[0] <= '5' && Digito(bruta[1]) &&
                             Digito(bruta[2]) && (bruta.size() == 3 || bruta[3] == ' ' || bruta[3] == '-');
    if (!formaValida) {
        return Falhar("Invalid reply from server: " + linha.left(80));
    }
    const int codigo = bruta.left(3).toInt();
    // Every line of a multi-line reply must carry the same code, so "250-a" followed by "251 b"
    // fails.
    if (!m_parcial.linhas.isEmpty() && codigo != m_parcial.codigo) {
        return Falhar("Invalid multi-line reply from server: " + linha.left(80));
    }
    // The count is checked before the line is added, so a reply may have at most 200 lines and the
    // 201st line fails.
    if (m_parcial.linhas.size() >= kMaxLinhas) {
        return Falhar(QStringLiteral("Reply with too many lines (more than %1)").arg(kMaxLinhas));
    }
    m_parcial.codigo = codigo;
    m_parcial.linhas << linha;
    eventos.push_back(TEvento{TEvento::Tipo::Linha, linha, {}});
    // A space or a bare code marks the last line. The Linha event is then followed by a Resposta
    // holding every line gathered so far, and m_parcial starts empty again.
    if (bruta.size() == 3 || bruta[3] == ' ') {
        eventos.push_back(TEvento{TEvento::Tipo::Resposta, {}, m_parcial});
        m_parcial = {};
    }
    return eventos;
}

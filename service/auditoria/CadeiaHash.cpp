/*
 * Builds the audit trail's hash chain. Each record is serialized as length-prefixed fields,
 * starting with the previous record's hash, and hashed with SHA-256. A separate running digest
 * covers batches of readings, whose summary text TextoLote writes and LerLote parses back.
 */
#include "CadeiaHash.h"

#include <algorithm>

#include <QRegularExpression>

namespace CadeiaHash {

namespace {

// The UTF-8 byte count in front keeps field boundaries fixed even when a value holds ':' or a
// newline. For example, "ação" becomes "6:ação" followed by a newline.
void Campo(QByteArray& saida, const QString& valor) {
    const QByteArray bytes = valor.toUtf8();
    saida += QByteArray::number(bytes.size());
    saida += ':';
    saida += bytes;
    saida += '\n';
}

// With 17 significant digits every double survives the round trip; for example, 0.1 is written as
// 0.10000000000000001.
QString Numero(double valor) {
    return QString::number(valor, 'g', 17);
}

}  // namespace

QString Momento(const QDateTime& momento) {
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QByteArray Conteudo(const TRegistroTrilha& r) {
    QByteArray c;
    Campo(c, r.hashAnterior);
    Campo(c, QString::number(r.id));
    Campo(c, Momento(r.momento));
    Campo(c, r.usuario);
    Campo(c, r.host);
    Campo(c, r.origem);
    Campo(c, r.tipo);
    Campo(c, r.objeto);
    Campo(c, r.anterior);
    Campo(c, r.novo);
    return c;
}

QString Calcular(const TRegistroTrilha& registro) {
    return QString::fromLatin1(
        QCryptographicHash::hash(Conteudo(registro), QCryptographicHash::Sha256).toHex());
}

void TDigestoLeituras::AdicionarMomento(QList<TLeitura> leituras) {
    // Sorting by thermometer, then temperature, then humidity keeps the digest the same whatever
    // order the readings arrived in.
    std::sort(leituras.begin(), leituras.end(), [](const TLeitura& a, const TLeitura& b) {
        if (a.termometro != b.termometro) {
            return a.termometro < b.termometro;
        }
        return a.temperatura != b.temperatura ? a.temperatura < b.temperatura : a.umidade < b.umidade;
    });
    for (const TLeitura& l : leituras) {
        const QString linha = Momento(l.momento) + u';' + l.termometro + u';' + Numero(l.temperatura) + u';' +
                              Numero(l.umidade) + u'\n';
        m_hash.addData(linha.toUtf8());
        ++m_quantidade;
    }
}

QString TDigestoLeituras::Hex() const {
    return QString::fromLatin1(m_hash.result().toHex());
}

QString TextoLote(qint64 quantidade, const QString& digesto) {
    return QStringLiteral("%1 leituras; sha256 %2").arg(quantidade).arg(digesto);
}

std::optional<TLote> LerLote(const QString& texto) {
    // Accepts only the exact TextoLote form with 64 lowercase hex digits, which toHex produces,
    // and returns nullopt for anything else.
    static const QRegularExpression forma(QStringLiteral("^(\\d+) leituras; sha256 ([0-9a-f]{64})$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return TLote{m.captured(1).toLongLong(), m.captured(2)};
}

}  // namespace CadeiaHash

/*
 * Checks a Basic Authorization header in steps: the scheme, then the Base64 payload, then the
 * split into user and password. Both parts are then compared with the configured values as UTF-8
 * bytes. Any malformed step yields Falhou, and only an empty or blank header yields Ausente.
 */
#include "AutenticacaoWeb.h"

#include <QStringDecoder>

namespace {

// Credentials arrive as UTF-8 from current browsers and as Latin-1 from older ones.
QByteArray ComoUtf8(const QByteArray& bruto) {
    // A stateless decode of the whole buffer sets hasError on any invalid sequence. The bytes are
    // then read as Latin-1 and re-encoded, so a Latin-1 byte 0xE9 becomes the UTF-8 pair 0xC3
    // 0xA9.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bruto);
    return utf8.hasError() ? QString::fromLatin1(bruto).toUtf8() : texto.toUtf8();
}

}  // namespace

namespace AutenticacaoWeb {

bool IguaisTempoConstante(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::max(a.size(), b.size());
    // A length mismatch already counts as a difference, yet the loop still runs over the longer
    // length with the shorter side padded by zeros. So "ab" against "abc" fails without stopping
    // early.
    unsigned diferenca = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        diferenca |= static_cast<unsigned>(x ^ y);
    }
    return diferenca == 0;
}

Resultado Conferir(const QByteArray& cabecalho, const QString& usuario, const QString& senha) {
    const QByteArray valor = cabecalho.trimmed();
    if (valor.isEmpty()) {
        return Resultado::Ausente;
    }
    const qsizetype espaco = valor.indexOf(' ');
    if (espaco < 0 || valor.left(espaco).compare("Basic", Qt::CaseInsensitive) != 0) {
        return Resultado::Falhou;
    }
    const auto decodificado = QByteArray::fromBase64Encoding(valor.mid(espaco + 1).trimmed(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) {
        return Resultado::Falhou;
    }
    const QByteArray credenciais = *decodificado;
    // Only the first colon splits, so a password may hold colons: "u:a:b" gives user "u" and
    // password "a:b".
    const qsizetype doisPontos = credenciais.indexOf(':');
    if (doisPontos < 0) {
        return Resultado::Falhou;
    }
    const bool usuarioOk = IguaisTempoConstante(ComoUtf8(credenciais.left(doisPontos)), usuario.toUtf8());
    const bool senhaOk = IguaisTempoConstante(ComoUtf8(credenciais.mid(doisPontos + 1)), senha.toUtf8());
    return usuarioOk && senhaOk ? Resultado::Ok : Resultado::Falhou;
}

QByteArray Desafio(const QString& realm) {
    QByteArray r = realm.toLatin1();
    r.replace('\\', "\\\\").replace('"', "\\\"");
    return "Basic realm=\"" + r + "\"";
}

bool SenhaPermitida(const QHostAddress& cliente, bool tls, bool permitirHttp) {
    return tls || permitirHttp || cliente.isLoopback();
}

}  // namespace AutenticacaoWeb

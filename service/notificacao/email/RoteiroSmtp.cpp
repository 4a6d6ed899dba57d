/*
 * Decides the next SMTP request after one completes, using one of three tables: SemTls when TLS is
 * off, Exchange when the server type is 1, and ServidorNormal otherwise. Only ServidorNormal
 * touches the caller's EHLO counter, so the counter must start at 0 for each conversation. Two
 * small helpers build the decisions. TextoErro formats the failure line for the transcript.
 */
#include "RoteiroSmtp.h"

namespace {

using R = TRequisicaoSmtp;
using D = TDecisaoRoteiro;

D Emitir(R r) {
    return D{D::Tipo::Emitir, r};
}

// For decisions other than Emitir; the request field holds Connect as filler and matters only for
// Emitir.
D Tipo(D::Tipo t) {
    return D{t, R::Connect};
}

D SemTls(R concluida) {
    switch (concluida) {
        case R::Open:
            return Emitir(R::Mail);
        case R::Mail:
            return Emitir(R::Quit);
        case R::Quit:
            return Tipo(D::Tipo::Encerrar);
        default:
            // Without TLS only Open, Mail and Quit are ever issued, so any other completion aborts
            // instead of waiting.
            return Tipo(D::Tipo::Abortar);
    }
}

D ServidorNormal(R concluida, const TSituacaoRoteiro& s, int& FEhloCount) {
    switch (concluida) {
        case R::Connect:
            return Emitir(s.metodoAuthDefinido ? R::Ehlo : R::Helo);
        case R::Helo:
        case R::Auth:
            return Emitir(R::MailFrom);
        case R::MailFrom:
            return Emitir(R::RcptTo);
        case R::RcptTo:
            return Emitir(R::Data);
        case R::Data:
            return Emitir(R::Quit);
        case R::Quit:
            return Tipo(D::Tipo::Encerrar);
        // Explicit TLS: the first EHLO leads to STARTTLS, and the EHLO after it (count 2) leads to
        // AUTH. Without credentials, Connect leads to HELO, so this path is never reached.
        case R::Ehlo:
            if (s.modoTls == TModoTlsSmtp::Explicito) {
                ++FEhloCount;
                return Emitir(FEhloCount == 1 ? R::StartTls : R::Auth);
            }
            return Emitir(R::Auth);
        case R::StartTls:
            return Emitir(R::Ehlo);
        default:
            return Tipo(D::Tipo::Aguardar);
    }
}

D Exchange(R concluida, const TSituacaoRoteiro& s) {
    switch (concluida) {
        case R::Connect:
            return Emitir(R::Helo);
        case R::Helo:
            return Emitir(R::Ehlo);
        case R::Ehlo:
            if (s.modoTls == TModoTlsSmtp::Explicito && s.metodoAuthDefinido && !s.conexaoCifrada) {
                return Emitir(R::StartTls);  // never authenticate in the clear when TLS was asked for
            }
            return Emitir(R::Auth);
        case R::StartTls:
            return Emitir(R::Ehlo);
        case R::Auth:
            return Emitir(R::Mail);
        case R::Mail:
            return Emitir(R::Quit);
        case R::Quit:
            return Tipo(D::Tipo::Encerrar);
        default:
            return Tipo(D::Tipo::Aguardar);
    }
}

}  // namespace

namespace RoteiroSmtp {

TDecisaoRoteiro Proxima(TRequisicaoSmtp concluida, const TSituacaoRoteiro& s, int& FEhloCount) {
    if (s.modoTls == TModoTlsSmtp::Nenhum) {
        return SemTls(concluida);
    }
    // tipoServidor 1 selects Exchange only when TLS is on; without TLS both server types use
    // SemTls.
    return s.tipoServidor == 1 ? Exchange(concluida, s) : ServidorNormal(concluida, s, FEhloCount);
}

QString TextoErro(TRequisicaoSmtp requisicao, int codigo, const QString& ultimaMensagem) {
    // For example, Open failing with 10061 gives "RqType:8 ErrorCode:10061".
    if (codigo >= 10000) {
        return QStringLiteral("RqType:%1 ErrorCode:%2").arg(static_cast<int>(requisicao)).arg(codigo);
    }
    return ultimaMensagem.isEmpty() ? QStringLiteral("Unknown error") : ultimaMensagem;
}

}  // namespace RoteiroSmtp

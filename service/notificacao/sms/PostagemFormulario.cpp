/*
 * Posts form fields to a provider and returns the reply as text. PostarFormulario raises when the
 * HTTP answer is not a success and decodes the body as CP-1252. ObterTokenAcesso builds on it to
 * read a token from an XML reply.
 */
#include "PostagemFormulario.h"

#include "Cp1252.h"
#include "UntControleVersao.h"

QString TPostagemFormulario::PostarFormulario(const QString& base, const QString& metodo,
                                              const FormularioHttp::TCampos& campos) const {
    // The method name is appended straight to the base, so the base needs its own trailing
    // separator.
    const TRespostaHttp r = m_http.Post(QUrl(base + metodo), FormularioHttp::Codificar(campos),
                                        {{"Content-Type", "application/x-www-form-urlencoded"}});
    if (!r.Sucesso()) {
        throw TClienteHttpSincrono::Erro(r.Linha().toStdString());
    }
    return Cp1252::Decodificar(r.corpo);
}

QString TPostagemFormulario::ObterTokenAcesso(const QString& base, const QString& usuario,
                                              const QString& senha) const {
    const QString resposta =
        PostarFormulario(base, QStringLiteral("request_token"),
                         {{"client_id", usuario}, {"client_secret", senha}, {"format", "xml"}});
    // A reply without the tag gives the empty text, which callers treat as refused credentials.
    return UntControleVersao::ExtrairTag(resposta, QStringLiteral("access_token")).trimmed();
}

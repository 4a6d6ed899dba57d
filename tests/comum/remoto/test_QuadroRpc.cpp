/*
 * Checks the JSON-RPC 2.0 frame builders and the decoder. Each builder (call, response, response
 * from pre-written text, response with a reason, error) returns one line ending in a single
 * newline. Decoding that line without its newline gives back the same type, id and content. A case
 * table then fixes which raw lines fail, with a parse or invalid-request code, and whether a
 * refused frame's id is kept.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "ProtocoloRemoto.h"
#include "QuadroRpc.h"

namespace {

using Tipo = TMensagemRpc::Tipo;
namespace P = ProtocoloRemoto;

TEST(QuadroRpc, ChamadaCodificadaEDecodificada) {
    const QByteArray linha = QuadroRpc::Chamada(7, "TServerMethods.SetGravarConfiguracao",
                                                QJsonArray{"IDIOMA", QStringLiteral("Português")});
    // The one trailing newline is the delimiter the line reader splits on, and the decoder is
    // given the line without it.
    ASSERT_TRUE(linha.endsWith('\n'));
    EXPECT_EQ(linha.count('\n'), 1);
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(linha.chopped(1));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.mensagem.tipo, Tipo::Chamada);
    EXPECT_EQ(d.mensagem.id.toInt(), 7);
    EXPECT_EQ(d.mensagem.metodo, "TServerMethods.SetGravarConfiguracao");
    // Non-ASCII text must survive encoding as UTF-8 and decoding back.
    EXPECT_EQ(d.mensagem.params.toArray().at(1).toString(), QStringLiteral("Português"));
}

TEST(QuadroRpc, TextoComQuebraDeLinhaNaoQuebraOQuadro) {
    // The JSON writer escapes newlines inside strings, so the frame still holds only its final
    // newline.
    const QByteArray linha = QuadroRpc::Resposta(1, QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(linha.count('\n'), 1);
    EXPECT_EQ(QuadroRpc::Decodificar(linha.chopped(1)).mensagem.resultado.toString(), "a\r\nb\nc");
}

// A result already written as text makes the same answer as the value itself.
TEST(QuadroRpc, RespostaComResultadoEmTexto) {
    const QByteArray tabela = "{\"colunas\":[],\"linhas\":[]}";
    // The text goes into the frame as the result exactly as written, not as a quoted string, so
    // decoding yields the object itself.
    const QByteArray linha = QuadroRpc::RespostaTexto(QJsonValue(7), tabela);
    ASSERT_TRUE(linha.endsWith("}\n"));
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(linha.chopped(1));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.mensagem.tipo, TMensagemRpc::Tipo::Resposta);
    EXPECT_EQ(d.mensagem.id.toInt(), 7);
    EXPECT_EQ(d.mensagem.resultado, QJsonDocument::fromJson(tabela).object());
    // A result text of null decodes to a JSON null, and a string id is accepted alongside it.
    EXPECT_EQ(QuadroRpc::Decodificar(QuadroRpc::RespostaTexto(QJsonValue("a"), "null").chopped(1))
                  .mensagem.resultado,
              QJsonValue(QJsonValue::Null));
}

TEST(QuadroRpc, ErroEResposta) {
    const TDecodificacaoRpc e =
        QuadroRpc::Decodificar(QuadroRpc::Erro(QJsonValue::Null, -32001, "não autenticado").chopped(1));
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.mensagem.tipo, Tipo::Erro);
    EXPECT_EQ(e.mensagem.codigoErro, -32001);
    EXPECT_EQ(e.mensagem.mensagemErro, QStringLiteral("não autenticado"));
    // A string id and a null result still make a valid response, not an error.
    const TDecodificacaoRpc r =
        QuadroRpc::Decodificar(QuadroRpc::Resposta("abc", QJsonValue::Null).chopped(1));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mensagem.tipo, Tipo::Resposta);
    EXPECT_TRUE(r.mensagem.resultado.isNull());
    EXPECT_EQ(r.mensagem.id.toString(), "abc");
}

// A failed method's answer carries why beside the status; a peer that knows nothing of it reads the
// status as before, and an answer without it has none.
TEST(QuadroRpc, RespostaComMotivo) {
    const QByteArray linha = QuadroRpc::Resposta(3, 401, QStringLiteral("campo NOMESENSOR: caractere \"Ω\""));
    // Parsing the built line directly shows motivo sits at the top level beside result, not inside
    // it.
    const QJsonObject o = QJsonDocument::fromJson(linha).object();
    EXPECT_EQ(o.value("result").toInt(), 401);
    EXPECT_EQ(o.value("motivo").toString(), QStringLiteral("campo NOMESENSOR: caractere \"Ω\""));
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(linha.chopped(1));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.mensagem.resultado.toInt(), 401);
    EXPECT_EQ(d.mensagem.motivo, QStringLiteral("campo NOMESENSOR: caractere \"Ω\""));
    // With no reason given, the field is left out of the frame entirely rather than written empty.
    EXPECT_FALSE(QuadroRpc::Resposta(3, 200).contains("motivo"));
    EXPECT_TRUE(QuadroRpc::Decodificar(QuadroRpc::Resposta(3, 200).chopped(1)).mensagem.motivo.isEmpty());
}

struct TCaso {
    const char* nome;
    const char* linha;
    bool ok;
    int codigo;      // when !ok
    Tipo tipo;       // when ok
    bool idLegivel;  // an invalid call whose id can still be answered
};

class Decodificacao : public testing::TestWithParam<TCaso> {};

// For a failing case the expected code and whether an id was kept are checked; the tipo field of a
// failing case is ignored.
TEST_P(Decodificacao, ResultadoEsperado) {
    const TCaso& c = GetParam();
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(c.linha);
    // If ok differs from the expectation, the decoder's motivo is printed.
    ASSERT_EQ(d.ok, c.ok) << d.motivo.toStdString();
    if (c.ok) {
        EXPECT_EQ(d.mensagem.tipo, c.tipo);
    } else {
        EXPECT_EQ(d.codigoErro, c.codigo);
        // In this table only a non-string method or string params keep the id. Every other refusal
        // leaves it null, even with a valid id such as 1 and a wrong version, both result and
        // error, or a bad error code.
        EXPECT_EQ(!d.id.isNull(), c.idLegivel);
    }
}

const int kParse = P::kErroParse;
const int kInv = P::kErroRequisicaoInvalida;

// An empty line, non-JSON text, a truncated object, a bare number and invalid UTF-8 are parse
// errors. A top-level array, a missing or wrong version, and ids of 1.5, {} or 1e300 are invalid
// requests. So are a frame with both result and error, a response with no id, and an error whose
// code is missing or 1e20.
INSTANTIATE_TEST_SUITE_P(
    Casos, Decodificacao,
    testing::Values(
        TCaso{"chamada", R"({"jsonrpc":"2.0","id":1,"method":"m","params":[]})", true, 0, Tipo::Chamada,
              false},
        TCaso{"chamada_sem_params", R"({"jsonrpc":"2.0","id":"x","method":"m"})", true, 0, Tipo::Chamada,
              false},
        TCaso{"notificacao", R"({"jsonrpc":"2.0","method":"Ola","params":{}})", true, 0, Tipo::Notificacao,
              false},
        TCaso{"vazia", "", false, kParse, Tipo::Chamada, false},
        TCaso{"nao_json", "GET / HTTP/1.1", false, kParse, Tipo::Chamada, false},
        TCaso{"truncada", R"({"jsonrpc":"2.0","id":1,"meth)", false, kParse, Tipo::Chamada, false},
        TCaso{"lista", R"([{"jsonrpc":"2.0","id":1,"method":"m"}])", false, kInv, Tipo::Chamada, false},
        // Qt reads only an object or an array as a document: a bare scalar is not JSON to it.
        TCaso{"numero", "42", false, kParse, Tipo::Chamada, false},
        TCaso{"sem_versao", R"({"id":1,"method":"m"})", false, kInv, Tipo::Chamada, false},
        TCaso{"versao_errada", R"({"jsonrpc":"1.0","id":1,"method":"m"})", false, kInv, Tipo::Chamada, false},
        TCaso{"metodo_numero", R"({"jsonrpc":"2.0","id":3,"method":5})", false, kInv, Tipo::Chamada, true},
        TCaso{"params_texto", R"({"jsonrpc":"2.0","id":3,"method":"m","params":"x"})", false, kInv,
              Tipo::Chamada, true},
        TCaso{"id_fracionario", R"({"jsonrpc":"2.0","id":1.5,"method":"m"})", false, kInv, Tipo::Chamada,
              false},
        TCaso{"id_objeto", R"({"jsonrpc":"2.0","id":{},"method":"m"})", false, kInv, Tipo::Chamada, false},
        TCaso{"id_enorme", R"({"jsonrpc":"2.0","id":1e300,"method":"m"})", false, kInv, Tipo::Chamada, false},
        TCaso{"resposta_e_erro", R"({"jsonrpc":"2.0","id":1,"result":1,"error":{"code":1,"message":"x"}})",
              false, kInv, Tipo::Chamada, false},
        TCaso{"resposta_sem_id", R"({"jsonrpc":"2.0","result":1})", false, kInv, Tipo::Chamada, false},
        TCaso{"erro_sem_codigo", R"({"jsonrpc":"2.0","id":1,"error":{"message":"x"}})", false, kInv,
              Tipo::Chamada, false},
        TCaso{"erro_codigo_enorme", R"({"jsonrpc":"2.0","id":1,"error":{"code":1e20,"message":"x"}})", false,
              kInv, Tipo::Chamada, false},
        TCaso{"utf8_invalido", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xff\xfe\"}", false, kParse,
              Tipo::Chamada, false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

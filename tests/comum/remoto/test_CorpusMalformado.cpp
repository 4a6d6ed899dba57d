// A corpus of malformed frames a hostile or broken peer might send. Each must be rejected cleanly.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "AcordoChave.h"
#include "CatalogoRemoto.h"
#include "ExercitarDecodificador.h"
#include "ProtocoloRemoto.h"
#include "QuadroRpc.h"
#include "TabelaRemota.h"

namespace {

// A valid response whose result is a table of two columns and two rows. The corpus takes every
// proper prefix of it, and one test decodes it whole.
const QByteArray kRespostaTabela =
    R"({"jsonrpc":"2.0","id":3,"result":{"colunas":[{"nome":"Termometro","tipo":"texto","tamanho":2,"obrigatorio":false},)"
    R"({"nome":"TemperaturaMinima","tipo":"real","tamanho":0,"obrigatorio":false}],"linhas":[["1",-18.5],["2",4]]}})";

// Order matters, because the tests index into this list. First come the prefixes,
// kRespostaTabela.size() of them. Next are the three deep-nesting frames, and at the end come the
// five invalid-UTF-8 and NUL frames, followed by the byte-order-mark frame.
QList<QByteArray> Corpus() {
    QList<QByteArray> c;
    // every prefix of a valid table answer
    for (int i = 0; i < kRespostaTabela.size(); ++i) {
        // left(i) for i from 0 gives everything from the empty frame up to one byte short of the
        // whole, so no entry is complete.
        c.append(kRespostaTabela.left(i));
    }
    // deep nesting, in params and in a table row
    c.append("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"m\",\"params\":" + QByteArray(10000, '[') +
             QByteArray(10000, ']') + "}");
    // Together with the entries before and after it, these three deep-nesting frames are expected
    // to fail as parse errors, not to decode as messages.
    c.append(QByteArray(10000, '{'));
    c.append(R"({"jsonrpc":"2.0","id":1,"result":{"colunas":[],"linhas":[)" + QByteArray(10000, '[') + "]}}");
    // wrong types everywhere
    c.append(R"({"jsonrpc":2.0,"id":1,"method":"m"})");
    c.append(R"({"jsonrpc":"2.0","id":[1],"method":"m"})");
    c.append(R"({"jsonrpc":"2.0","id":1,"result":{"colunas":"x","linhas":[]}})");
    c.append(R"({"jsonrpc":"2.0","id":1,"result":{"colunas":[1,2],"linhas":[]}})");
    c.append(
        R"({"jsonrpc":"2.0","id":1,"result":{"colunas":[{"nome":"A","tipo":"real","tamanho":0,"obrigatorio":false}],"linhas":[["x"]]}})");
    // A notification named Ola whose desafio is a number, not a Base64 string.
    c.append(R"({"jsonrpc":"2.0","method":"Ola","params":{"chave":"sim","desafio":12}})");
    // The prova here is not Base64 at all.
    c.append(R"({"jsonrpc":"2.0","id":0,"method":"Autenticar","params":{"prova":"!!!","desafio":"===="}})");
    // huge numbers
    c.append(R"({"jsonrpc":"2.0","id":1e400,"method":"m"})");
    c.append(R"({"jsonrpc":"2.0","id":-1e400,"method":"m"})");
    // An integer id far beyond the 64-bit range.
    c.append(R"({"jsonrpc":"2.0","id":123456789012345678901234567890,"method":"m"})");
    c.append(
        R"({"jsonrpc":"2.0","id":1,"method":"TServerMethods.SetGravarConfiguracao3","params":["a","b","c",1e400]})");
    c.append(
        R"({"jsonrpc":"2.0","id":1,"result":{"colunas":[{"nome":"A","tipo":"inteiro","tamanho":1e400,"obrigatorio":false}],"linhas":[]}})");
    // invalid UTF-8: stray byte, overlong form, encoded surrogate, truncated sequence, NUL
    c.append("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xff\"}");
    c.append("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xc0\xaf\"}");
    c.append("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xed\xa0\x80\"}");
    c.append("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xe2\x82\"}");
    // The explicit length keeps the embedded NUL, which a C-string constructor would stop at.
    c.append(QByteArray("{\"jsonrpc\":\"2.0\",\0\"id\":1}", 22));
    // A UTF-8 byte-order mark in front of an otherwise well-formed call.
    c.append("\xef\xbb\xbf{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"m\"}");
    return c;
}

// A frame is refused when it does not decode, or when what reads its content refuses it: a table that
// is not one, a method that does not exist or whose arguments do not convert, a handshake field that is
// not the Base64 it must be.
bool Recusado(const QByteArray& quadro) {
    const TDecodificacaoRpc d = QuadroRpc::Decodificar(quadro);
    if (!d.ok) {
        return true;
    }
    const TMensagemRpc& m = d.mensagem;
    const QJsonObject params = m.params.toObject();
    // Nothing more is read from an error frame, so it counts as not refused. A response is judged
    // only by whether its result reads as a table.
    switch (m.tipo) {
        case TMensagemRpc::Tipo::Resposta:
            return !TTabelaRemota::DeJson(m.resultado);
        case TMensagemRpc::Tipo::Erro:
            return false;
        case TMensagemRpc::Tipo::Chamada:
        case TMensagemRpc::Tipo::Notificacao:
            break;
    }
    // Handshake frames are judged only by their Base64 field. Any other call or notification goes
    // to the catalogue, where an unknown method is refused as well as bad arguments.
    if (m.metodo == QLatin1String("Ola")) {
        return !AcordoChave::DecodificarBase64(params.value(QLatin1String("desafio")),
                                               AcordoChave::kTamanhoDesafio);
    }
    if (m.metodo == QLatin1String("Autenticar")) {
        return !AcordoChave::DecodificarBase64(params.value(QLatin1String("prova")), 32);
    }
    const TAssinaturaMetodo* assinatura = CatalogoRemoto::Procurar(m.metodo);
    QString erro;
    return !assinatura || !CatalogoRemoto::ConverterArgumentos(*assinatura, m.params, &erro);
}

TEST(CorpusMalformado, NenhumQuadroDerrubaODecodificador) {
    for (const QByteArray& quadro : Corpus()) {
        ExercitarDecodificador(quadro);
        // Joining two copies with a newline makes the reader yield a full line, and the halving in
        // ExercitarDecodificador then splits the stream at a different place.
        ExercitarDecodificador(quadro + '\n' + quadro);
    }
    // There is nothing to assert: the test passes if no frame crashes the decoders.
    SUCCEED();
}

TEST(CorpusMalformado, TodoQuadroEhRecusado) {
    const QList<QByteArray> corpus = Corpus();
    for (qsizetype i = 0; i < corpus.size(); ++i) {
        // The index and the first 120 bytes of a frame that was not refused are printed.
        EXPECT_TRUE(Recusado(corpus[i])) << i << ": " << corpus[i].left(120).toStdString();
    }
}

TEST(CorpusMalformado, PrefixosDeUmaRespostaNuncaViramTabela) {
    for (int i = 0; i < kRespostaTabela.size(); ++i) {
        const TDecodificacaoRpc d = QuadroRpc::Decodificar(kRespostaTabela.left(i));
        // Every proper prefix, including the empty one, must fail as a parse error, never as an
        // invalid request.
        EXPECT_FALSE(d.ok) << i;
        EXPECT_EQ(d.codigoErro, ProtocoloRemoto::kErroParse) << i;
    }
    const TDecodificacaoRpc inteira = QuadroRpc::Decodificar(kRespostaTabela);
    ASSERT_TRUE(inteira.ok);
    const auto t = TTabelaRemota::DeJson(inteira.mensagem.resultado);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->QuantidadeLinhas(), 2);
    // The whole answer has no newline, so it only becomes a line when ExercitarDecodificador
    // appends one after the second half; the count of 1 shows that path works.
    EXPECT_EQ(ExercitarDecodificador(kRespostaTabela), 1);
}

TEST(CorpusMalformado, AninhamentoProfundoEUtf8InvalidoSaoErroDeParse) {
    const QList<QByteArray> c = Corpus();
    const qsizetype prefixos = kRespostaTabela.size();
    // The three entries right after the prefixes are the deep-nesting frames.
    for (qsizetype i : {prefixos, prefixos + 1, prefixos + 2}) {
        EXPECT_EQ(QuadroRpc::Decodificar(c[i]).codigoErro, ProtocoloRemoto::kErroParse) << i;
    }
    // Runs from six before the end up to, but not including, the last entry: the five
    // invalid-UTF-8 and NUL frames, leaving out the BOM frame.
    for (qsizetype i = c.size() - 6; i < c.size() - 1; ++i) {
        EXPECT_FALSE(QuadroRpc::Decodificar(c[i]).ok) << i;
    }
}

TEST(CorpusMalformado, NumerosEnormesNuncaViramIdOuInteiro) {
    for (const char* linha :
         {R"({"jsonrpc":"2.0","id":1e400,"method":"m"})", R"({"jsonrpc":"2.0","id":-1e400,"method":"m"})",
          R"({"jsonrpc":"2.0","id":123456789012345678901234567890,"method":"m"})"}) {
        const TDecodificacaoRpc d = QuadroRpc::Decodificar(linha);
        // A huge id may fail to decode or decode as another kind of message, but never as a call.
        EXPECT_FALSE(d.ok && d.mensagem.tipo == TMensagemRpc::Tipo::Chamada) << linha;
    }
    const TDecodificacaoRpc t = QuadroRpc::Decodificar(
        R"({"jsonrpc":"2.0","id":1,"result":{"colunas":[{"nome":"A","tipo":"inteiro","tamanho":0,"obrigatorio":false}],"linhas":[[1e400]]}})");
    // A value of 1e400 in an integer column must be stopped either by the frame decoder or by the
    // table decoder.
    EXPECT_FALSE(t.ok && TTabelaRemota::DeJson(t.mensagem.resultado));
}

}  // namespace

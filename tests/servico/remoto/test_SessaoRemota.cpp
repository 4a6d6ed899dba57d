#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "AcordoChave.h"
#include "ApoioRemoto.h"
#include "DespachanteMetodos.h"
#include "ProtocoloRemoto.h"
#include "QuadroRpc.h"
#include "ServicoFalso.h"
#include "SessaoRemota.h"
#include "TentativasChave.h"
#include "VinculoServico.h"

namespace {

namespace P = ProtocoloRemoto;

QList<QJsonObject> Mensagens(const QByteArray& dados) {
    QList<QJsonObject> m;
    for (const QByteArray& linha : dados.split('\n')) {
        if (!linha.isEmpty()) {
            m.append(QJsonDocument::fromJson(linha).object());
        }
    }
    return m;
}

int Codigo(const QJsonObject& o) {
    return o.value("error").toObject().value("code").toInt();
}

class Sessao : public testing::Test {
  public:
    Sessao() : registro(pasta), despachante(vinculo, registro.log, {}) { vinculo.Definir(&servico); }
    ~Sessao() override { vinculo.Definir(nullptr); }

    std::unique_ptr<TSessaoRemota> Nova(const QString& chave, const char* endereco = "127.0.0.1",
                                        TTentativasChave* tentativas = nullptr) {
        TParametrosSessao p{chave, impressao, QHostAddress(QString::fromLatin1(endereco)), "4.35.0.29"};
        p.tentativas = tentativas;
        return std::make_unique<TSessaoRemota>(std::move(p), despachante, registro.log);
    }
    static QByteArray Chamada(int id, const char* metodo, const QJsonArray& params = {}) {
        return QuadroRpc::Chamada(id, QString::fromLatin1(metodo), params).chopped(1);
    }
    QByteArray Autenticar(const QString& chave, const QByteArray& ola, const QByteArray& desafioCliente) {
        const auto desafio = AcordoChave::DecodificarBase64(
            Mensagens(ola).first().value("params").toObject().value("desafio"), 32);
        EXPECT_TRUE(desafio);
        const QJsonObject params{
            {"prova", QString::fromLatin1(AcordoChave::ProvaCliente(chave, *desafio, impressao).toBase64())},
            {"desafio", QString::fromLatin1(desafioCliente.toBase64())}};
        return QuadroRpc::Chamada(0, "Autenticar", params).chopped(1);
    }

    TPastaTeste pasta;
    TLogTeste registro;
    TServicoFalso servico;
    TVinculoServico vinculo;
    TDespachanteMetodos despachante;
    QByteArray impressao = AcordoChave::Impressao("certificado de teste");
};

TEST_F(Sessao, ComChaveAProvaDosDoisLados) {
    auto s = Nova("segredo");
    const TSaidaSessao ola = s->Abrir();
    EXPECT_FALSE(ola.fechar);
    const QJsonObject o = Mensagens(ola.dados).first();
    EXPECT_EQ(o.value("method").toString(), "Ola");
    EXPECT_FALSE(o.contains("id"));
    EXPECT_TRUE(o.value("params").toObject().value("chave").toBool());
    EXPECT_EQ(o.value("params").toObject().value("versao").toString(), "4.35.0.29");

    const QByteArray desafioCliente(32, '\x07');
    const TSaidaSessao r = s->Receber(Autenticar("segredo", ola.dados, desafioCliente));
    ASSERT_FALSE(r.fechar);
    const QJsonObject resposta = Mensagens(r.dados).first();
    EXPECT_EQ(resposta.value("id").toInt(-1), 0);
    EXPECT_EQ(
        resposta.value("result").toObject().value("prova").toString(),
        QString::fromLatin1(AcordoChave::ProvaServico("segredo", desafioCliente, impressao).toBase64()));
    EXPECT_TRUE(s->Autenticado());
    EXPECT_FALSE(despachante.MetodosCriados());  // made at the first real call
    const TSaidaSessao chamada = s->Receber(Chamada(1, "TServerMethods.GetStatusDiscador"));
    EXPECT_EQ(Mensagens(chamada.dados).first().value("result").toString(), "||");
    EXPECT_TRUE(despachante.MetodosCriados());
}

struct TCasoRecusa {
    const char* nome;
    std::function<QByteArray(Sessao*, const QByteArray& ola)> linha;
    int codigo;
    const char* motivo;
};

class RecusaComChave : public Sessao, public testing::WithParamInterface<TCasoRecusa> {};

TEST_P(RecusaComChave, ErroFechamentoELog) {
    auto s = Nova("segredo");
    const QByteArray ola = s->Abrir().dados;
    const TSaidaSessao r = s->Receber(GetParam().linha(this, ola));
    EXPECT_TRUE(r.fechar);
    EXPECT_EQ(Codigo(Mensagens(r.dados).first()), GetParam().codigo);
    if (GetParam().codigo == P::kErroNaoAutenticado) {
        // Regression: the UTF-8 constant was read as Latin-1 and reached clients as "nÃ£o autenticado".
        EXPECT_EQ(Mensagens(r.dados).first().value("error").toObject().value("message").toString(),
                  QStringLiteral("não autenticado"));
    }
    EXPECT_TRUE(s->Encerrada());
    EXPECT_TRUE(s->Receber(Chamada(2, "TServerMethods.GetSaldoSms")).dados.isEmpty());
    EXPECT_TRUE(registro.Contem(QStringLiteral("Conexão remota recusada de 127.0.0.1: ") +
                                QString::fromUtf8(GetParam().motivo)));
    EXPECT_TRUE(servico.Chamadas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaComChave,
    testing::Values(
        TCasoRecusa{"chamada_sem_autenticar",
                    [](Sessao*, const QByteArray&) {
                        return QuadroRpc::Chamada(1, "TServerMethods.GetSaldoSms", QJsonArray()).chopped(1);
                    },
                    P::kErroNaoAutenticado, "chamada antes da autenticação"},
        TCasoRecusa{
            "chave_errada",
            [](Sessao* t, const QByteArray& ola) { return t->Autenticar("outra", ola, QByteArray(32, 'c')); },
            P::kErroNaoAutenticado, "prova da chave de acesso inválida"},
        TCasoRecusa{"desafio_curto",
                    [](Sessao* t, const QByteArray& ola) {
                        return t->Autenticar("segredo", ola, QByteArray(31, 'c'));
                    },
                    P::kErroArgumentos, "parâmetros de Autenticar inválidos"},
        TCasoRecusa{"prova_de_outro_certificado",
                    [](Sessao* t, const QByteArray& ola) {
                        t->impressao = AcordoChave::Impressao("certificado do intermediário");
                        return t->Autenticar("segredo", ola, QByteArray(32, 'c'));
                    },
                    P::kErroNaoAutenticado, "prova da chave de acesso inválida"},
        TCasoRecusa{"autenticar_como_notificacao",
                    [](Sessao*, const QByteArray&) {
                        return QuadroRpc::Notificacao("Autenticar", QJsonObject()).chopped(1);
                    },
                    P::kErroNaoAutenticado, "chamada antes da autenticação"}),
    [](const auto& info) { return std::string(info.param.nome); });

// After a wrong key the address's next proof is refused unchecked until its pause has passed, even a
// right one; another address is not held back, and a right key clears the address.
TEST_F(Sessao, ChaveErradaAdiaAProximaTentativaDoEndereco) {
    TTentativasChave tentativas(std::chrono::hours(1));
    auto errada = Nova("segredo", "127.0.0.1", &tentativas);
    const QByteArray ola1 = errada->Abrir().dados;
    EXPECT_TRUE(errada->Receber(Autenticar("outra", ola1, QByteArray(32, 'c'))).fechar);

    auto adiada = Nova("segredo", "127.0.0.1", &tentativas);
    const QByteArray ola2 = adiada->Abrir().dados;
    const TSaidaSessao r = adiada->Receber(Autenticar("segredo", ola2, QByteArray(32, 'c')));
    EXPECT_TRUE(r.fechar);
    EXPECT_EQ(Codigo(Mensagens(r.dados).first()), P::kErroNaoAutenticado);
    EXPECT_FALSE(adiada->Autenticado());
    EXPECT_TRUE(
        registro.Contem(QStringLiteral("Conexão remota recusada de 127.0.0.1: tentativa adiada por ")));

    auto outra = Nova("segredo", "127.0.0.2", &tentativas);
    const QByteArray ola3 = outra->Abrir().dados;
    EXPECT_FALSE(outra->Receber(Autenticar("segredo", ola3, QByteArray(32, 'c'))).fechar);
    EXPECT_TRUE(outra->Autenticado());

    tentativas.Acertou("127.0.0.1");
    auto depois = Nova("segredo", "127.0.0.1", &tentativas);
    const QByteArray ola4 = depois->Abrir().dados;
    EXPECT_FALSE(depois->Receber(Autenticar("segredo", ola4, QByteArray(32, 'c'))).fechar);
}

TEST_F(Sessao, SemChaveClienteLocalEhAtendidoSemAutenticar) {
    for (const char* endereco : {"127.0.0.1", "127.0.0.2", "::1"}) {
        auto s = Nova("", endereco);
        const TSaidaSessao ola = s->Abrir();
        EXPECT_FALSE(ola.fechar);
        EXPECT_FALSE(Mensagens(ola.dados).first().value("params").toObject().value("chave").toBool(true));
        const TSaidaSessao r = s->Receber(Chamada(5, "TServerMethods.SetCtrlLeitura", {"1"}));
        EXPECT_EQ(Mensagens(r.dados).first().value("result").toInt(), 200) << endereco;
    }
}

// The refusal takes the greeting's place: a client that reads a greeting is served.
TEST_F(Sessao, SemChaveClienteDeForaRecebeARecusaNoLugarDoOla) {
    auto s = Nova("", "192.0.2.10");
    const TSaidaSessao ola = s->Abrir();
    EXPECT_TRUE(ola.fechar);
    const auto m = Mensagens(ola.dados);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(Codigo(m[0]), P::kErroNaoAutenticado);
    EXPECT_TRUE(m[0].value("id").isNull());
    EXPECT_FALSE(m[0].contains("method"));
    EXPECT_TRUE(s->Encerrada());
    EXPECT_TRUE(registro.Contem("Conexão remota recusada de 192.0.2.10"));
}

struct TCasoProtocolo {
    const char* nome;
    QByteArray linha;
    int codigo;
    bool fecha;
};

class ErroDeProtocolo : public Sessao, public testing::WithParamInterface<TCasoProtocolo> {};

TEST_P(ErroDeProtocolo, RespostaEFechamento) {
    auto s = Nova("");
    s->Abrir();
    const TSaidaSessao r = s->Receber(GetParam().linha);
    EXPECT_EQ(Codigo(Mensagens(r.dados).first()), GetParam().codigo);
    EXPECT_EQ(r.fechar, GetParam().fecha);
    EXPECT_TRUE(registro.Contem("Interface remota 127.0.0.1: "));
    if (!GetParam().fecha) {
        const TSaidaSessao depois = s->Receber(Chamada(9, "TServerMethods.GetStatusDiscador"));
        EXPECT_EQ(Mensagens(depois.dados).first().value("result").toString(), "||");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ErroDeProtocolo,
    testing::Values(
        TCasoProtocolo{"nao_json", "isto não é json", P::kErroParse, true},
        TCasoProtocolo{"lista", "[1,2]", P::kErroRequisicaoInvalida, false},
        TCasoProtocolo{"sem_id", R"({"jsonrpc":"2.0","method":"TServerMethods.GetSaldoSms"})",
                       P::kErroRequisicaoInvalida, false},
        TCasoProtocolo{"desconhecido",
                       R"({"jsonrpc":"2.0","id":1,"method":"TServerMethods.Formatar","params":[]})",
                       P::kErroMetodoDesconhecido, false},
        TCasoProtocolo{"sem_prefixo", R"({"jsonrpc":"2.0","id":1,"method":"GetSaldoSms","params":[]})",
                       P::kErroMetodoDesconhecido, false},
        TCasoProtocolo{
            "contagem_errada",
            R"({"jsonrpc":"2.0","id":1,"method":"TServerMethods.SetGravarConfiguracao","params":["A"]})",
            P::kErroArgumentos, false},
        TCasoProtocolo{
            "tipo_errado",
            R"({"jsonrpc":"2.0","id":1,"method":"TServerMethods.SetGravarConfiguracao3","params":["a","b","c","d"]})",
            P::kErroArgumentos, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Sessao, LinhaLongaDemaisFecha) {
    auto s = Nova("");
    s->Abrir();
    const TSaidaSessao r = s->LinhaLongaDemais();
    EXPECT_TRUE(r.fechar);
    EXPECT_EQ(Codigo(Mensagens(r.dados).first()), P::kErroParse);
    EXPECT_TRUE(registro.Contem("linha maior que 16 MiB"));
}

// Before the proof a peer may send only short lines; after it, frames up to the frame limit.
TEST_F(Sessao, LimiteDeLinhaPequenoAteAAutenticacao) {
    auto s = Nova("segredo");
    const QByteArray ola = s->Abrir().dados;
    EXPECT_EQ(s->LimiteLinha(), P::kTamanhoMaximoLinhaAntesAutenticacao);
    EXPECT_LE(P::kTamanhoMaximoLinhaAntesAutenticacao, 8 * 1024);
    EXPECT_FALSE(s->Receber(Autenticar("segredo", ola, QByteArray(32, 'c'))).fechar);
    EXPECT_EQ(s->LimiteLinha(), P::kTamanhoMaximoLinha);
    EXPECT_EQ(Nova("")->LimiteLinha(), P::kTamanhoMaximoLinhaAntesAutenticacao);

    auto outra = Nova("segredo");
    outra->Abrir();
    const TSaidaSessao r = outra->LinhaLongaDemais();
    EXPECT_TRUE(r.fechar);
    EXPECT_EQ(Codigo(Mensagens(r.dados).first()), P::kErroParse);
    EXPECT_TRUE(registro.Contem(
        QStringLiteral("Interface remota 127.0.0.1: linha maior que 4 KiB antes da autenticação")));
}

// A result longer than the frame limit is not sent: the call gets an error that says so, the log a line,
// and the connection goes on.
TEST_F(Sessao, ResultadoMaiorQueOLimiteViraErroSemFechar) {
    auto s = std::make_unique<TSessaoRemota>(
        TParametrosSessao{"", impressao, QHostAddress::LocalHost, "4.35.0.29", 4096}, despachante,
        registro.log);
    s->Abrir();
    servico.GravarArquivoConfiguracaoStringBD("GRANDE", QString(5000, 'x'));
    const TSaidaSessao r = s->Receber(Chamada(4, "TServerMethods.GetLerConfiguracao"));
    EXPECT_FALSE(r.fechar);
    const QJsonObject erro = Mensagens(r.dados).first();
    EXPECT_EQ(erro.value("id").toInt(), 4);
    EXPECT_EQ(Codigo(erro), P::kErroResultadoGrande);
    EXPECT_TRUE(erro.value("error").toObject().value("message").toString().contains("excede o limite"));
    EXPECT_LT(r.dados.size(), 1000);
    EXPECT_TRUE(registro.Contem(
        QStringLiteral("Interface remota 127.0.0.1: resultado de TServerMethods.GetLerConfiguracao com ")));
    const TSaidaSessao depois = s->Receber(Chamada(5, "TServerMethods.GetStatusDiscador"));
    EXPECT_EQ(Mensagens(depois.dados).first().value("result").toString(), "||");
}

}  // namespace

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "ConexaoTcp.h"
#include "SinalParada.h"

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port; "atender", when given, runs on its own thread
// with the first accepted connection (closed afterwards).
class TParTeste {
  public:
    explicit TParTeste(std::function<void(int)> atender = {}, int fila = 8) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
        ::listen(m_fd, fila);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        if (atender) {
            m_thread = std::thread([this, atender] {
                const int cliente = ::accept(m_fd, nullptr, nullptr);
                if (cliente >= 0) {
                    atender(cliente);
                    ::close(cliente);
                }
            });
        }
    }
    ~TParTeste() {
        ::shutdown(m_fd, SHUT_RDWR);  // wakes a pending accept
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_fd);
    }
    quint16 Porta() const { return m_porta; }

  private:
    int m_fd = -1;
    quint16 m_porta = 0;
    std::thread m_thread;
};

void EnviarTexto(int fd, const char* texto) {
    ::send(fd, texto, strlen(texto), MSG_NOSIGNAL);
}

// Reads one byte (the request) so the peer answers only after being asked.
void AguardarPedido(int fd) {
    char c;
    ::recv(fd, &c, 1, 0);
}

TEST(ConexaoTcp, LeExatamenteOsBytesPedidosESobraFicaParaDescartar) {
    TParTeste par([](int fd) {
        AguardarPedido(fd);
        EnviarTexto(fd, "A+235c610cEXTRA");
        AguardarPedido(fd);
        EnviarTexto(fd, "P4440");
        AguardarPedido(fd);
    });
    TConexaoTcp conexao;
    QString erro;
    ASSERT_TRUE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro)) << erro.toStdString();
    ASSERT_TRUE(conexao.Enviar("a", 5000, &erro));
    QByteArray dados;
    ASSERT_TRUE(conexao.LerExato(10, 5000, &dados, &erro)) << erro.toStdString();
    EXPECT_EQ(dados, "A+235c610c");

    // "EXTRA" arrived unasked; it must not be taken for the next answer
    ASSERT_TRUE(conexao.LerExato(1, 5000, &dados, &erro));
    conexao.DescartarEntrada();
    ASSERT_TRUE(conexao.Enviar("b", 5000, &erro));
    ASSERT_TRUE(conexao.LerExato(5, 5000, &dados, &erro));
    EXPECT_EQ(dados, "P4440");
    EXPECT_TRUE(conexao.Aberta());
}

// The short read limit starts only once the peer's nine bytes are on this side of the loopback, so a
// slow peer cannot make the test see fewer of them.
TEST(ConexaoTcp, RespostaIncompletaEsgotaOTempoDeLeitura) {
    std::promise<void> enviou;
    std::future<void> enviado = enviou.get_future();
    TParTeste par([&](int fd) {
        AguardarPedido(fd);
        EnviarTexto(fd, "A+235c610");
        enviou.set_value();
        AguardarPedido(fd);  // holds the connection open until the client leaves
    });
    TConexaoTcp conexao;
    QString erro;
    ASSERT_TRUE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    ASSERT_TRUE(conexao.Enviar("a", 5000, &erro));
    ASSERT_EQ(enviado.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    QByteArray dados;
    EXPECT_FALSE(conexao.LerExato(10, 300, &dados, &erro));
    EXPECT_EQ(erro, TConexaoTcp::kErroTempoLeitura);
    EXPECT_EQ(dados, "A+235c610");
}

TEST(ConexaoTcp, ParQueFechaNoMeioDaResposta) {
    TParTeste par([](int fd) {
        AguardarPedido(fd);
        EnviarTexto(fd, "A+2");
    });
    TConexaoTcp conexao;
    QString erro;
    ASSERT_TRUE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    ASSERT_TRUE(conexao.Enviar("a", 5000, &erro));
    QByteArray dados;
    EXPECT_FALSE(conexao.LerExato(10, 30000, &dados, &erro));
    EXPECT_EQ(erro, TConexaoTcp::kErroFechadaPeloPar);
    EXPECT_EQ(dados, "A+2");
}

TEST(ConexaoTcp, AbertaPercebeParQueJaFechou) {
    TParTeste par([](int) {});  // accepts and closes at once
    TConexaoTcp conexao;
    QString erro;
    ASSERT_TRUE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    // the close travels asynchronously: wait for it without a fixed sleep
    for (int i = 0; i < 3000 && conexao.Aberta(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(conexao.Aberta());
    EXPECT_FALSE(conexao.TemSocket());
}

TEST(ConexaoTcp, DescartarPercebeParQueMandouAlgoEFechou) {
    std::atomic<bool> fechou{false};
    TParTeste par([&](int fd) {
        EnviarTexto(fd, "sobra");
        ::shutdown(fd, SHUT_WR);
        fechou = true;
        AguardarPedido(fd);
    });
    TConexaoTcp conexao;
    QString erro;
    ASSERT_TRUE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    while (!fechou) {
        std::this_thread::yield();
    }
    QByteArray dados;
    ASSERT_TRUE(conexao.LerExato(1, 5000, &dados, &erro));  // the bytes are there before the close
    for (int i = 0; i < 3000 && conexao.TemSocket(); ++i) {
        conexao.DescartarEntrada();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(conexao.TemSocket());
}

TEST(ConexaoTcp, ConexaoRecusadaNaoGuardaSocket) {
    quint16 porta;
    {
        TParTeste fechado;
        porta = fechado.Porta();
    }  // nobody listens there any more
    TConexaoTcp conexao;
    QString erro;
    EXPECT_FALSE(conexao.Conectar("127.0.0.1", porta, 5000, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(conexao.TemSocket());
}

TEST(ConexaoTcp, ConectarTemLimiteMesmoQuandoOParNaoResponde) {
    // a listener whose queue is full drops further connection attempts: connect() would hang
    TParTeste par({}, 0);
    TConexaoTcp ocupa;
    QString erro;
    ASSERT_TRUE(ocupa.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    TConexaoTcp conexao;
    bool conectou = false;
    for (int tentativa = 0; tentativa < 3 && !conectou; ++tentativa) {
        conectou = conexao.Conectar("127.0.0.1", par.Porta(), 300, &erro);
    }
    EXPECT_FALSE(conectou);
    EXPECT_EQ(erro, TConexaoTcp::kErroTempoConexao);
    EXPECT_FALSE(conexao.TemSocket());
}

// A silent sensor no longer holds a stop for the whole read time-out: the stop token ends the wait.
TEST(ConexaoTcp, ParadaEncerraALeituraNaHora) {
    std::atomic<bool> pediu{false};
    TParTeste par([&](int fd) {
        AguardarPedido(fd);
        pediu = true;
        for (int i = 0; i < 12000 && pediu; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // silent until the test ends
        }
    });
    TSinalParada parada;
    TConexaoTcp conexao;
    conexao.DefinirParada(&parada);
    QString erro;
    ASSERT_TRUE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    ASSERT_TRUE(conexao.Enviar("a", 1000, &erro));
    std::thread parar([&] {
        while (!pediu) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        parada.Pedir();
    });
    const auto inicio = std::chrono::steady_clock::now();
    QByteArray dados;
    EXPECT_FALSE(conexao.LerExato(10, 60000, &dados, &erro));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    EXPECT_EQ(erro, TConexaoTcp::kErroParada);
    parar.join();
    pediu = false;
    // Once stopped, nothing new is connected.
    EXPECT_FALSE(conexao.Conectar("127.0.0.1", par.Porta(), 5000, &erro));
    EXPECT_EQ(erro, TConexaoTcp::kErroParada);
}

TEST(ConexaoTcp, EnderecoInvalidoFalhaSemTentar) {
    for (const char* endereco : {"", "...", "abc", "999.1.1.1"}) {
        TConexaoTcp conexao;
        QString erro;
        EXPECT_FALSE(conexao.Conectar(endereco, 8204, 5000, &erro)) << endereco;
        EXPECT_FALSE(conexao.TemSocket());
    }
    TConexaoTcp conexao;
    QString erro;
    EXPECT_FALSE(conexao.Conectar("127.0.0.1", 0, 5000, &erro));
}

TEST(ConexaoTcp, SemSocketLerEEnviarFalhamSemTravar) {
    TConexaoTcp conexao;
    QString erro;
    QByteArray dados;
    EXPECT_FALSE(conexao.Enviar("a", 5000, &erro));
    EXPECT_FALSE(conexao.LerExato(10, 5000, &dados, &erro));
    EXPECT_FALSE(conexao.Aberta());
    conexao.DescartarEntrada();
    conexao.Desconectar();
}

}  // namespace

// The service with both databases on a real Firebird 3 server (a private one on a loopback port) instead
// of the embedded engine: readings recorded, a report answered, and the server restarted while the
// service runs.
#include <map>
#include <set>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ClienteBruto.h"
#include "ConexaoBanco.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorFirebird.h"
#include "Simulador.h"

namespace {

constexpr int kSensores = 2;

// The recording moments of the monthly temperature files, from each line's date and time.
std::vector<QDateTime> MomentosArquivo(const TPastaTeste& pasta) {
    static const QRegularExpression inicio(
        QStringLiteral(R"(^(\d\d)\D(\d\d)\D(\d\d);(\d\d)\D(\d\d)\D(\d\d);)"));
    std::vector<QDateTime> momentos;
    const QDir dir(pasta.Arquivo(QStringLiteral("Temperatura")));
    for (const QString& nome :
         dir.entryList({QStringLiteral("Temperatura-*.txt")}, QDir::Files, QDir::Name)) {
        for (const QString& linha : pasta.LerLinhas(QStringLiteral("Temperatura/") + nome)) {
            const auto m = inicio.match(linha);
            if (m.hasMatch()) {
                momentos.emplace_back(
                    QDate(2000 + m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()),
                    QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
            }
        }
    }
    return momentos;
}

// Reading rows per recording moment (sensor numbers, each as often as it was recorded).
std::map<QDateTime, std::multiset<QString>> LinhasBanco(TConexaoBanco& banco) {
    std::map<QDateTime, std::multiset<QString>> linhas;
    for (const QSqlRecord& r :
         banco.Consultar(QStringLiteral("SELECT DTGRAVACAO, TERMOMETRO FROM TEMPERATURA_UMIDADE"))) {
        linhas[r.value(0).toDateTime()].insert(r.value(1).toString().trimmed());
    }
    return linhas;
}

QByteArray Chamada(int id, const QString& metodo, const QJsonArray& params) {
    return QJsonDocument(QJsonObject{{"jsonrpc", "2.0"},
                                     {"id", id},
                                     {"method", "TServerMethods." + metodo},
                                     {"params", params}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// The result of call "id" on a client's connection (the greeting and anything else skipped); Undefined
// when none came.
QJsonValue Resultado(TClienteBruto& cliente, int id, const QString& metodo, const QJsonArray& params) {
    cliente.Enviar(Chamada(id, metodo, params));
    for (int i = 0; i < 5; ++i) {
        const QJsonObject o = cliente.LerObjeto(120000);
        if (o.isEmpty()) {
            break;
        }
        if (o.value("id").toInt(-1) == id) {
            return o.value("result");
        }
    }
    return QJsonValue::Undefined;
}

// The rows of today's reading report of sensor 1 (-1: no table).
int LinhasRelatorio(TClienteBruto& cliente, int id) {
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QJsonValue r = Resultado(cliente, id, QStringLiteral("GetRelatorio_Temp_Umid"),
                                   {",", "dd/MM/yyyy", "HH:mm", "1", "T", "R", hoje, hoje});
    return r.isObject() ? static_cast<int>(r.toObject().value("linhas").toArray().size()) : -1;
}

class BancoServidorFirebird : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(servidor.Iniciar()) << servidor.Erro().toStdString();
        // This test program talks to the server too: its client library reads the root at its first call.
        qputenv("FIREBIRD", servidor.Raiz().toLocal8Bit());
        ASSERT_TRUE(simulador.Iniciar(
            TProcessoSimulador::CenarioIguais(kSensores, R"("temperatura":22.5,"umidade":55)")))
            << simulador.Erro().toStdString();
        portaRemota = PortaLivre();
        ASSERT_NE(portaRemota, 0);
        pasta.Gravar(
            "ArvalisServico.ini",
            QStringLiteral("[INICIALIZAR]\r\nBANCOCONFIGURACAO=%1\r\nBANCOLEITURAS=%2\r\nSENHABANCO=%3\r\n"
                           "PORTAREMOTA=%4\r\n")
                .arg(servidor.Caminho("config.gdb"), servidor.Caminho("Termometro.gdb"), servidor.Senha())
                .arg(portaRemota)
                .toLatin1());
        const QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nLOGTEMPTXT=SIM\r\n" +
                               PreparoServico::SecoesSimulador(simulador, kSensores, "Camara ");
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini, servidor.AmbienteCliente()));
        // The install step made both files on the server, none in the program folder.
        ASSERT_FALSE(QFileInfo::exists(pasta.Arquivo("Termometro.gdb")));
    }

    TServidorFirebird servidor;
    TProcessoSimulador simulador;
    TPastaTeste pasta;
    quint16 portaRemota = 0;
};

// A restart between two recordings (the usual case: one recording every few minutes, the connection
// left on the old server) and an outage over several recordings. Readings of the moments after the
// server is back are all in the database; those of the outage are kept in the monthly files and logged
// as not recorded; a client that stays connected gets its reports before and after.
TEST_F(BancoServidorFirebird, GravaRelataEAtravessaReinicioDoServidorSemPerderLeituras) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar(servidor.AmbienteCliente()));
    ASSERT_TRUE(servico.EsperarLog("Iniciado Arvalis", 60000)) << servico.Stderr().toStdString();
    ASSERT_TRUE(servico.LogContem("Conectado ao banco de dados: " + servidor.Caminho("Termometro.gdb")));
    TConexaoBanco leituras("servidor-leituras",
                           {servidor.Caminho("Termometro.gdb"), "SYSDBA", servidor.Senha()});
    ASSERT_TRUE(EsperarAte([&] { return LinhasBanco(leituras).size() >= 2; }, 120000))
        << servico.Stderr().toStdString();
    leituras.Fechar();  // this test's own connection is not kept across the restarts

    TClienteBruto cliente;
    ASSERT_TRUE(cliente.Conectar(portaRemota));
    int id = 1;
    const int antes = LinhasRelatorio(cliente, id++);
    EXPECT_GE(antes, 2);
    const auto momentosDesde = [&](const QDateTime& desde) {
        int n = 0;
        for (const QDateTime& m : MomentosArquivo(pasta)) {
            n += m > desde ? 1 : 0;
        }
        return n;
    };

    // 1. Reading switched off through the client's connection, the server restarted, reading on again:
    // nothing touched the database in between.
    ASSERT_EQ(Resultado(cliente, id++, QStringLiteral("SetCtrlLeitura"), {"0"}).toInt(), 200);
    ASSERT_TRUE(servidor.Parar()) << servidor.Erro().toStdString();
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Erro().toStdString();
    const QDateTime reiniciado = QDateTime::currentDateTime();
    ASSERT_EQ(Resultado(cliente, id++, QStringLiteral("SetCtrlLeitura"), {"1"}).toInt(), 200);
    ASSERT_TRUE(EsperarAte([&] { return momentosDesde(reiniciado) >= 2; }, 120000));
    EXPECT_GT(LinhasRelatorio(cliente, id++), antes);

    // 2. The server away over several recording moments, then back on the same port.
    ASSERT_TRUE(servidor.Parar()) << servidor.Erro().toStdString();
    const QDateTime parado = QDateTime::currentDateTime();
    ASSERT_TRUE(EsperarAte([&] { return momentosDesde(parado.addSecs(1)) >= 2; }, 120000));
    ASSERT_TRUE(servico.EsperarLog("GravarTemperaturaDB - Insert - Parametros: ", 60000));
    ASSERT_EQ(servico.Processo().state(), QProcess::Running);
    ASSERT_TRUE(servidor.Iniciar()) << servidor.Erro().toStdString();
    const QDateTime devolta = QDateTime::currentDateTime();
    ASSERT_TRUE(EsperarAte([&] { return momentosDesde(devolta) >= 2; }, 120000));
    EXPECT_GT(LinhasRelatorio(cliente, id++), antes);
    EXPECT_EQ(servico.Processo().state(), QProcess::Running) << servico.Stderr().toStdString();
    EXPECT_EQ(servico.Terminar(), 0);

    const auto banco = LinhasBanco(leituras);
    const std::multiset<QString> todos = {"1", "2"};
    int depois = 0;
    int durante = 0;
    for (const QDateTime& momento : MomentosArquivo(pasta)) {
        const std::string quando = momento.toString(Qt::ISODate).toStdString();
        const auto linha = banco.find(momento);
        if ((momento > reiniciado && momento < parado) || momento > devolta) {
            // Every recording moment after the server is back is in the database, each sensor once.
            ++depois;
            ASSERT_NE(linha, banco.end()) << "nada gravado em " << quando;
            EXPECT_EQ(linha->second, todos) << quando;
        } else if (momento > parado.addSecs(1) && momento < devolta.addSecs(-1)) {
            // The moments of the outage are kept in the monthly files and logged as not recorded.
            ++durante;
            EXPECT_EQ(linha, banco.end()) << quando;
            EXPECT_TRUE(servico.LogContem("GravarTemperaturaDB - Insert - Parametros: Data Gravação: " +
                                          momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                                          " Sensor: 1"))
                << quando;
        } else if (linha != banco.end()) {
            EXPECT_EQ(linha->second, todos) << quando;
        }
    }
    EXPECT_GE(depois, 4);
    EXPECT_GE(durante, 1);
}

}  // namespace

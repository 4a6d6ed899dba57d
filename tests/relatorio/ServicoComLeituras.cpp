/*
 * Brings up a real service process for the report tests, with its readings database stocked first.
 * Iniciar writes the sensor configuration and installs the databases, then calls Preencher while
 * the service is still down. Only after that does it pick a port, start the process and poll until
 * a remote call answers. TSuiteComLeituras keeps one such service per suite in a static pointer
 * and records the start error instead of failing in SetUpTestSuite, so each test's SetUp fails
 * with that reason. BuscarNoServico opens a fresh loopback connection for every report request, so
 * tests share no client connection.
 */
#include "ServicoComLeituras.h"

#include <QSqlError>
#include <QSqlQuery>

#include "AplicacaoTeste.h"
#include "BuscaRelatorio.h"
#include "ConexaoBanco.h"
#include "ConexaoRemotaCliente.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "UntClientMethods.h"

namespace {

// Not monitored: the service reads no device for it.
QByteArray Sensor(int n, const QString& nome) {
    // Every sensor gets the same limits, 2..8 and 30..80, and port 1; only the number and the name
    // differ.
    return PreparoServico::SecaoSensor({.numero = n,
                                        .nome = nome,
                                        .temperaturaMinima = 2,
                                        .temperaturaMaxima = 8,
                                        .umidadeMinima = 30,
                                        .umidadeMaxima = 80,
                                        .porta = 1,
                                        .status = QStringLiteral("N")});
}

}  // namespace

QString TServicoComLeituras::Iniciar() {
    // The base section comes first; the three sensor sections are appended after it, numbered 1 to
    // 3 in the order the report window's list is expected to show them.
    QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\n";
    ini += Sensor(1, NomeSensor1()) + Sensor(2, QStringLiteral("Antecamara")) +
           Sensor(3, QStringLiteral("Doca"));
    // Must succeed before Preencher, which opens Termometro.gdb in this same folder.
    if (!PreparoServico::Preparar(m_pasta, ini)) {
        return QStringLiteral("a instalação dos bancos falhou");
    }
    // Filled while the service is not running yet, so it starts with every reading already in
    // place.
    if (const QString erro = Preencher(); !erro.isEmpty()) {
        return erro;
    }
    // Porta() returns 0 until this point; the port is written to the service's own ini only once
    // the databases are ready.
    m_porta = PortaLivre();
    m_pasta.Gravar(QStringLiteral("ArvalisServico.ini"),
                   QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\n").arg(m_porta).toLatin1());
    m_processo = std::make_unique<TProcessoServico>(m_pasta);
    // Waits up to two minutes for the log line, and stderr is attached so that a failed start says
    // why.
    if (!m_processo->Iniciar() || !m_processo->EsperarLog(QStringLiteral("Iniciado Arvalis"), 120000)) {
        return QStringLiteral("o serviço não iniciou: ") + m_processo->Stderr();
    }
    // "Iniciado Arvalis" is written while the service object is being made; its remote methods answer
    // once it is handed to the remote interface, a moment later (longer on a loaded machine).
    const bool atende = EsperarAte(
        [this] {
            try {
                // Each attempt opens a new connection. Any exception from connecting or calling
                // counts as not ready, and so does a configuration read that comes back empty.
                TConexaoRemotaCliente conexao({QStringLiteral("127.0.0.1"), m_porta, QString()});
                conexao.Conectar();
                return TServerMethodsClient(conexao).GetLerConfiguracao().has_value();
            } catch (const std::exception&) {
                return false;  // not answering yet
            }
        },
        120000);
    // An empty string means success, which is what SetUp checks.
    return atende ? QString()
                  : QStringLiteral("o serviço não atende chamadas remotas: ") + m_processo->Stderr();
}

void TServicoComLeituras::Parar() {
    // Only the process object goes; the folder and the port stay as they were.
    m_processo.reset();
}

QString TServicoComLeituras::Preencher() {
    TConexaoBanco banco(
        QStringLiteral("leituras-relatorio"),
        {m_pasta.Arquivo(QStringLiteral("Termometro.gdb")), QStringLiteral("SYSDBA"), QString()});
    // The block runs through QSqlQuery, so its failure comes back as lastError text. The single
    // inserts below go through Executar, whose failures arrive as exceptions.
    QSqlQuery q(banco.Banco());
    const QString bloco = QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE I INTEGER = 0;\n"
        "BEGIN\n"
        "  WHILE (I < %1) DO\n"
        "  BEGIN\n"
        "    INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE)\n"
        "    VALUES (DATEADD(:I * 10 MINUTE TO TIMESTAMP '2026-01-01 00:00:00'), '1',\n"
        "            3 + MOD(:I, 60) / 10.0, 40 + MOD(:I, 7));\n"
        "    I = I + 1;\n"
        "  END\n"
        "END");
    if (!q.exec(bloco.arg(kLeiturasJaneiro))) {
        return q.lastError().text();
    }
    try {
        const auto leitura = [&](const QDateTime& d, const char* s, const QVariant& t, const QVariant& u) {
            banco.Executar(
                "INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE) "
                "VALUES (:D, :S, :T, :U)",
                {{"D", d}, {"S", QString::fromLatin1(s)}, {"T", t}, {"U", u}});
        };
        // One reading one second before the month and, on the next line, one exactly at the first
        // instant after it; both must stay out of a January period.
        leitura(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "1", 20.0, 50.0);
        leitura(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), "1", 21.0, 51.0);
        // For sensor 2, only the 9.5 reading below lies above its limit of 8.
        leitura(QDateTime(QDate(2026, 1, 10), QTime(8, 0)), "2", 4.5, 60.0);
        // A null humidity, so a missing value reaches the report.
        leitura(QDateTime(QDate(2026, 1, 10), QTime(9, 0)), "2", 5.5, QVariant());
        leitura(QDateTime(QDate(2026, 1, 10), QTime(10, 0)), "2", 9.5, 62.0);
        const auto evento = [&](const QDateTime& d, int tipo, const QString& texto) {
            banco.Executar(
                "INSERT INTO EVENTO (DTGRAVACAO, TERMOMETRO, TPEVENTO, EMAILPARA, DSEVENTO) "
                "VALUES (:D, '1', :T, '', :X)",
                {{"D", d}, {"T", tipo}, {"X", texto}});
        };
        // The text carries characters that are special in XML, along with the CSV separator.
        evento(QDateTime(QDate(2026, 1, 5), QTime(7, 0)), 1,
               QString::fromUtf8("Câmara <A&B>;1 acima do limite"));
        evento(QDateTime(QDate(2026, 1, 6), QTime(7, 30)), 7, QStringLiteral("Alerta \"exibido\""));
        evento(QDateTime(QDate(2026, 1, 20), QTime(12, 0)), 2, QStringLiteral("E-mail enviado"));
    } catch (const std::exception& e) {
        // Any failed insert skips the rest, and what() becomes the start error.
        return QString::fromUtf8(e.what());
    }
    return {};
}

void TSuiteComLeituras::SetUpTestSuite() {
    // The application object must exist before any window, chart or font is used.
    Aplicacao();
    servico = new TServicoComLeituras;
    // Kept rather than asserted; SetUp reports it in every test of the suite.
    erroInicio = servico->Iniciar();
}

void TSuiteComLeituras::TearDownTestSuite() {
    // Deleting the service releases its process object.
    delete servico;
    servico = nullptr;
}

void TSuiteComLeituras::SetUp() {
    // Ends each test at once, with the reason, when the suite's service did not start.
    ASSERT_TRUE(erroInicio.isEmpty()) << erroInicio.toStdString();
}

std::optional<TTabelaRemota> TSuiteComLeituras::BuscarNoServico(const PedidoRelatorio::TParametros& p) {
    // A new loopback connection on each call, to the suite's service port.
    TConexaoRemotaCliente conexao({QStringLiteral("127.0.0.1"), servico->Porta(), QString()});
    conexao.Conectar();
    TServerMethodsClient proxy(conexao);
    return BuscaRelatorio::Buscar(proxy, p);
}

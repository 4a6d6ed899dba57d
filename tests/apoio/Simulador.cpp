/*
 * Runs the device simulator as a child process and talks to it over a blocking TCP control socket,
 * one text line per command and per answer. Iniciar writes the scenario into a private temporary
 * folder and starts the simulator with stderr sent to a log file there. It then reads the control
 * port from the first stdout line and connects. Typed helpers turn "OK <data>" answers into
 * addresses, counts or byte lists. Encerrar, also run by the destructor, asks the simulator to
 * exit and kills it if it has not ended in time.
 */
#include "Simulador.h"

#include <sys/prctl.h>

#include <csignal>

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>

namespace {

// One limit serves the start, the connection and each command's round trip.
constexpr int kLimiteMs = 30000;

}  // namespace

QByteArray TProcessoSimulador::CenarioIguais(int sensores, const QByteArray& campos) {
    QByteArray json = R"({"rede":"auto","sensores":[)";
    for (int n = 1; n <= sensores; ++n) {
        // E.g. 2 sensors with campos "t":1 give
        // {"rede":"auto","sensores":[{"numero":1,"t":1},{"numero":2,"t":1}]}; with 0 sensors the
        // list is empty.
        json += (n > 1 ? "," : "") + QByteArray(R"({"numero":)") + QByteArray::number(n) + ',' + campos + '}';
    }
    return json + "]}";
}

TProcessoSimulador::~TProcessoSimulador() {
    Encerrar();
}

bool TProcessoSimulador::Iniciar(const QByteArray& cenarioJson, const QStringList& argumentos) {
    const QString arquivo = m_pasta.filePath(QStringLiteral("cenario.json"));
    QFile cenario(arquivo);
    // A short write counts as a failure, the same as a file that cannot be opened.
    if (!cenario.open(QIODevice::WriteOnly) || cenario.write(cenarioJson) != cenarioJson.size()) {
        m_erro = QStringLiteral("não foi possível gravar o cenário");
        return false;
    }
    cenario.close();
    // stderr goes to a file: a full pipe would stall the simulator between two commands
    m_processo.setStandardErrorFile(m_pasta.filePath(QStringLiteral("simulador.log")));
    // a test that crashes must not leave its simulator behind
    m_processo.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_processo.start(QStringLiteral(ARVALIS_SIMULADOR_EXE),
                     QStringList{QStringLiteral("--cenario"), arquivo} + argumentos);
    if (!m_processo.waitForStarted(kLimiteMs)) {
        m_erro = m_processo.errorString();
        return false;
    }
    QDeadlineTimer prazo(kLimiteMs);
    // Waits for a complete first line, the process ending or the time limit; a partial line is
    // never parsed.
    while (!m_processo.canReadLine() && m_processo.state() == QProcess::Running && !prazo.hasExpired()) {
        m_processo.waitForReadyRead(100);
    }
    bool ok = false;
    // The first line must be a number alone; any other text, or 0, is taken as a failed start and
    // reported with the log.
    m_porta = quint16(m_processo.readLine().trimmed().toUInt(&ok));
    if (!ok || m_porta == 0) {
        // Gives an exiting simulator a second, so its message reaches the log file before the log
        // is read.
        m_processo.waitForFinished(1000);
        m_erro = QStringLiteral("o simulador não informou a porta de controle: ") + Log();
        return false;
    }
    m_controle.connectToHost(QHostAddress::LocalHost, m_porta);
    if (!m_controle.waitForConnected(kLimiteMs)) {
        m_erro = m_controle.errorString();
        return false;
    }
    return true;
}

QString TProcessoSimulador::Comando(const QString& linha) {
    // Without a live control connection (never started, or lost) nothing is sent and the answer is
    // empty.
    if (m_controle.state() != QAbstractSocket::ConnectedState) {
        return {};
    }
    m_controle.write(linha.toUtf8() + '\n');
    m_controle.waitForBytesWritten(kLimiteMs);
    QDeadlineTimer prazo(kLimiteMs);
    while (!m_controle.canReadLine() && !prazo.hasExpired() &&
           m_controle.state() == QAbstractSocket::ConnectedState) {
        m_controle.waitForReadyRead(100);
    }
    // An answer that does not arrive within the limit, or a connection that closes first, reads as
    // empty text.
    return QString::fromUtf8(m_controle.readLine()).trimmed();
}

bool TProcessoSimulador::Executar(const QString& linha) {
    // An empty answer counts as failure.
    return Comando(linha).startsWith(QLatin1String("OK"));
}

QString TProcessoSimulador::Dados(const QString& linha) {
    const QString resposta = Comando(linha);
    // E.g. "OK 3" gives "3"; a bare "OK", an "ERRO ..." answer or no answer gives empty text.
    return resposta.startsWith(QLatin1String("OK ")) ? resposta.mid(3) : QString();
}

QString TProcessoSimulador::EnderecoSensor(int numero) {
    return Dados(QStringLiteral("ENDERECO SENSOR %1").arg(numero));
}

QString TProcessoSimulador::EnderecoDiscador() {
    return Dados(QStringLiteral("ENDERECO DISCADOR"));
}

QString TProcessoSimulador::EnderecoModulo() {
    return Dados(QStringLiteral("ENDERECO MODULO"));
}

int TProcessoSimulador::PedidosSensor(int numero) {
    // An empty or non-numeric answer reads as 0, the same as no requests.
    return Dados(QStringLiteral("SENSOR %1 PEDIDOS").arg(numero)).toInt();
}

int TProcessoSimulador::ConexoesSensor(int numero) {
    return Dados(QStringLiteral("SENSOR %1 CONEXOES").arg(numero)).toInt();
}

QList<QByteArray> TProcessoSimulador::QuadrosHorario(int numero) {
    return Lista(QStringLiteral("SENSOR %1 HORARIOS").arg(numero));
}

QList<QByteArray> TProcessoSimulador::ComandosDiscador() {
    return Lista(QStringLiteral("DISCADOR COMANDOS"));
}

int TProcessoSimulador::PedidosModulo() {
    return Dados(QStringLiteral("MODULO PEDIDOS")).toInt();
}

QList<QByteArray> TProcessoSimulador::Lista(const QString& linha) {
    QList<QByteArray> itens;
    // Splitting on spaces is exact because the simulator escapes blanks inside items; each item is
    // then turned back into bytes.
    for (const QString& palavra : Dados(linha).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        itens << Desescapar(palavra);
    }
    return itens;
}

// "\xHH" escapes back to bytes (the simulator escapes blanks, backslashes and non-printable bytes).
QByteArray TProcessoSimulador::Desescapar(const QString& texto) {
    const QByteArray ascii = texto.toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        bool ok = false;
        // An escape needs a backslash, an 'x' and two more characters that are hex digits, e.g.
        // "a\x20b" gives 'a', a space byte and 'b'; anything else is copied byte by byte.
        const int valor = (ascii.at(i) == '\\' && i + 3 < ascii.size() && ascii.at(i + 1) == 'x')
                              ? ascii.mid(i + 2, 2).toInt(&ok, 16)
                              : 0;
        if (ok) {
            bytes.append(char(valor));
            // Skips the 'x' and the two hex digits; the loop's ++i passes the last one.
            i += 3;
        } else {
            bytes.append(ascii.at(i));
        }
    }
    return bytes;
}

QString TProcessoSimulador::Log() {
    QFile arquivo(m_pasta.filePath(QStringLiteral("simulador.log")));
    // Reads the whole file each time; a missing file gives empty text.
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

void TProcessoSimulador::Encerrar() {
    if (m_processo.state() == QProcess::NotRunning) {
        return;
    }
    // ENCERRAR goes only over a live connection, and its answer is awaited before disconnecting.
    if (m_controle.state() == QAbstractSocket::ConnectedState) {
        Comando(QStringLiteral("ENCERRAR"));
        m_controle.disconnectFromHost();
    }
    // A simulator still running 5 s after ENCERRAR, or one that had no control connection, is
    // killed.
    if (!m_processo.waitForFinished(5000)) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

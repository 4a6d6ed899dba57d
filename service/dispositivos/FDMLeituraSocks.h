#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "DadosSensor.h"
#include "EstadoModuloRemoto.h"
#include "RegistroSensor.h"
#include "TemposDispositivos.h"
#include "TraceSocks.h"

class TConexaoTcp;
class TSinalParada;

// The device-link module: one per process, owned by the service object. It holds the 32 connections
// (ttyTCPClient1 ... ttyTCPClient30 for the sensors, ttyTCPClient99 the dialer, ttyTCPClient100 the remote
// module), the decoded fields of the last sensor answer, the remote module's input states and the socket
// trace. Used from the worker thread (sensor and module reads), the main thread (dialer timer) and the
// request thread (device tests, clock update); all blocking I/O is bounded by the time-outs.
//
// Locking: m_mutex (the device-link mutex) covers the sensor and module connections and the decoded
// fields; a sensor read holds it through its row update, so a read and its update never interleave with
// another read. The dialer has its own lock so that the dialer timer never waits on a sensor read; the
// module's state has a small lock of its own so that readers never wait on a read.
//
//   TFDMLerSocks socks;
//   socks.SetarNomeArqErroCom(pasta + "LogSocks.txt");
//   socks.DebugSocks(true);
//   socks.LerSensor(n, ip, porta, status, [&] { AtualizarLeitura(socks.RetornaSinalTemp(), ...); });
class TFDMLerSocks {
  public:
    struct TResposta {
        bool Sucesso = false;
        QByteArray Resposta;  // the answer bytes on success, else empty
    };

    explicit TFDMLerSocks(TTemposDispositivos tempos = {});
    ~TFDMLerSocks();
    TFDMLerSocks(const TFDMLerSocks&) = delete;
    TFDMLerSocks& operator=(const TFDMLerSocks&) = delete;

    const TTemposDispositivos& Tempos() const { return m_tempos; }
    // The service's stop token (must outlive the module; null for none): once it is set every connect,
    // read and pause ends at once, and the clock update stops before its next sensor. Set before use.
    void DefinirParada(const TSinalParada* parada);

    // Trace ("LogSocks.txt").
    void DebugSocks(bool ligado) { m_trace.Ligar(ligado); }
    void SetarNomeArqErroCom(const QString& caminho) { m_trace.SetarArquivo(caminho); }
    void SetarRotacaoLogSocks(const TRotacaoLog& rotacao) { m_trace.SetarRotacao(rotacao); }
    long long FalhasLogSocks() const { return m_trace.Falhas(); }
    void GravarLogSocks(const QString& texto) { m_trace.Gravar(texto); }

    // The connection names, in creation order.
    static QStringList NomesConexoes();
    // Whether connection ttyTCPClient<numero> holds a socket (1..30, 99, 100).
    bool ConexaoAberta(int numero) const;
    // Disconnects all 32 connections.
    void FecharConexao();

    static QString LimparIp(const QString& ip);

    // --- sensors ---
    // The read step of sensor "numeroSensor": reads when the address (blanks removed) is not empty, the
    // port is not 0 and the status is not "N"; decodes the answer or sets the "A" (status "S") / "B"
    // markers; calls atualizarLeitura() still holding the device-link mutex; then pauses DelayLeitura.
    bool LerSensor(int numeroSensor, const QString& ip, int porta, const QString& status,
                   const std::function<void()>& atualizarLeitura);
    // Connects when needed, sends "a", reads ten bytes. Sensor numbers outside 1..30 fail at once.
    TResposta LerDadosIndy(int numeroSensor, int timeOutConexao, int timeOutLeitura, const QString& ip);
    void ZerarProtocolo();
    void ReceberDados(const QByteArray& resposta);
    void SetarDadosProtocolo(const QString& sensor, const QString& sinal, const QString& dezenaTemp,
                             const QString& unidadeTemp, const QString& decimoTemp, const QString& dezenaUmid,
                             const QString& unidadeUmid, const QString& decimoUmid);
    QString RetornaSinalTemp() const;
    QString RetornaVlrTemperatura() const;
    QString RetornaVlrUmidade() const;
    bool SemLeitorTemperatura() const;
    bool SemLeitorUmidade() const;

    // --- remote module ---
    // The read step: when the address (trimmed) is not empty and the port is not 0, reads the module on
    // 8206 (the address is used as given) and stores the result; true on a valid answer.
    bool LerModuloRemotoPasso(const QString& ip, int porta);
    TResposta LerModuloRemoto(int numero, int timeOutConexao, int timeOutLeitura, const QString& ip);
    TEstadoModuloRemoto EstadoModuloRemoto() const;
    QString RetornaModuloRemotoS1() const { return EstadoModuloRemoto().RetornaModuloRemotoS1(); }
    QString RetornaModuloRemotoS2() const { return EstadoModuloRemoto().RetornaModuloRemotoS2(); }
    QString RetornaModuloRemotoCorS1() const { return EstadoModuloRemoto().RetornaModuloRemotoCorS1(); }
    QString RetornaModuloRemotoCorS2() const { return EstadoModuloRemoto().RetornaModuloRemotoCorS2(); }
    QString RetornaModuloRemotoRepousoS1() const {
        return EstadoModuloRemoto().RetornaModuloRemotoRepousoS1();
    }
    QString RetornaModuloRemotoRepousoS2() const {
        return EstadoModuloRemoto().RetornaModuloRemotoRepousoS2();
    }
    QString RetornaModuloRemotoStatusS1() const { return EstadoModuloRemoto().RetornaModuloRemotoStatusS1(); }
    QString RetornaModuloRemotoStatusS2() const { return EstadoModuloRemoto().RetornaModuloRemotoStatusS2(); }

    // --- dialer ---
    // One exchange on 8205: connect, send, read five bytes; answered when the first byte is "P". The
    // connection is always closed afterwards.
    TResposta LerDadosDiscador(int timeOutConexao, int timeOutLeitura, const QByteArray& pedido,
                               const QString& ip);
    void DesconectarDiscador();
    // letter + "1110", success on "P2220".
    bool AcionarDiscador(QChar letra, const QString& ip);
    // letter + "3330", success on "P4440".
    bool VerificarDiscador(QChar letra, const QString& ip);

    // --- clock ---
    static QByteArray MontarQuadroHorario(const QTime& hora);
    // Sends the frame of "agora" to every row in order (address with blanks removed; a row without an
    // address is skipped), pausing after each sensor. Uses its own sockets, not the reading connections.
    // The stop token ends it between sensors and inside a connect or a pause.
    void AtualizarHorarioSensores(const QList<TRegistroSensor>& sensores, const QTime& agora);
    // One sensor: connect within timeOutConexao, send the frame, close. True when the frame was sent.
    bool AtualizarHorario(int numeroSensor, int timeOutConexao, const QByteArray& quadro, const QString& ip,
                          int timeOutLeitura);

  private:
    static constexpr int kQuantidadeSensores = 30;
    static constexpr int kIndiceDiscador = 30;
    static constexpr int kIndiceModulo = 31;

    bool LerSensorBloqueado(int numeroSensor, const QString& ip, int porta, const QString& status,
                            const std::function<void()>& atualizarLeitura);
    TConexaoTcp* Conexao(int numero) const;
    // Whether the connection is open to this very address; one left open to another address is closed.
    static bool AbertaPara(TConexaoTcp& conexao, const QString& ip);
    void Pausar(int ms) const;

    bool Parando() const;

    const TTemposDispositivos m_tempos;
    const TSinalParada* m_parada = nullptr;
    TTraceSocks m_trace;

    mutable std::recursive_mutex m_mutex;
    std::array<std::unique_ptr<TConexaoTcp>, 32>
        m_conexoes;        // 0..29, 31 guarded by m_mutex; 30 by m_mutexDiscador
    TDadosSensor m_dados;  // guarded by m_mutex

    mutable std::mutex m_mutexDiscador;

    mutable std::mutex m_mutexEstadoModulo;
    TEstadoModuloRemoto m_estadoModulo;  // guarded by m_mutexEstadoModulo
};

#pragma once

#include <chrono>

#include <QByteArray>
#include <QString>

class TSinalParada;

// One client TCP connection with bounded waits: connect, send and read each take a limit in milliseconds
// and give up with an error text when it passes (poll() on a non-blocking socket). Closes its socket when
// destroyed. Needs no event loop; used by one thread at a time (its owner's lock decides which).
//
//   TConexaoTcp conexao;
//   QString erro;
//   if (conexao.Conectar("192.168.0.10", 8204, 200, &erro) && conexao.Enviar("a", 1000, &erro)) ...
class TConexaoTcp {
  public:
    // Error texts of the waits that ran out or found the connection closed.
    static const QString kErroTempoLeitura;    // "Read timed out."
    static const QString kErroFechadaPeloPar;  // "Connection Closed Gracefully."
    static const QString kErroTempoConexao;    // "Connect timed out."
    static const QString kErroParada;          // "Service stopping."

    TConexaoTcp() = default;
    ~TConexaoTcp();
    TConexaoTcp(const TConexaoTcp&) = delete;
    TConexaoTcp& operator=(const TConexaoTcp&) = delete;

    // "parada" (may be null) must outlive the connection.
    void DefinirParada(const TSinalParada* parada) { m_parada = parada; }

    // Closes any open socket first. The address must be numeric (EnderecoIp::Interpretar).
    bool Conectar(const QString& endereco, quint16 porta, int limiteMs, QString* erro);
    // True while the socket exists and the peer has not closed or reset it (checked without waiting);
    // a connection found dead is closed here.
    bool Aberta();
    // Whether a socket is held at all, without looking at the peer.
    bool TemSocket() const { return m_fd >= 0; }
    // The address text and port of the last successful Conectar (kept until the next one).
    QString Endereco() const { return m_endereco; }
    quint16 Porta() const { return m_porta; }
    // Drops whatever input has already arrived; closes the socket when the peer has closed its side.
    void DescartarEntrada();
    bool Enviar(const QByteArray& dados, int limiteMs, QString* erro);
    // Reads exactly "quantidade" bytes within the limit (one deadline for the whole read). On failure
    // "dados" holds what did arrive.
    bool LerExato(qsizetype quantidade, int limiteMs, QByteArray* dados, QString* erro);
    void Desconectar();

  private:
    // Waits for "eventos" until the deadline or the stop: 1 ready, 0 time-out, -1 error (errno set),
    // -2 stop.
    int Aguardar(short eventos, std::chrono::steady_clock::time_point prazo) const;
    void DefinirErroEspera(QString* erro, int pronto, const QString& textoTempo) const;

    const TSinalParada* m_parada = nullptr;
    int m_fd = -1;
    QString m_endereco;
    quint16 m_porta = 0;
};

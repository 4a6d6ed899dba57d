#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>

#include "ConfiguracaoRemota.h"
#include "LeitorLinhas.h"

class QSslSocket;
class QTimer;
class TConfigIni;
class TDespachanteMetodos;
class TLogResumido;
class TSessaoRemota;
class TTentativasChave;
class TVinculoServico;

// What every connection shares: the service link, the log (with the summary of the lines a peer can
// repeat at will), the pause after wrong keys, the TLS identity and the settings.
struct TContextoConexao {
    TVinculoServico* vinculo = nullptr;
    TConfigIni* log = nullptr;
    TLogResumido* resumo = nullptr;
    TTentativasChave* tentativas = nullptr;
    QSslConfiguration ssl;
    QByteArray impressao;  // SHA-256 of the certificate's DER
    TConfiguracaoRemota configuracao;
};

// One client connection, served on its own thread: owns the TLS socket (made there from the accepted
// descriptor), cuts lines, feeds the session and writes its answers; closes on refusal, framing errors,
// idleness or when asked. Until it is authenticated it has the short limit for its TLS handshake and
// proof, and Despejar (the listener making room) closes it; emits Autenticada once it is, and Terminada
// once, when the socket is gone. Lives on its thread from Iniciar on; the context's objects must outlive
// it.
class TConexaoRemota : public QObject {
    Q_OBJECT
  public:
    TConexaoRemota(qintptr descritor, const TContextoConexao& contexto);
    ~TConexaoRemota() override;

  public slots:
    void Iniciar();
    void Encerrar();
    // Closes the connection unless it has been authenticated meanwhile.
    void Despejar();

  signals:
    void Autenticada();
    void Terminada();

  private:
    void AoCriptografar();
    void AoLer();
    void AoOcioso();
    void Enviar(const QByteArray& dados, bool fechar);
    void Fechar();
    void Terminar();
    void Log(const QString& linha) noexcept;
    // A line the peer can repeat by reconnecting: summarised per address and kind.
    void LogRepetivel(const QString& tipo, const QString& linha, const QString& resumo) noexcept;
    void AvisarAutenticacao();

    qintptr m_descritor;
    const TContextoConexao& m_contexto;
    QString m_endereco;
    QSslSocket* m_socket = nullptr;  // child, made in Iniciar
    QTimer* m_ocioso = nullptr;      // child
    TLeitorLinhas m_leitor;
    std::unique_ptr<TDespachanteMetodos> m_despachante;
    std::unique_ptr<TSessaoRemota> m_sessao;
    bool m_autenticada = false;  // Autenticada was emitted
    bool m_terminada = false;
};

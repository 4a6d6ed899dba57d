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
class TSessaoRemota;
class TVinculoServico;

// What every connection shares: the service link, the log, the TLS identity and the settings.
struct TContextoConexao {
    TVinculoServico* vinculo = nullptr;
    TConfigIni* log = nullptr;
    QSslConfiguration ssl;
    QByteArray impressao;  // SHA-256 of the certificate's DER
    TConfiguracaoRemota configuracao;
};

// One client connection, served on its own thread: owns the TLS socket (made there from the accepted
// descriptor), cuts lines, feeds the session and writes its answers; closes on refusal, framing errors,
// idleness or when asked. Emits Terminada once, when the socket is gone. Lives on its thread from
// Iniciar on; the context's objects must outlive it.
class TConexaoRemota : public QObject {
    Q_OBJECT
  public:
    TConexaoRemota(qintptr descritor, const TContextoConexao& contexto);
    ~TConexaoRemota() override;

  public slots:
    void Iniciar();
    void Encerrar();

  signals:
    void Terminada();

  private:
    void AoCriptografar();
    void AoLer();
    void AoOcioso();
    void Enviar(const QByteArray& dados, bool fechar);
    void Fechar();
    void Terminar();
    void Log(const QString& linha) noexcept;

    qintptr m_descritor;
    const TContextoConexao& m_contexto;
    QString m_endereco;
    QSslSocket* m_socket = nullptr;  // child, made in Iniciar
    QTimer* m_ocioso = nullptr;      // child
    TLeitorLinhas m_leitor;
    std::unique_ptr<TDespachanteMetodos> m_despachante;
    std::unique_ptr<TSessaoRemota> m_sessao;
    bool m_primeiraChamada = true;
    bool m_terminada = false;
};

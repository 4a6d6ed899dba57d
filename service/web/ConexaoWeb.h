#pragma once

#include <atomic>
#include <deque>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "LimitesWeb.h"
#include "RequisicaoWeb.h"

// The state of one client connection of the web server: answers its requests one after the other
// in arrival order (a request waits while the page lock is set, at most the page wait limit, without
// holding up other connections), and closes the connection when no request is completed and nothing
// is sent for the idle time, when a request grows beyond the size limit, or after the last request a
// connection may make. A child of its socket; main thread.
class TConexaoWeb : public QObject {
    Q_OBJECT
  public:
    // Writes the answer of a request. Returns the device still being streamed to the client (its
    // destruction ends the answer), or nullptr when the answer was written whole.
    using Atendente = std::function<QObject*(TRequisicaoWeb& requisicao, bool paginaBloqueada)>;

    // "socket", "bloqueio" and "atender" must outlive the connection object.
    TConexaoWeb(QTcpSocket* socket, const TLimitesWeb& limites, const std::atomic<bool>& bloqueio,
                Atendente atender);
    TConexaoWeb(const TConexaoWeb&) = delete;
    TConexaoWeb& operator=(const TConexaoWeb&) = delete;

    static TConexaoWeb* De(QTcpSocket* socket);

    // Takes a parsed request. Requests beyond the per-connection limit are dropped.
    void Receber(TRequisicaoWeb requisicao);
    int Pendentes() const { return static_cast<int>(m_fila.size()); }
    // True once the answer being written is the connection's last.
    bool UltimaResposta() const { return m_fechar; }

  signals:
    // The connection has sent its first whole request.
    void PrimeiraRequisicao();

  private:
    void AoLer();
    void AoAtividade();
    void AoOcioso();
    void Processar();
    void Concluir();

    QTcpSocket* m_socket;
    TLimitesWeb m_limites;
    const std::atomic<bool>& m_bloqueio;
    Atendente m_atender;
    std::deque<TRequisicaoWeb> m_fila;
    QTimer m_ocioso;
    QTimer m_espera;
    QElapsedTimer m_ultimaAtividade;
    qint64 m_bytesSemRequisicao = 0;
    int m_requisicoes = 0;
    bool m_emAndamento = false;  // an answer is still being streamed
    bool m_fechar = false;
};

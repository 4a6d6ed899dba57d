#pragma once

#include <mutex>

#include <QSet>
#include <QtGlobal>

// The reading switch LeituraAtiva as the remote interface drives it (SetCtrlLeitura). A client switches
// reading off while its configuration dialog is open; if that client dies or its network drops, reading
// must not stay off for good. So the connections that switched reading off are remembered, and when the
// last of them ends reading comes back on. Switching reading on ("1") from any connection clears them.
// One per process (DoProcesso), used from every connection thread.
//
//   TControleLeituraRemoto::DoProcesso().Desligar(idConexao);
//   ...
//   if (TControleLeituraRemoto::DoProcesso().ConexaoEncerrada(idConexao)) { log the switch-back }
class TControleLeituraRemoto {
  public:
    TControleLeituraRemoto() = default;
    TControleLeituraRemoto(const TControleLeituraRemoto&) = delete;
    TControleLeituraRemoto& operator=(const TControleLeituraRemoto&) = delete;

    static TControleLeituraRemoto& DoProcesso();
    // A fresh identifier for a connection's method object.
    static quint64 NovaConexao();

    void Ligar();
    void Desligar(quint64 conexao);
    // The connection is gone. True when it was the last one holding reading off and reading was off, in
    // which case reading is now on again; false otherwise (nothing changes then). "religar" false only
    // forgets the connection (the service object is gone: nothing is switched on).
    bool ConexaoEncerrada(quint64 conexao, bool religar = true);

  private:
    std::mutex m_mutex;
    QSet<quint64> m_conexoes;  // guarded by m_mutex: connections that switched reading off
};

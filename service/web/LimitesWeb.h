#pragma once

#include <chrono>

#include <QtGlobal>

// The limits the web server puts on its clients. The defaults are the service's; tests shorten the
// times. Plain value.
struct TLimitesWeb {
    std::chrono::milliseconds esperaPagina{3000};     // longest wait for the page lock per request
    std::chrono::milliseconds ocioso{10000};          // idle keep-alive connection
    std::chrono::milliseconds transferencia{300000};  // no progress while an answer is being sent
    int requisicoesPorConexao = 100;                  // the last one is answered with "Connection: close"
    qint64 bytesRequisicao = 64 * 1024;               // request line and headers of one request
    int conexoes = 256;                               // open connections in all
    int conexoesPorEndereco = 16;                     // open connections of one client address
    int backlog = 5;                                  // listen backlog
    std::chrono::milliseconds resumoLog{60000};       // a repeated log line of one client: once per window
};

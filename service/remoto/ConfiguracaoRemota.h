#pragma once

#include <chrono>

#include <QHostAddress>
#include <QString>

#include "ProtocoloRemoto.h"
#include "UntServerMethods.h"

class TConfigIni;

// The settings of the remote interface's listener. The defaults are the service's; LerArquivoIni takes
// CHAVEACESSO, PORTAREMOTA and REMOTOCONEXOESPORENDERECO from section INICIALIZAR of
// ArvalisServico.ini. Plain value.
struct TConfiguracaoRemota {
    QString chaveAcesso;  // empty: only loopback clients are served
    quint16 porta = 35000;
    QHostAddress endereco = QHostAddress(QHostAddress::Any);
    // A connection that has not finished its TLS handshake and, with a key, its proof within this time
    // is closed ...
    std::chrono::milliseconds limiteAutenticacao{10000};
    // ... one that has not completed a call within this time too ...
    std::chrono::milliseconds limiteOciosoInicial{30000};
    // ... and one that has been silent this long after its first call too.
    std::chrono::milliseconds limiteOcioso{30LL * 60 * 1000};
    int maximoConexoes = 256;
    // Places that only authenticated connections can take, and how many connections one address may
    // hold before it is authenticated. At either limit the oldest unauthenticated connection (of that
    // address first) gives its place to the newcomer.
    int reservadasAutenticadas = 64;
    int conexoesPorEndereco = 8;
    // After a wrong key the address's next proof waits this long (doubling up to a minute).
    std::chrono::milliseconds atrasoChaveErrada{1000};
    // A log line a peer repeats (connections, refusals) is written once per window, then summarised.
    std::chrono::milliseconds resumoLog{60000};
    // The longest result line the service sends (the frame limit); only tests change it.
    qsizetype tamanhoMaximoResultado = ProtocoloRemoto::kTamanhoMaximoLinha;
    TTemposMetodos tempos;
    QString versao;  // the service version in the greeting; the program's own when empty

    // Reads "<pastaPrograma>ArvalisServico.ini". A port that is not a number from 1 to 65535 is logged
    // and the default kept; a key file that others may read is logged as a warning. The key is never logged.
    static TConfiguracaoRemota LerArquivoIni(const QString& pastaPrograma, TConfigIni& log);
};

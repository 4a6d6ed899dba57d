#pragma once

#include <chrono>

#include <QHostAddress>
#include <QString>

#include "ProtocoloRemoto.h"
#include "UntServerMethods.h"

class TConfigIni;

// The settings of the remote interface's listener. The defaults are the service's; LerArquivoIni takes
// CHAVEACESSO and PORTAREMOTA from section INICIALIZAR of ArvalisServico.ini. Plain value.
struct TConfiguracaoRemota {
    QString chaveAcesso;  // empty: only loopback clients are served
    quint16 porta = 35000;
    QHostAddress endereco = QHostAddress(QHostAddress::Any);
    // A connection that has not completed a call within this time is closed ...
    std::chrono::milliseconds limiteOciosoInicial{30000};
    // ... and one that has been silent this long after its first call too.
    std::chrono::milliseconds limiteOcioso{30LL * 60 * 1000};
    int maximoConexoes = 256;
    // The longest result line the service sends (the frame limit); only tests change it.
    qsizetype tamanhoMaximoResultado = ProtocoloRemoto::kTamanhoMaximoLinha;
    TTemposMetodos tempos;
    QString versao;  // the service version in the greeting; the program's own when empty

    // Reads "<pastaPrograma>ArvalisServico.ini". A port that is not a number from 1 to 65535 is logged
    // and the default kept; a key file that others may read is logged as a warning. The key is never logged.
    static TConfiguracaoRemota LerArquivoIni(const QString& pastaPrograma, TConfigIni& log);
};

/*
 * Simulated dialer that takes input in fixed five-byte commands and records each one. Every
 * command is answered by the fixed answer when one is set, otherwise by the protocol answer for
 * the two known commands.
 */
#include "DiscadorSimulado.h"

TDiscadorSimulado::TDiscadorSimulado(const QHostAddress& endereco, quint16 porta, QObject* parent)
    : TDispositivoSimulado(QStringLiteral("discador"), endereco, porta, parent) {}

void TDiscadorSimulado::ZerarRegistros() {
    TDispositivoSimulado::ZerarRegistros();
    m_comandos.clear();
}

QByteArray TDiscadorSimulado::Processar(QByteArray& entrada) {
    QByteArray resposta;
    // The buffer is passed by reference, so an incomplete tail under five bytes stays in it for
    // the next call.
    while (entrada.size() >= kTamanhoComando) {
        const QByteArray comando = entrada.left(kTamanhoComando);
        entrada.remove(0, kTamanhoComando);
        m_comandos.append(comando);
        if (!m_resposta.isEmpty()) {
            resposta += m_resposta;
        } else if (comando.mid(1) == "1110") {
            resposta += "P2220";
        } else if (comando.mid(1) == "3330") {
            resposta += "P4440";
        }
    }
    return resposta;
}

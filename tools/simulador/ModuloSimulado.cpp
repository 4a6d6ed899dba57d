/*
 * Implements the alarm module's protocol: each "Sx" is counted and answered with the configured
 * input text, and ZerarRegistros also clears that count.
 */
#include "ModuloSimulado.h"

#include "LogSimulador.h"
#include "TextoBytes.h"

TModuloSimulado::TModuloSimulado(const QHostAddress& endereco, quint16 porta, QObject* parent)
    : TDispositivoSimulado(QStringLiteral("modulo"), endereco, porta, parent) {}

void TModuloSimulado::ZerarRegistros() {
    TDispositivoSimulado::ZerarRegistros();
    m_pedidos = 0;
}

// Scans from the front. With "zSxS", it logs and drops "z", answers "Sx" once, and leaves the lone
// "S" for the next read. An "S" followed by anything but "x" is dropped byte by byte.
QByteArray TModuloSimulado::Processar(QByteArray& entrada) {
    QByteArray resposta;
    while (!entrada.isEmpty()) {
        if (entrada.startsWith("Sx")) {
            entrada.remove(0, 2);
            ++m_pedidos;
            resposta += m_entradas;
        } else if (entrada == "S") {
            break;  // the "x" is still on its way
        } else {
            LogSimulador::Registrar(Nome() + QStringLiteral(": byte ignorado ") +
                                    TextoBytes::Escapar(entrada.left(1)));
            entrada.remove(0, 1);
        }
    }
    return resposta;
}

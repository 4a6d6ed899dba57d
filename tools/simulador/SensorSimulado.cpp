/*
 * Handles sensor requests on top of the shared device. Processar answers "a" with a reading
 * computed at the simulated time, stores clock frames and drops other bytes, while the setters and
 * ZerarRegistros adjust the values and clear the records.
 */
#include "SensorSimulado.h"

#include "LogSimulador.h"
#include "RespostaSensor.h"
#include "TextoBytes.h"

TSensorSimulado::TSensorSimulado(int numero, const QHostAddress& endereco, quint16 porta,
                                 std::function<double()> segundos, QObject* parent)
    : TDispositivoSimulado(QStringLiteral("sensor %1").arg(numero), endereco, porta, parent),
      m_numero(numero),
      m_segundos(std::move(segundos)) {}

void TSensorSimulado::DefinirValores(const TValorSimulado& temperatura, const TValorSimulado& umidade) {
    m_temperatura = temperatura;
    m_umidade = umidade;
}

void TSensorSimulado::ZerarRegistros() {
    TDispositivoSimulado::ZerarRegistros();
    m_pedidos = 0;
    m_quadros.clear();
}

QByteArray TSensorSimulado::Processar(QByteArray& entrada) {
    QByteArray resposta;
    while (!entrada.isEmpty()) {
        const char c = entrada.at(0);
        if (c == 'a') {
            entrada.remove(0, 1);
            ++m_pedidos;
            // The time is read per request, so two "a" in one read can get different values under
            // a running clock.
            const double t = m_segundos();
            // A non-empty m_resposta is sent as it is, so the byte-bending behaviours do not touch
            // it; silence or delay in Enviar still apply.
            resposta += m_resposta.isEmpty()
                            ? MontarRespostaSensor(m_temperatura.Em(t), m_umidade.Em(t), Comportamento())
                            : m_resposta;
        } else if (c == 'X') {
            // With "aXab" buffered, one reading is answered and "Xab" waits, since a frame needs
            // all six bytes.
            if (entrada.size() < kTamanhoQuadro) {
                break;  // the rest of the frame is still on its way
            }
            const QByteArray quadro = entrada.left(kTamanhoQuadro);
            entrada.remove(0, kTamanhoQuadro);
            m_quadros.append(quadro);
            LogSimulador::Registrar(Nome() + QStringLiteral(": quadro de horário ") +
                                    TextoBytes::Escapar(quadro));
        } else {
            entrada.remove(0, 1);
            LogSimulador::Registrar(Nome() + QStringLiteral(": byte ignorado ") +
                                    TextoBytes::Escapar(QByteArray(1, c)));
        }
    }
    return resposta;
}

/*
 * Runs one device test on request. Executar picks the kind from the request's first letter, runs
 * the matching test and maps its true or false result to the service's ok or failure status. Each
 * test first stops the dialer through the injected actions. The sensor and module tests close any
 * open connection before and after the test, and the dialer test disconnects the dialer
 * afterwards; in each case a scope guard does the closing, so it also runs when the read or the
 * port parse throws.
 */
#include "TesteDispositivo.h"

#include <stdexcept>

#include <QScopeGuard>

#include "FDMLeituraSocks.h"
#include "UntConst.h"

namespace {

// The position of the reading cycle after a test: the sensor test reads as sensor 1, the dialer test
// stands past the last sensor, so the cycle starts again from sensor 1.
constexpr int kRodizioAposSensor = 1;
constexpr int kRodizioAposDiscador = 31;

}  // namespace

TTesteDispositivo::TTesteDispositivo(TFDMLerSocks& socks, TAcoes acoes)
    : m_socks(socks), m_acoes(std::move(acoes)) {}

TTesteDispositivo::TTipo TTesteDispositivo::Tipo(const QString& tipo) {
    const QChar letra = tipo.isEmpty() ? QChar() : tipo[0];
    if (letra == QLatin1Char('a')) {
        return TTipo::Sensor;
    }
    if (letra == QLatin1Char('P')) {
        return TTipo::Discador;
    }
    if (letra == QLatin1Char('R')) {
        return TTipo::ModuloRemoto;
    }
    return TTipo::Nenhum;
}

int TTesteDispositivo::Porta(const QString& porta) {
    bool numero = false;
    // trimmed() lets " 8204 " pass, while "8204x", an empty text and a value out of int range all
    // make toInt report failure and so throw.
    const int valor = porta.trimmed().toInt(&numero);
    if (!numero) {
        throw std::runtime_error(("'" + porta + "' is not a valid integer value").toStdString());
    }
    return valor;
}

int TTesteDispositivo::Executar(const QString& tipo, const QString& ip, const QString& porta) {
    bool sucesso = false;
    switch (Tipo(tipo)) {
        case TTipo::Sensor:
            sucesso = TestarSensor(ip, porta);
            break;
        case TTipo::Discador:
            sucesso = TestarDiscador(ip, porta);
            break;
        case TTipo::ModuloRemoto:
            sucesso = TestarModulo(ip);
            break;
        case TTipo::Nenhum:
            break;
    }
    return sucesso ? UntConst::kStatusOk : UntConst::kStatusFalha;
}

bool TTesteDispositivo::TestarSensor(const QString& ip, const QString& porta) {
    // The cycle is repositioned and the dialer stopped before anything else; Porta runs only as an
    // argument of lerSensor, after the guard exists, so a bad port still leaves the connection
    // closed.
    m_acoes.posicionarRodizio(kRodizioAposSensor);
    m_acoes.pararDiscador();
    m_socks.FecharConexao();
    const auto fechar = qScopeGuard([this] { m_socks.FecharConexao(); });
    return m_acoes.lerSensor(1, TFDMLerSocks::LimparIp(ip), Porta(porta), QStringLiteral("S"));
}

bool TTesteDispositivo::TestarDiscador(const QString& ip, const QString& porta) {
    m_acoes.posicionarRodizio(kRodizioAposDiscador);
    m_acoes.pararDiscador();
    Porta(porta);  // the dialer listens on its own port, but a bad entry still fails the test
    const auto desconectar = qScopeGuard([this] { m_socks.DesconectarDiscador(); });
    return m_socks.VerificarDiscador(QLatin1Char('P'), TFDMLerSocks::LimparIp(ip));
}

bool TTesteDispositivo::TestarModulo(const QString& ip) {
    m_acoes.pararDiscador();
    m_socks.FecharConexao();
    const auto fechar = qScopeGuard([this] { m_socks.FecharConexao(); });
    // The module is always read on kPortaModuloRemoto, and the port the client sent plays no part
    // in this test.
    return m_socks.LerModuloRemotoPasso(TFDMLerSocks::LimparIp(ip), UntConst::kPortaModuloRemoto);
}

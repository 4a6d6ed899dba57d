#pragma once

#include <functional>

#include <QString>

class TFDMLerSocks;

// The device test a client asks for (request 1028): kind "a" reads a sensor at the given address and
// port into row 1 of the readings, "P" polls the dialer, "R" reads the remote module on its own port;
// any other kind fails without touching a device. Every test stops the dialer timer first (it stays off
// until the next configuration load) and leaves the device connections closed, also after an error. A
// port that is not a whole number raises "'<porta>' is not a valid integer value". Runs on the request
// thread; the device links and the actions must outlive it.
//
//   TTesteDispositivo teste(socks, {posicionar, pararDiscador, lerSensor});
//   const int status = teste.Executar("a", "10.0.0.7", "8204");   // 200 or 401
class TTesteDispositivo {
  public:
    enum class TTipo { Sensor, Discador, ModuloRemoto, Nenhum };

    // What the test needs from the rest of the service.
    struct TAcoes {
        std::function<void(int sensor)> posicionarRodizio;  // where the reading cycle goes on from
        std::function<void()> pararDiscador;                // the dialer timer off
        // Reads sensor "sensor" into its row of the readings; true when the sensor answered.
        std::function<bool(int sensor, const QString& ip, int porta, const QString& status)> lerSensor;
    };

    TTesteDispositivo(TFDMLerSocks& socks, TAcoes acoes);
    TTesteDispositivo(const TTesteDispositivo&) = delete;
    TTesteDispositivo& operator=(const TTesteDispositivo&) = delete;

    // 200 when the device gave the expected answer, 401 otherwise; raises on a bad port.
    int Executar(const QString& tipo, const QString& ip, const QString& porta);

    // The kind by the first letter of "tipo" (case matters).
    static TTipo Tipo(const QString& tipo);
    // The port as a whole number (blanks around it allowed).
    static int Porta(const QString& porta);

  private:
    bool TestarSensor(const QString& ip, const QString& porta);
    bool TestarDiscador(const QString& ip, const QString& porta);
    bool TestarModulo(const QString& ip);

    TFDMLerSocks& m_socks;
    TAcoes m_acoes;
};

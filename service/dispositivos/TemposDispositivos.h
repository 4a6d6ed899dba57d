#pragma once

// The waits of the device links, in milliseconds. The defaults are the service's values; tests shorten
// them.
struct TTemposDispositivos {
    int TimeOutConexao = 200;           // connect to a sensor, the module or the dialer
    int TimeOutLeitura = 1000;          // a device's whole answer
    int DelayLeitura = 200;             // pause after each sensor read step
    int TimeOutConexaoHorario = 10000;  // connect to a sensor for the clock update
    int PausaHorario = 500;             // pause after each sensor of the clock update
};

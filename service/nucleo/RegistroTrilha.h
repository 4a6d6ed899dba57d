#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Who asked for a change: the user and host a client declared for its connection (recorded as given,
// never checked), and where the call came from as the service saw it (the peer's address and whether
// it proved the access key). The service's own acts name the service's user and machine.
struct TAutoria {
    QString usuario{};
    QString host{};
    QString origem{};
};

// What a row of the audit trail (TRILHAAUDITORIA) is about.
namespace TipoTrilha {
inline constexpr const char* kConfiguracao = "CONFIGURACAO";      // a key of CONFIGSISTEMA
inline constexpr const char* kSensor = "SENSOR";                  // a row of SENSOR
inline constexpr const char* kEmail = "EMAIL";                    // a row of LISTAEMAIL
inline constexpr const char* kSms = "SMS";                        // a row of LISTASMS
inline constexpr const char* kReconhecimento = "RECONHECIMENTO";  // an alarm acknowledged
inline constexpr const char* kServico = "SERVICO";                // start, stop, configuration reload
inline constexpr const char* kLeitura = "LEITURA";                // reading switched off or on
inline constexpr const char* kEvento = "EVENTO";                  // pop-up events a client recorded
inline constexpr const char* kHorario = "HORARIO";                // the sensors' clocks set
inline constexpr const char* kLeituras = "LEITURAS";              // a recorded batch of readings
// OBJETO of a LEITURAS row: one recording moment, or every reading recorded before the trail began.
inline constexpr const char* kLote = "LOTE";
inline constexpr const char* kAnteriores = "ANTERIORES";
}  // namespace TipoTrilha

// One row of the trail. The writer fills the number, the moment (unless given), and both hashes.
struct TRegistroTrilha {
    qint64 id = 0;
    QDateTime momento{};
    QString usuario{};
    QString host{};
    QString origem{};
    QString tipo{};
    QString objeto{};
    QString anterior{};
    QString novo{};
    QString hashAnterior{};
    QString hash{};
};

// One place where the trail's chain or the readings do not match what was recorded.
struct TProblemaTrilha {
    qint64 elo = 0;  // the trail row concerned; 0 when none (readings that no row covers)
    QDateTime momento;
    QString motivo;
};

// The state of the chain: whole, or broken at its first problem (in order of the trail's rows, then of
// the readings' moments), with what was checked.
struct TEstadoTrilha {
    bool integra = true;
    QList<TProblemaTrilha> problemas;  // the first is the first broken link; at most a few dozen
    qint64 registros = 0;              // trail rows checked
    qint64 lotes = 0;                  // batches of readings checked
    qint64 leituras = 0;               // readings checked
    qint64 ultimoElo = 0;              // the newest row's number and hash: noted elsewhere, they show
    QString hashFinal;                 // later whether rows were cut off the end of the trail
};

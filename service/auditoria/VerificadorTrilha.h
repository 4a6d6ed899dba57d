#pragma once

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QList>

#include "CadeiaHash.h"
#include "RegistroTrilha.h"

// Checks the audit trail and the readings against it, without I/O: first every row of the trail in
// the order of its numbers (each must follow the one before, carry the hash of the one before and
// hash to what it says), then the readings moment by moment (each recording moment must match its
// batch row, readings recorded before the trail began must match the first row's seal, and no reading
// may lie outside both). For a period only the batches and readings of the period are checked (and the
// seal when the period reaches back to it); the chain is always checked whole. One thread.
//
//   TVerificadorTrilha v({de, ate});
//   for (each row by ID) v.Registro(row);
//   LeiturasPorMomento::Percorrer(banco, v.InicioLeituras(), v.FimLeituras(), [&](auto& m) { v.Momento(m);
//   ...}); TEstadoTrilha estado = v.Concluir();
class TVerificadorTrilha {
  public:
    struct TPeriodo {
        std::optional<QDateTime> de;
        std::optional<QDateTime> ate;
    };
    static constexpr int kMaximoProblemas = 50;

    explicit TVerificadorTrilha(TPeriodo periodo = {});

    void Registro(const TRegistroTrilha& registro);
    // Where the readings to feed begin and end (absent: no bound); known once every row was fed.
    std::optional<QDateTime> InicioLeituras() const;
    std::optional<QDateTime> FimLeituras() const;
    // The rows of one recording moment, moments in increasing order.
    void Momento(const QList<CadeiaHash::TLeitura>& leituras);
    TEstadoTrilha Concluir();

  private:
    struct TElo {
        qint64 id = 0;
        QDateTime momento;
        qint64 quantidade = 0;
        QString digesto;  // empty when several rows share the moment: only the count is compared
        bool visto = false;
        bool noPeriodo = true;  // checked; a batch outside the period only keeps its readings off the seal
    };
    bool NoPeriodo(const QDateTime& momento) const;
    bool VerificaSelo() const;
    void Problema(QList<TProblemaTrilha>& lista, qint64 elo, const QDateTime& momento, const QString& motivo);
    void Lote(const TRegistroTrilha& registro);

    TPeriodo m_periodo;
    TEstadoTrilha m_estado;
    qint64 m_ultimoId = 0;
    QString m_ultimoHash = QLatin1String(CadeiaHash::kHashInicial);
    std::optional<TElo> m_selo;
    CadeiaHash::TDigestoLeituras m_digestoSelo;
    QHash<QString, TElo> m_elos;  // batch rows by their moment
    QList<TProblemaTrilha> m_problemasCadeia;
    QList<TProblemaTrilha> m_problemasLeituras;
};

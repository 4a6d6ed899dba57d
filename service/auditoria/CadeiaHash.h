#pragma once

#include <optional>

#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QString>

#include "RegistroTrilha.h"

// The audit trail's hash chain: what exactly a row's SHA-256 covers (the previous row's hash and every
// field of the row, each length-prefixed so that no two rows read alike), and the digest of a set of
// readings that a batch row records. Pure functions; any thread.
//
//   r.hashAnterior = anterior.hash;           // CadeiaHash::kHashInicial for the first row
//   r.hash = CadeiaHash::Calcular(r);
namespace CadeiaHash {

// The "previous hash" of the first row.
inline constexpr const char* kHashInicial =
    "0000000000000000000000000000000000000000000000000000000000000000";

// A moment as the chain and the readings digest write it: "yyyy-MM-dd HH:mm:ss.zzz".
QString Momento(const QDateTime& momento);
// The bytes a row's hash covers: its previous hash, then id, moment, user, host, origin, kind, object,
// old and new value.
QByteArray Conteudo(const TRegistroTrilha& registro);
// SHA-256 of Conteudo, 64 lower-case hexadecimal digits.
QString Calcular(const TRegistroTrilha& registro);

// One reading row as the table holds it.
struct TLeitura {
    QDateTime momento;
    QString termometro;
    double temperatura = 0;
    double umidade = 0;
};

// The digest of readings fed moment by moment (in the order of their moments); the rows of one
// moment are put in a fixed order (sensor, temperature, humidity) before they count, so the order the
// database gives them in does not matter.
class TDigestoLeituras {
  public:
    TDigestoLeituras() : m_hash(QCryptographicHash::Sha256) {}
    // The rows of one recording moment.
    void AdicionarMomento(QList<TLeitura> leituras);
    qint64 Quantidade() const { return m_quantidade; }
    QString Hex() const;

  private:
    QCryptographicHash m_hash;
    qint64 m_quantidade = 0;
};

// The new value of a batch row: "<n> leituras; sha256 <hex>".
QString TextoLote(qint64 quantidade, const QString& digesto);
struct TLote {
    qint64 quantidade = 0;
    QString digesto;
};
std::optional<TLote> LerLote(const QString& texto);

}  // namespace CadeiaHash

#pragma once

#include <functional>
#include <mutex>

#include <QDateTime>
#include <QList>

#include "RegistroTrilha.h"

class TConexaoBanco;
class TTransacaoMultipla;

// The writer of the audit trail (TRILHAAUDITORIA in Termometro.gdb): appends rows, each chained to the
// one before by CadeiaHash, in the same transaction as the change they record, which may also touch
// other databases (config.gdb): the change and its rows commit together or not at all. Rows are never
// updated or deleted. One lock orders every append of the process, so the chain never forks. Any
// thread, each on its own connections.
//
//   trilha.Registrar({registro}, [&](TTransacaoMultipla& t) {
//       t.Executar(bancoConfiguracao, "UPDATE OR INSERT INTO CONFIGSISTEMA ...", {...});
//   }, {&bancoConfiguracao});
class TTrilhaAuditoria {
  public:
    using TAlteracao = std::function<void(TTransacaoMultipla&)>;

    // "leituras" must outlive this object; "relogio" gives "now" (tests fix it).
    explicit TTrilhaAuditoria(TConexaoBanco& leituras,
                              std::function<QDateTime()> relogio = &QDateTime::currentDateTime);
    TTrilhaAuditoria(const TTrilhaAuditoria&) = delete;
    TTrilhaAuditoria& operator=(const TTrilhaAuditoria&) = delete;

    // Runs "alteracao" (when given) and appends "registros" in one transaction over Termometro.gdb and
    // "outros"; returns the rows as written (number, moment, hashes). A row without a moment takes
    // "now" in whole seconds. Throws TConexaoBanco::Erro when anything fails: then nothing is written.
    QList<TRegistroTrilha> Registrar(QList<TRegistroTrilha> registros, const TAlteracao& alteracao = {},
                                     const QList<TConexaoBanco*>& outros = {});
    // The same, for rows that depend on what the change did: "alteracao" returns them.
    using TAlteracaoComRegistros = std::function<QList<TRegistroTrilha>(TTransacaoMultipla&)>;
    QList<TRegistroTrilha> RegistrarCom(const TAlteracaoComRegistros& alteracao,
                                        const QList<TConexaoBanco*>& outros = {});

    // When the trail is still empty (the first start after the upgrade that made it): seals every
    // reading recorded so far into its first row (kind LEITURAS, object ANTERIORES: their count and
    // digest up to the latest of now and their latest moment), so a reading added later among them is
    // found. Returns the number of readings sealed, or -1 when the trail had rows already.
    qint64 SelarLeiturasAnteriores(const TAutoria& autoria);

    QDateTime Agora() const;

  private:
    QList<TRegistroTrilha> Anexar(TTransacaoMultipla& t, QList<TRegistroTrilha> registros);

    TConexaoBanco& m_banco;
    std::function<QDateTime()> m_relogio;
    std::mutex m_mutex;  // one append at a time, from reading the last row to the commit
};

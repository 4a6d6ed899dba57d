#pragma once

#include <mutex>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "ArmazemChaves.h"
#include "RegistroTrilha.h"

class TConexaoBanco;
class TTrilhaAuditoria;

// The key store: the in-memory copy of CONFIGSISTEMA that every reader uses, and the table behind it.
// A write goes to the table at once (committed) and then to the copy; the copy keeps the load order,
// new keys at the end. One lock guards the copy and orders the writes, so every read sees a whole
// value. Any thread.
class TArmazemConfiguracao : public IArmazemChaves {
  public:
    // "banco" must outlive this object.
    explicit TArmazemConfiguracao(TConexaoBanco& banco);
    TArmazemConfiguracao(const TArmazemConfiguracao&) = delete;
    TArmazemConfiguracao& operator=(const TArmazemConfiguracao&) = delete;

    // (Re)reads the copy from the table, ordered by key; values longer than 32 000 characters are cut.
    void Abrir();

    QString LerArquivoConfiguracaoStringBD(const QString& chave) override;
    void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) override;
    bool Contem(const QString& chave) const;
    // A write a client asked for: nothing at all when the key already holds the value; otherwise the
    // value and its row of the audit trail ("trilha"; none: the value alone) commit together, then the
    // copy changes. A secret's row (a key with "SENHA" in its name, an enciphered value) says only
    // "alterada". Raises when nothing could be written.
    void GravarAuditado(const QString& chave, const QString& valor, const TAutoria& autoria, bool segredo,
                        TTrilhaAuditoria* trilha);
    static bool Segredo(const QString& chave);
    // Deletes every row of the table and of the copy.
    void ApagarConfigSistema();
    // DSCHAVE / CDVALOR pairs in the copy's order.
    QList<QPair<QString, QString>> Linhas() const;

    static constexpr int kTamanhoMaximoValor = 32000;

  private:
    void AtualizarCopia(const QString& chave, const QString& valor);  // caller holds m_mutex

    TConexaoBanco& m_banco;
    mutable std::mutex m_mutex;
    QList<QPair<QString, QString>> m_linhas;  // guarded by m_mutex
    QHash<QString, qsizetype> m_indice;       // guarded by m_mutex: key -> position in m_linhas
};

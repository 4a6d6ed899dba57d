/*
 * Keeps CONFIGSISTEMA as an in-memory list of key/value pairs plus a key-to-position index, all
 * behind m_mutex. Abrir loads the list from the table, and reads consult only the copy. Each write
 * commits to the table first and changes the copy afterwards through AtualizarCopia.
 * GravarAuditado writes the value and its audit row in one TTransacaoMultipla handed to
 * TTrilhaAuditoria::Registrar.
 */
#include "ArmazemConfiguracao.h"

#include <QSqlRecord>

#include "ConexaoBanco.h"
#include "Transacao.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"

namespace {

// The blob arrives as the connection's UTF-8 bytes; a text cast of it is not possible under UTF-8.
const QString kLerTabela = QStringLiteral(
    "select s.dschave,\n"
    "       s.cdvalor as cdvalor\n"
    "from CONFIGSISTEMA s order by DSCHAVE");

// A single upsert, because the multi-database transaction's Executar returns no row count for an
// update-then-insert fallback.
const QString kGravarChave = QStringLiteral(
    "UPDATE OR INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES (:DSCHAVE, :CDVALOR) MATCHING (DSCHAVE)");

// A blob value comes as a QByteArray decoded as UTF-8, anything else through toString; both are
// cut to kTamanhoMaximoValor characters.
QString Valor(const QVariant& valor) {
    const QString texto =
        valor.typeId() == QMetaType::QByteArray ? QString::fromUtf8(valor.toByteArray()) : valor.toString();
    return texto.left(TArmazemConfiguracao::kTamanhoMaximoValor);
}

}  // namespace

TArmazemConfiguracao::TArmazemConfiguracao(TConexaoBanco& banco) : m_banco(banco) {}

void TArmazemConfiguracao::Abrir() {
    std::scoped_lock trava(m_mutex);
    // The query runs before the copy is cleared, so a failed read throws and leaves the old copy
    // in place.
    const auto registros = m_banco.Consultar(kLerTabela);
    m_linhas.clear();
    m_indice.clear();
    for (const QSqlRecord& r : registros) {
        const QString chave = r.value(0).toString();
        // A repeated key keeps the index on its first row; the later rows still appear in
        // Linhas().
        if (!m_indice.contains(chave)) {
            m_indice.insert(chave, m_linhas.size());
        }
        m_linhas.append({chave, Valor(r.value(1))});
    }
}

QString TArmazemConfiguracao::LerArquivoConfiguracaoStringBD(const QString& chave) {
    std::scoped_lock trava(m_mutex);
    const auto i = m_indice.constFind(chave);
    // A missing key gives a null QString.
    return i == m_indice.cend() ? QString() : m_linhas.at(*i).second;
}

bool TArmazemConfiguracao::Contem(const QString& chave) const {
    std::scoped_lock trava(m_mutex);
    return m_indice.contains(chave);
}

void TArmazemConfiguracao::GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) {
    std::scoped_lock trava(m_mutex);
    TTransacao transacao(m_banco);
    const TParametrosSql parametros = {{"DSCHAVE", chave}, {"CDVALOR", valor}};
    // Update first; when it touches no row, the key is new and is inserted, both in one
    // transaction.
    if (transacao.Executar("UPDATE CONFIGSISTEMA SET CDVALOR = :CDVALOR WHERE DSCHAVE = :DSCHAVE",
                           parametros) == 0) {
        transacao.Executar("INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES (:DSCHAVE, :CDVALOR)",
                           parametros);
    }
    transacao.Commit();
    // The copy changes only after the commit; a failed commit throws and the copy keeps the old
    // value.
    AtualizarCopia(chave, valor);
}

void TArmazemConfiguracao::AtualizarCopia(const QString& chave, const QString& valor) {
    // Same cut as Abrir, so the copy matches what a reload would hold.
    const QString guardado = valor.left(kTamanhoMaximoValor);
    const auto i = m_indice.constFind(chave);
    if (i == m_indice.cend()) {
        m_indice.insert(chave, m_linhas.size());
        m_linhas.append({chave, guardado});
    } else {
        m_linhas[*i].second = guardado;
    }
}

bool TArmazemConfiguracao::Segredo(const QString& chave) {
    // Case-insensitive substring, so a key such as SenhaSmtp counts as secret.
    return chave.contains(QLatin1String("SENHA"), Qt::CaseInsensitive);
}

void TArmazemConfiguracao::GravarAuditado(const QString& chave, const QString& valor, const TAutoria& autoria,
                                          bool segredo, TTrilhaAuditoria* trilha) {
    // The lock is taken only after this branch, because the plain write locks m_mutex itself and
    // std::mutex cannot be locked twice by one thread.
    if (!trilha) {
        GravarArquivoConfiguracaoStringBD(chave, valor);
        return;
    }
    std::scoped_lock trava(m_mutex);
    const auto i = m_indice.constFind(chave);
    const QString anterior = i == m_indice.cend() ? QString() : m_linhas.at(*i).second;
    // The copy holds cut values, so the new value is compared after the same cut; an absent key is
    // always written, even with an empty value.
    if (i != m_indice.cend() && anterior == valor.left(kTamanhoMaximoValor)) {
        return;  // nothing changes, so nothing is written
    }
    // A secret's row records no old value and only "alterada" as the new one.
    const bool oculto = segredo || Segredo(chave);
    TRegistroTrilha registro;
    registro.usuario = autoria.usuario;
    registro.host = autoria.host;
    registro.origem = autoria.origem;
    registro.tipo = QLatin1String(TipoTrilha::kConfiguracao);
    registro.objeto = chave;
    registro.anterior = oculto ? QString() : anterior;
    registro.novo = oculto ? QStringLiteral("alterada") : valor;
    // The callback runs the upsert in the trail's transaction, with m_banco among its databases,
    // so the value and its audit row commit together.
    trilha->Registrar({registro},
                      [&](TTransacaoMultipla& t) {
                          t.Executar(m_banco, kGravarChave, {{"DSCHAVE", chave}, {"CDVALOR", valor}});
                      },
                      {&m_banco});
    // Reached only when Registrar returns without throwing.
    AtualizarCopia(chave, valor);
}

void TArmazemConfiguracao::ApagarConfigSistema() {
    std::scoped_lock trava(m_mutex);
    // The copy is cleared only after the delete succeeds.
    m_banco.Executar("delete from CONFIGSISTEMA;");
    m_linhas.clear();
    m_indice.clear();
}

QList<QPair<QString, QString>> TArmazemConfiguracao::Linhas() const {
    std::scoped_lock trava(m_mutex);
    // Returns a copy of the list, taken under the lock.
    return m_linhas;
}

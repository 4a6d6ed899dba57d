/*
 * Keeps waiting messages through TConexaoBanco, using the statements and row conversions of
 * LinhaFilaEnvio; Carregar reports unusable rows to the log instead of failing.
 */
#include "FilaEnvioBD.h"

#include <QSqlRecord>

#include "ConexaoBanco.h"
#include "LinhaFilaEnvio.h"
#include "UntConfigIni.h"

TFilaEnvioBD::TFilaEnvioBD(TConexaoBanco& banco, TConfigIni& log) : m_banco(banco), m_log(log) {}

void TFilaEnvioBD::Gravar(const TEnvioPendente& envio) {
    // kGravar matches on ID, so storing the same message again after a failure updates its row
    // instead of adding a new one.
    m_banco.Executar(QString::fromLatin1(LinhaFilaEnvio::kGravar), LinhaFilaEnvio::Parametros(envio));
}

void TFilaEnvioBD::Remover(const QString& id) {
    m_banco.Executar(QString::fromLatin1(LinhaFilaEnvio::kRemover), {{"ID", id}});
}

// The keys first, then each row on its own: a row the database cannot hand over spoils only itself.
QList<TEnvioPendente> TFilaEnvioBD::Carregar(TEnvioPendente::Tipo tipo) {
    QList<TEnvioPendente> envios;
    // Ordered by DTPROXIMA, so the soonest-due messages come first; a failure of this key query is
    // not caught here and propagates.
    const auto chaves = m_banco.Consultar(QString::fromLatin1(LinhaFilaEnvio::kChaves),
                                          {{"TIPO", LinhaFilaEnvio::CodigoTipo(tipo)}});
    for (const QSqlRecord& chave : chaves) {
        const QString id = chave.value(0).toString();
        QString motivo;
        // Each row's read and checks run in their own try: an exception from one row is logged
        // with its text and the loop goes on.
        try {
            const auto linhas = m_banco.Consultar(QString::fromLatin1(LinhaFilaEnvio::kLer), {{"ID", id}});
            if (linhas.isEmpty()) {
                continue;  // removed meanwhile
            }
            if (auto envio = LinhaFilaEnvio::Ler(linhas.first(), motivo)) {
                envios.append(*envio);
                continue;
            }
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
        }
        m_log.GravarLog("[ERRO na fila de envio]: registro " + id + " ignorado: " + motivo);
    }
    return envios;
}

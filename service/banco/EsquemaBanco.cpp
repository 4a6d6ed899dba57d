/*
 * Checks the catalog through TConexaoBanco::Consultar and applies each missing change with
 * Executar, one committed statement at a time. A check always runs before its change, so running
 * an upgrade again on an up-to-date database sends no change except emptying TEMP_UMIDADEGRID. The
 * order of the steps matters: a table is created before its columns are checked.
 */
#include "EsquemaBanco.h"

#include "ConexaoBanco.h"
#include "SqlEsquema.h"
#include "UntConfigIni.h"

TEsquemaBanco::TEsquemaBanco(TConexaoBanco& banco, TConfigIni& log) : m_banco(banco), m_log(log) {}

bool TEsquemaBanco::TabelaExiste(const QString& tabela) {
    // Any row from the user-table query means the table exists; the name is upper-cased before
    // binding.
    return !m_banco.Consultar(SqlEsquema::kTabelaExiste, {{"TABELA", tabela.toUpper()}}).isEmpty();
}

bool TEsquemaBanco::CampoExiste(const QString& tabela, const QString& campo) {
    const auto linhas = m_banco.Consultar(SqlEsquema::kCampoExiste,
                                          {{"pstCampo", campo.toUpper()}, {"pstTabela", tabela.toUpper()}});
    // count(1) returns a single row, so the count, not the row, decides; the empty test only
    // guards value(0).
    return !linhas.isEmpty() && linhas.first().value(0).toLongLong() > 0;
}

bool TEsquemaBanco::IndiceExiste(const QString& indice) {
    const auto linhas = m_banco.Consultar(SqlEsquema::kIndiceExiste, {{"pstIndice", indice.toUpper()}});
    return !linhas.isEmpty() && linhas.first().value(0).toLongLong() > 0;
}

void TEsquemaBanco::Alterar(const char* sql) {
    m_banco.Executar(QString::fromLatin1(sql));
}

void TEsquemaBanco::AtualizarBancoConfiguracao() {
    if (!TabelaExiste("LISTASMS")) {
        Alterar(SqlEsquema::kCriarListaSms);
    }
    // LISTASMS surely exists here, because it was created just above; a freshly created table
    // lacks NRDDD and gains it at once.
    if (!CampoExiste("LISTASMS", "NRDDD")) {
        Alterar(SqlEsquema::kAdicionarDdd);
    }
    if (TabelaExiste("SENSOR") && !CampoExiste("SENSOR", "STATUS")) {
        // The new column is empty on existing rows, so the UPDATE that follows, committed
        // separately after the ALTER, fills it with 'S'.
        Alterar(SqlEsquema::kAdicionarStatus);
        Alterar(SqlEsquema::kStatusPadrao);
    }
    if (TabelaExiste("LISTAEMAIL") && !CampoExiste("LISTAEMAIL", "NIVEL")) {
        Alterar(SqlEsquema::kAdicionarNivelEmail);
        Alterar(SqlEsquema::kNivelEmailPadrao);
    }
    if (!CampoExiste("LISTASMS", "NIVEL")) {
        Alterar(SqlEsquema::kAdicionarNivelSms);
        Alterar(SqlEsquema::kNivelSmsPadrao);
    }
}

void TEsquemaBanco::AtualizarBancoLeituras() {
    if (!TabelaExiste("EVENTO")) {
        Alterar(SqlEsquema::kCriarEvento);
    }
    if (!TabelaExiste("TEMP_UMIDADEGRID")) {
        Alterar(SqlEsquema::kCriarGrade);
    }
    // Runs on every upgrade, including right after the table is created.
    if (TabelaExiste("TEMP_UMIDADEGRID")) {
        Alterar(SqlEsquema::kEsvaziarGrade);
    }
    // kCriarEvento already includes EMAILPARA, so only an older EVENTO table reaches the ALTER.
    if (TabelaExiste("EVENTO") && !CampoExiste("EVENTO", "EMAILPARA")) {
        Alterar(SqlEsquema::kAdicionarEmailPara);
        Alterar(SqlEsquema::kApagarPkEvento);
    }
    if (!TabelaExiste("FILAENVIO")) {
        Alterar(SqlEsquema::kCriarFilaEnvio);
    }
    if (!TabelaExiste("ALARMEABERTO")) {
        Alterar(SqlEsquema::kCriarAlarmeAberto);
    }
    if (!TabelaExiste("TRILHAAUDITORIA")) {
        Alterar(SqlEsquema::kCriarTrilha);
        Alterar(SqlEsquema::kCriarIndiceTrilha);  // part of the new table, not an upgrade of an old one
    }
    CriarIndiceSeAusente("EVENTO", SqlEsquema::kIndiceEventos, SqlEsquema::kCriarIndiceEventos);
    CriarIndiceSeAusente("TEMPERATURA_UMIDADE", SqlEsquema::kIndiceLeituras,
                         SqlEsquema::kCriarIndiceLeituras);
    CriarIndiceSeAusente("TEMPERATURA_UMIDADE", SqlEsquema::kIndiceLeiturasMomento,
                         SqlEsquema::kCriarIndiceLeiturasMomento);
    CriarIndiceSeAusente("TRILHAAUDITORIA", SqlEsquema::kIndiceTrilha, SqlEsquema::kCriarIndiceTrilha);
}

void TEsquemaBanco::CriarIndiceSeAusente(const QString& tabela, const char* indice, const char* sql) {
    // When the table is missing, the index is skipped and nothing is logged.
    if (!TabelaExiste(tabela) || IndiceExiste(QString::fromLatin1(indice))) {
        return;
    }
    m_log.GravarLog(
        QStringLiteral("Criando índice %1 na tabela %2").arg(QString::fromLatin1(indice), tabela));
    Alterar(sql);
}

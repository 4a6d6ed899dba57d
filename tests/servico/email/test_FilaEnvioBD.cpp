/*
 * Tests TFilaEnvioBD on a database created in each test's own folder and brought up to the current
 * schema. Rows written with Gravar must come back through Carregar for their type only, earliest
 * next attempt first, with every field intact. Remover must drop a row by id. Rows that cannot be
 * read are logged, skipped and left in the table. Queue errors are found in the log file that the
 * fixture points at the same folder.
 */
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "EsquemaBanco.h"
#include "FilaEnvioBD.h"
#include "UntConfigIni.h"

namespace {

class FilaEnvioBDTeste : public testing::Test {
  protected:
    // The log gets its folder before the schema update and the queue are built on it, so
    // ErrosNoLog reads the file where both report their errors.
    void SetUp() override {
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        m_banco = std::make_unique<TConexaoBanco>("leituras", BancosTeste::CriarLeituras(m_pasta));
        TEsquemaBanco(*m_banco, m_log).AtualizarBancoLeituras();
        m_fila = std::make_unique<TFilaEnvioBD>(*m_banco, m_log);
    }
    // Email rows get a sender, and SMS rows an empty sender with a number as recipient. Subject
    // and body mix accented characters, a euro sign, a bare CR, CRLF, a line starting with a dot
    // and 5000 extra characters, so a round trip shows any lost character, line ending or
    // truncation. The next attempt is minutos after the first, so a row built with 5 loads before
    // one built with 10.
    static TEnvioPendente Envio(const QString& id, TEnvioPendente::Tipo tipo, int minutos) {
        TEnvioPendente e;
        e.id = id;
        e.tipo = tipo;
        e.remetente = tipo == TEnvioPendente::Tipo::Email ? "alerta@arvalis.test" : QString();
        e.destinatario = tipo == TEnvioPendente::Tipo::Email ? "ana@arvalis.test" : "11999990000";
        e.para = e.destinatario;
        e.assunto = QStringLiteral("Sensor Câmara ñ 1 atingiu 9,5ºC de temperatura. €");
        e.corpo =
            QStringLiteral("04/02/2025 - 10:11 - açúcar\rLinha padrão\r\n.ponto\r\n") + QString(5000, 'x');
        e.primeira = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0));
        e.falhas = 1;
        e.proxima = e.primeira.addSecs(60 * minutos);
        return e;
    }
    // Only lines with the queue's error tag count, so other log output cannot fail a test.
    QStringList ErrosNoLog() const {
        return m_pasta.LerLinhas("LOGSERVER.txt").filter(QStringLiteral("[ERRO na fila de envio]"));
    }

    TPastaTeste m_pasta;
    TConfigIni m_log;
    std::unique_ptr<TConexaoBanco> m_banco;
    std::unique_ptr<TFilaEnvioBD> m_fila;
};

TEST_F(FilaEnvioBDTeste, GravaAtualizaCarregaPorTipoERemove) {
    const TEnvioPendente tarde = Envio("{1}", TEnvioPendente::Tipo::Email, 10);
    TEnvioPendente cedo = Envio("{2}", TEnvioPendente::Tipo::Email, 5);
    m_fila->Gravar(tarde);
    m_fila->Gravar(cedo);
    m_fila->Gravar(Envio("{3}", TEnvioPendente::Tipo::Sms, 1));
    // Four failures and a next attempt one second later. Written again under the same id, this
    // must replace the row: the count stays at 3 and the loaded copy shows the new values.
    cedo.falhas = 4;
    cedo.proxima = cedo.proxima.addSecs(1);
    m_fila->Gravar(cedo);  // the same row again after another failure
    EXPECT_EQ(BancosTeste::ContarLinhas(*m_banco, "FILAENVIO"), 3);

    const auto emails = m_fila->Carregar(TEnvioPendente::Tipo::Email);
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[0].id, "{2}");  // the earliest attempt first
    EXPECT_EQ(emails[0].falhas, 4);
    EXPECT_EQ(emails[0].proxima, cedo.proxima);
    EXPECT_EQ(emails[1].assunto, tarde.assunto);
    EXPECT_EQ(emails[1].corpo, tarde.corpo);
    EXPECT_EQ(emails[1].primeira, tarde.primeira);
    // SMS rows are loaded apart from email rows, so the SMS row above never appears among the two
    // emails.
    const auto sms = m_fila->Carregar(TEnvioPendente::Tipo::Sms);
    ASSERT_EQ(sms.size(), 1);
    EXPECT_EQ(sms[0].destinatario, "11999990000");

    m_fila->Remover("{2}");
    // Removing an id that has no row must not fail or log anything, which the empty error list
    // below confirms.
    m_fila->Remover("{nenhum}");
    EXPECT_EQ(m_fila->Carregar(TEnvioPendente::Tipo::Email).size(), 1);
    EXPECT_TRUE(ErrosNoLog().isEmpty());
}

TEST_F(FilaEnvioBDTeste, LinhaCorrompidaEhRegistradaEPuladaSemSegurarAsOutras) {
    m_fila->Gravar(Envio("{bom-1}", TEnvioPendente::Tipo::Email, 1));
    // A row with no dates at all, then a row with dates but an empty recipient. Both sit between
    // two good rows.
    m_banco->Executar(
        "INSERT INTO FILAENVIO (ID, TIPO, REMETENTE, DESTINATARIO, FALHAS) "
        "VALUES (:ID, 'E', 'a@b', 'c@d', 1)",
        {{"ID", "{sem-datas}"}});
    m_banco->Executar(
        "INSERT INTO FILAENVIO (ID, TIPO, REMETENTE, DESTINATARIO, DTPRIMEIRA, FALHAS, DTPROXIMA) "
        "VALUES (:ID, 'E', 'a@b', '', :T, 1, :T)",
        {{"ID", "{sem-destino}"}, {"T", QDateTime::currentDateTime()}});
    m_fila->Gravar(Envio("{bom-2}", TEnvioPendente::Tipo::Email, 2));

    // Only the good rows come back, in next-attempt order: one minute before two minutes.
    const auto emails = m_fila->Carregar(TEnvioPendente::Tipo::Email);
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[0].id, "{bom-1}");
    EXPECT_EQ(emails[1].id, "{bom-2}");
    const QStringList erros = ErrosNoLog();
    ASSERT_EQ(erros.size(), 2) << erros.join('\n').toStdString();
    // Each bad row gives exactly one error line naming its id and its reason.
    EXPECT_TRUE(erros.filter("{sem-datas}").size() == 1 && erros.filter("data de tentativa").size() == 1);
    EXPECT_EQ(erros.filter("{sem-destino}").filter(QString::fromUtf8("sem destinatário")).size(), 1);
    // The rows are left as they are for whoever looks into them.
    EXPECT_EQ(BancosTeste::ContarLinhas(*m_banco, "FILAENVIO"), 4);
}

}  // namespace

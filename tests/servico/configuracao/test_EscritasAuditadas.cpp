/*
 * Checks that writes through the configuration store, the recipient lists and the sensor table
 * leave audit-trail rows only when a value changes. The fixture upgrades both databases, opens the
 * store, and shares one trail and one author among the writers. Each test calls writers with that
 * author and trail, then reads the trail back. Trilha turns each row into one text line and checks
 * user and host on every row.
 */
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "ArmazemConfiguracao.h"
#include "BancosTeste.h"
#include "CamposTrilha.h"
#include "EsquemaBanco.h"
#include "ListasDestinatarios.h"
#include "TabelaSensores.h"
#include "TrilhaAuditoria.h"
#include "UntConfigIni.h"
#include "VerificacaoTrilha.h"

namespace {

// Both databases after the upgrade, and the trail a client's writes go to.
class EscritasAuditadas : public testing::Test {
  protected:
    // The schema upgrade runs before the store opens, so the tables Abrir reads already exist.
    // Logging goes to the test's own folder.
    EscritasAuditadas() {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
        TEsquemaBanco(configuracao, log).AtualizarBancoConfiguracao();
        TEsquemaBanco(leituras, log).AtualizarBancoLeituras();
        chaves.Abrir();
    }
    // The trail's rows other than batches, as "TIPO OBJETO: anterior -> novo".
    QStringList Trilha() {
        QStringList linhas;
        for (const TRegistroTrilha& r :
             TVerificacaoTrilha(leituras).Listar(QDate(2000, 1, 1), QDate(2100, 1, 1))) {
            linhas << r.tipo + " " + r.objeto + ": " + r.anterior + " -> " + r.novo;
            EXPECT_EQ(r.usuario, "ana");
            EXPECT_EQ(r.host, "pc-ana");
        }
        return linhas;
    }

    // Members are built in declaration order. The folder must come first because both connections
    // create their files in it, and the writers need those connections.
    TPastaTeste pasta;
    TConfigIni log;
    TConexaoBanco configuracao{"config", BancosTeste::CriarConfiguracao(pasta)};
    TConexaoBanco leituras{"leituras", BancosTeste::CriarLeituras(pasta)};
    TTrilhaAuditoria trilha{leituras};
    TArmazemConfiguracao chaves{configuracao};
    TListasDestinatarios listas{configuracao};
    TTabelaSensores sensores{configuracao, log};
    // One author for every write, so Trilha can check the same user and host on each row.
    const TAutoria ana{"ana", "pc-ana", "127.0.0.1 (local, sem chave)"};
};

TEST_F(EscritasAuditadas, ChaveSoMudancaGeraRegistroESenhaNaoAparece) {
    chaves.GravarAuditado("TEMPO", "2", ana, false, &trilha);
    chaves.GravarAuditado("TEMPO", "2", ana, false, &trilha);  // the same value: nothing
    chaves.GravarAuditado("TEMPO", "5", ana, false, &trilha);
    // A password key, and any write with the flag set, records only the word alterada instead of
    // the value. A new key's old value shows as empty.
    chaves.GravarAuditado("EMAILDEPADSENHA", "segredo1", ana, false, &trilha);
    chaves.GravarAuditado("SMSUSUARIO", "cifrado", ana, true, &trilha);
    EXPECT_EQ(Trilha(), (QStringList{"CONFIGURACAO TEMPO:  -> 2", "CONFIGURACAO TEMPO: 2 -> 5",
                                     "CONFIGURACAO EMAILDEPADSENHA:  -> alterada",
                                     "CONFIGURACAO SMSUSUARIO:  -> alterada"}));
    // The trail hides the secret but the store keeps the real value.
    EXPECT_EQ(chaves.LerArquivoConfiguracaoStringBD("EMAILDEPADSENHA"), "segredo1");
    // A fresh store on the same connection sees the last value written.
    TArmazemConfiguracao relido(configuracao);
    relido.Abrir();
    EXPECT_EQ(relido.LerArquivoConfiguracaoStringBD("TEMPO"), "5");
}

// The store refuses a value: neither the value nor a row of the trail is written.
TEST_F(EscritasAuditadas, ValorRecusadoNaoDeixaRegistro) {
    EXPECT_ANY_THROW(chaves.GravarAuditado("NOME", QString::fromUtf8("Ωmega"), ana, false, &trilha));
    EXPECT_TRUE(Trilha().isEmpty());
    // A key that was never written reads as empty text.
    EXPECT_EQ(chaves.LerArquivoConfiguracaoStringBD("NOME"), "");
}

// A dialog's save clears the list and writes every account again: only what changed gets a row; an
// older client's "To" keeps the level the account had.
TEST_F(EscritasAuditadas, ListaRegravadaSoMostraOQueMudou) {
    listas.GravarConfEmailConta("Ana", "ana@x.com", "1", ana, &trilha);
    listas.GravarConfEmailConta("Bia", "bia@x.com", "2", ana, &trilha);
    // The clear writes one row with object *, whose old side lists every account and whose new
    // side is empty.
    listas.ApagarSessaoEmail(ana, &trilha);
    // Passed "To" as level, Ana keeps level 1, so nothing changes and no row is added. Bia's
    // address does change, giving the fourth row.
    listas.GravarConfEmailConta("Ana", "ana@x.com", "To", ana, &trilha);
    listas.GravarConfEmailConta("Bia", "bia@novo.com", "To", ana, &trilha);
    // Level 4 throws, and neither the list nor the trail gets anything from it.
    EXPECT_THROW(listas.GravarConfEmailConta("Caio", "c@x.com", "4", ana, &trilha), std::invalid_argument);
    listas.AbrirEmails();
    listas.CarregarEmails();
    const QList<TContaEmail> contas = listas.teEmailsLista();
    ASSERT_EQ(contas.size(), 2);
    EXPECT_EQ(contas[1].nivel, 2);
    const QStringList t = Trilha();
    ASSERT_EQ(t.size(), 4);
    // Accounts are blocks of CONTA, PARA and NIVEL lines, with a blank line between blocks when
    // one row holds several.
    EXPECT_EQ(t[2], "EMAIL *: CONTA=Ana\nPARA=ana@x.com\nNIVEL=1\n\nCONTA=Bia\nPARA=bia@x.com\nNIVEL=2 -> ");
    EXPECT_EQ(t[3], "EMAIL Bia: CONTA=Bia\nPARA=bia@x.com\nNIVEL=2 -> CONTA=Bia\nPARA=bia@novo.com\nNIVEL=2");
}

TEST_F(EscritasAuditadas, SensorComLimiteNovoRegistraAntesEDepois) {
    // Builds one whole SENSOR row whose only varying field is the maximum temperature, passed as
    // text so the table's conversion handles the separator.
    const auto sensor = [](const char* maximo) {
        return QList<QPair<QString, QVariant>>{{"SENSOR", 3},
                                               {"NOMESENSOR", QString::fromUtf8("Câmara")},
                                               {"TEMPERATURAMINIMA", 2.0},
                                               {"TEMPERATURAMAXIMA", QString::fromLatin1(maximo)},
                                               {"UMIDADEMINIMA", 1.0},
                                               {"UMIDADEMAXIMA", 99.0},
                                               {"IP", "10.0.0.3"},
                                               {"PORTA", 8204},
                                               {"TESTAR", ""},
                                               {"RESULTADO", ""},
                                               {"STATUS", "S"}};
    };
    sensores.InsereSensor(sensor("8"), ana, &trilha);
    sensores.ApagarSessaoSensorDB(ana, &trilha);
    sensores.InsereSensor(sensor("8.00"), ana, &trilha);  // the same row again: no row
    sensores.ApagarSessaoSensorDB(ana, &trilha);
    sensores.InsereSensor(sensor("10,5"), ana, &trilha);
    const QList<TRegistroTrilha> r =
        TVerificacaoTrilha(leituras).Listar(QDate(2000, 1, 1), QDate(2100, 1, 1));
    // The four rows are the insert of sensor 3, the two clears, and the change of sensor 3. r[3]'s
    // old side is the row the second clear removed, so the comparison reaches across the clear.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].objeto, "3");
    EXPECT_EQ(r[1].objeto, "*");
    EXPECT_EQ(r[3].objeto, "3");
    // Decimals are written with two places: 8 shows as 8.00 and 10,5 as 10.50. The accented name
    // survives the round trip.
    EXPECT_EQ(CamposTrilha::Valor(CamposTrilha::Separar(r[3].anterior), "TEMPERATURAMAXIMA"), "8.00");
    EXPECT_EQ(CamposTrilha::Valor(CamposTrilha::Separar(r[3].novo), "TEMPERATURAMAXIMA"), "10.50");
    EXPECT_EQ(CamposTrilha::Valor(CamposTrilha::Separar(r[3].novo), "NOMESENSOR"),
              QString::fromUtf8("Câmara"));
    // Checked over the whole trail with no date bounds, the chain is still intact after these
    // writes.
    EXPECT_TRUE(TVerificacaoTrilha(leituras).Verificar(std::nullopt, std::nullopt).integra);
}

}  // namespace

/*
 * Checks the audit trail report helpers on tables built in memory with TTabelaRemota.
 * AlteracoesLimites picks one sensor's limit changes and words them with the given date and time
 * patterns and locale. Integra and TextoEstado turn a chain check table into a yes/no and a text.
 * Linhas feeds the trail, with that state text, into the shipped layout through TMotorRelatorio,
 * whose output is exported as text and CSV.
 */
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ExportacaoTexto.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "TrilhaRelatorio.h"

namespace {

// The expected texts show decimal commas, as in 10,50, although Sensor writes the limits with a
// point.
const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);

// The service's GetTrilhaAuditoria columns.
TTabelaRemota Trilha() {
    const auto texto = [](const char* n) {
        return TColunaRemota{QString::fromLatin1(n), TipoColuna::Texto, 0, false};
    };
    // Rows are added by position, ID first and HASH last; the first test's rows stop before HASH.
    return TTabelaRemota({{"ID", TipoColuna::Inteiro, 0, true},
                          {"MOMENTO", TipoColuna::DataHora, 0, true},
                          texto("USUARIO"),
                          texto("HOST"),
                          texto("ORIGEM"),
                          texto("TIPO"),
                          texto("OBJETO"),
                          texto("VALORANTERIOR"),
                          texto("VALORNOVO"),
                          texto("HASH")});
}

// SENSOR is always 3 here, so the row with OBJETO "4" below is told apart by that column, not by
// this text; limits get two decimals, so 10.5 becomes 10.50.
QString Sensor(const char* nome, double tMin, double tMax, double uMin, double uMax) {
    return QStringLiteral(
               "SENSOR=3\nNOMESENSOR=%1\nTEMPERATURAMINIMA=%2\nTEMPERATURAMAXIMA=%3\nUMIDADEMINIMA=%4\n"
               "UMIDADEMAXIMA=%5")
        .arg(QString::fromUtf8(nome))
        .arg(tMin, 0, 'f', 2)
        .arg(tMax, 0, 'f', 2)
        .arg(uMin, 0, 'f', 2)
        .arg(uMax, 0, 'f', 2);
}

// For sensor 3, row 1 has no old value and is reported as the full limits, and row 4 is reported
// as from/to because it raises the maximum from 8 to 10.5. Row 2 changes only the name, row 3 is
// OBJETO 4 and row 5 is an EMAIL row, so all three are left out.
TEST(TrilhaRelatorio, SoAsMudancasDeLimiteDoSensor) {
    TTabelaRemota t = Trilha();
    const QDateTime m(QDate(2026, 3, 1), QTime(9, 5));
    t.AdicionarLinha({1, m, "ana", "pc-1", "local", "SENSOR", "3", "", Sensor("Sala", 2, 8, 30, 80)});
    t.AdicionarLinha({2, m.addSecs(60), "ana", "pc-1", "local", "SENSOR", "3", Sensor("Sala", 2, 8, 30, 80),
                      Sensor("Sala nova", 2, 8, 30, 80)});  // the name only
    t.AdicionarLinha({3, m.addSecs(120), "bia", "pc-2", "local", "SENSOR", "4", Sensor("X", 2, 8, 30, 80),
                      Sensor("X", 0, 5, 30, 80)});  // another sensor
    t.AdicionarLinha({4, m.addSecs(180), "bia", "pc-2", "local", "SENSOR", "3",
                      Sensor("Sala nova", 2, 8, 30, 80), Sensor("Sala nova", 2, 10.5, 30, 80)});
    t.AdicionarLinha({5, m.addSecs(240), "bia", "pc-2", "local", "EMAIL", "3", "", "CONTA=3"});
    EXPECT_EQ(TrilhaRelatorio::AlteracoesLimites(t, 3, "dd/mm/yyyy", "hh:nn", kBrasil),
              QString::fromUtf8(
                  "Alterações de limites no período:\n"
                  "01/03/2026 - 09:05 (ana, pc-1): temperatura de 2,00 a 8,00 °C; umidade de 30,00 a "
                  "80,00 %\n"
                  "01/03/2026 - 09:08 (bia, pc-2): temperatura de 2,00 a 8,00 °C para 2,00 a 10,50 °C"));
    // A sensor with no matching rows gets one fixed sentence instead of the heading.
    EXPECT_EQ(TrilhaRelatorio::AlteracoesLimites(t, 7, "dd/mm/yyyy", "hh:nn", kBrasil),
              QString::fromUtf8("Limites sem alteração no período."));
}

// Intact gives one INTEGRA row with no link, time or reason. Broken gives a first row with link 7
// and the counts, and a short second row with link 0, a time and a reason.
TTabelaRemota Verificacao(bool integra) {
    TTabelaRemota v({{"ESTADO", TipoColuna::Texto, 0, true},
                     {"ELO", TipoColuna::Inteiro, 0, false},
                     {"MOMENTO", TipoColuna::DataHora, 0, false},
                     {"MOTIVO", TipoColuna::Texto, 0, false},
                     {"REGISTROS", TipoColuna::Inteiro, 0, false},
                     {"LOTES", TipoColuna::Inteiro, 0, false},
                     {"LEITURAS", TipoColuna::Inteiro, 0, false},
                     {"HASHFINAL", TipoColuna::Texto, 0, false}});
    if (integra) {
        v.AdicionarLinha({"INTEGRA", {}, {}, {}, 12, 5, 150, "abc"});
    } else {
        v.AdicionarLinha({"QUEBRADA", 7, QDateTime(QDate(2026, 3, 1), QTime(9, 30)),
                          "as leituras foram alteradas", 12, 5, 150, "abc"});
        v.AdicionarLinha({"QUEBRADA", 0, QDateTime(QDate(2026, 3, 1), QTime(9, 40)), "sem lote"});
    }
    return v;
}

// The first broken row gives the heading, the link-0 row an "also outside the trail" line, and the
// first row's counts and final hash close both texts.
TEST(TrilhaRelatorio, EstadoDaCadeia) {
    EXPECT_TRUE(TrilhaRelatorio::Integra(Verificacao(true)));
    EXPECT_EQ(TrilhaRelatorio::TextoEstado(Verificacao(true), "dd/mm/yyyy", "hh:nn"),
              QString::fromUtf8(
                  "Cadeia íntegra: 12 registros, 5 lotes com 150 leituras conferidos; último hash abc"));
    EXPECT_FALSE(TrilhaRelatorio::Integra(Verificacao(false)));
    EXPECT_EQ(
        TrilhaRelatorio::TextoEstado(Verificacao(false), "dd/mm/yyyy", "hh:nn"),
        QString::fromUtf8("Cadeia QUEBRADA no registro 7 (01/03/2026 - 09:30): as leituras foram alteradas\n"
                          "Também fora da trilha (01/03/2026 - 09:40): sem lote\n"
                          "12 registros, 5 lotes com 150 leituras conferidos; último hash abc"));
}

// The shipped layout lists the trail's rows (values of several lines included) and ends with the state.
TEST(TrilhaRelatorio, ModeloListaATrilhaETerminaComOEstado) {
    TTabelaRemota t = Trilha();
    // The new value also holds the user's name, which the CSV check below has to rule out.
    t.AdicionarLinha({41, QDateTime(QDate(2026, 3, 1), QTime(9, 5)), "ana", "pc-1",
                      "127.0.0.1 (local, sem chave)", "RECONHECIMENTO", "T3", "",
                      QString::fromUtf8("Alarme de Sala reconhecido por ana: porta fechada"), "h41"});
    TMotorRelatorio::TPedido p;
    p.tipo = TipoRelatorio::Auditoria;
    p.inicio = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    p.fim = QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59));
    p.local = kBrasil;
    p.usuario = "emissor";  // who issues the report is not who made the change
    // The state text uses the request's own date and time patterns.
    p.estadoTrilha = TrilhaRelatorio::TextoEstado(Verificacao(false), p.padraoData, p.padraoHora);
    TMotorRelatorio motor(LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "RelTrilhaAuditoria.xml"),
                          TrilhaRelatorio::Linhas(t), p);
    const QString texto = ExportacaoTexto::Texto(motor.Layout(), motor.Dados());
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Trilha de auditoria no período: 01/03/2026 à 01/03/2026")));
    EXPECT_TRUE(texto.contains("RECONHECIMENTO T3"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("reconhecido por ana: porta fechada")));
    EXPECT_TRUE(texto.contains("Cadeia QUEBRADA no registro 7")) << texto.toStdString();
    const QString csv = QString::fromUtf8(ExportacaoTexto::Csv(motor.Layout(), motor.Dados()));
    EXPECT_TRUE(csv.contains("h41"));
    // "ana" must sit between separators, quotes or line ends, so "por ana:" inside the message
    // cannot satisfy it, only the USUARIO field.
    EXPECT_TRUE(csv.contains(QRegularExpression(QStringLiteral("(^|[;,\t\"])ana([;,\t\"]|$)"),
                                                QRegularExpression::MultilineOption)))
        << csv.toStdString();
    EXPECT_FALSE(csv.contains("emissor")) << csv.toStdString();
}

}  // namespace

/*
 * Tests LinhaFilaEnvio, which converts between a queued mail and a FILAENVIO row. Ler checks a
 * QSqlRecord and returns a TEnvioPendente, or nothing plus a reason in its out parameter. DeMail
 * builds a pending entry from a TMailData, Parametros gives the column values to write, and
 * ParaMail turns an entry back into a mail. Table-driven cases change one column of an otherwise
 * valid row; a round trip checks that mail to row and back keeps every field.
 */
#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlRecord>

#include "LinhaFilaEnvio.h"

namespace {

const QDateTime kPrimeira(QDate(2026, 3, 1), QTime(8, 0, 0));
// The next attempt is two and a half minutes after the first. Both are fixed values, so read-back
// dates can be compared exactly.
const QDateTime kProxima(QDate(2026, 3, 1), QTime(8, 2, 30));

// A FILAENVIO row as the database hands it over: every column, values as given (invalid QVariant: NULL).
QSqlRecord Registro(const QList<QPair<QString, QVariant>>& mudancas = {}) {
    QList<QPair<QString, QVariant>> valores{{"ID", "{A1}"},
                                            {"TIPO", "E"},
                                            {"REMETENTE", "alerta@arvalis.test"},
                                            {"DESTINATARIO", "ana@arvalis.test"},
                                            {"PARA", "ana@arvalis.test"},
                                            {"ASSUNTO", "Sensor Câmara 1 atingiu 9,5ºC de temperatura."},
                                            {"CORPO", "linha 1\rlinha 2\r\n"},
                                            {"DTPRIMEIRA", kPrimeira},
                                            {"FALHAS", 2},
                                            {"DTPROXIMA", kProxima}};
    // Changes replace values by column name. A name not in the list changes nothing, so every
    // record keeps all ten columns.
    for (const auto& [nome, valor] : mudancas) {
        for (auto& v : valores) {
            if (v.first == nome) {
                v.second = valor;
            }
        }
    }
    QSqlRecord r;
    for (const auto& [nome, valor] : valores) {
        // An invalid QVariant carries no type, so a NULL column is given a string-typed field. Its
        // value stays invalid and reads as null.
        QSqlField f(nome, valor.isValid() ? valor.metaType() : QMetaType::fromType<QString>());
        f.setValue(valor);
        r.append(f);
    }
    return r;
}

struct TCasoLinha {
    const char* nome;
    QList<QPair<QString, QVariant>> mudancas;
    bool valida;
    const char* motivo;  // part of the reason of a refused row
};

class LinhaLida : public testing::TestWithParam<TCasoLinha> {};

TEST_P(LinhaLida, AceitaOuRecusaComOMotivo) {
    const TCasoLinha& c = GetParam();
    QString motivo;
    const auto envio = LinhaFilaEnvio::Ler(Registro(c.mudancas), motivo);
    EXPECT_EQ(envio.has_value(), c.valida) << motivo.toStdString();
    // The reason is printed on failure. For refused rows it must contain the case's fragment.
    EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
}

// An SMS row may lack a sender but an email row may not. A body given as UTF-8 bytes is accepted.
// An id or recipient of spaces alone counts as missing. The failure count must be a non-negative
// number: NULL, -1 and non-numeric text are all refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaLida,
    testing::Values(TCasoLinha{"email_completo", {}, true, ""},
                    TCasoLinha{"sms_sem_remetente", {{"TIPO", "S"}, {"REMETENTE", QVariant()}}, true, ""},
                    TCasoLinha{"corpo_em_bytes_utf8", {{"CORPO", QByteArray("açúcar")}}, true, ""},
                    TCasoLinha{"tipo_desconhecido", {{"TIPO", "X"}}, false, "tipo desconhecido"},
                    TCasoLinha{"tipo_nulo", {{"TIPO", QVariant()}}, false, "tipo desconhecido"},
                    TCasoLinha{"sem_id", {{"ID", "  "}}, false, "sem identificação"},
                    TCasoLinha{"destinatario_em_branco", {{"DESTINATARIO", " "}}, false, "sem destinatário"},
                    TCasoLinha{"email_sem_remetente", {{"REMETENTE", QVariant()}}, false, "sem remetente"},
                    TCasoLinha{"primeira_nula", {{"DTPRIMEIRA", QVariant()}}, false, "data"},
                    TCasoLinha{"proxima_nula", {{"DTPROXIMA", QVariant()}}, false, "data"},
                    TCasoLinha{"falhas_nula", {{"FALHAS", QVariant()}}, false, "falhas"},
                    TCasoLinha{"falhas_negativa", {{"FALHAS", -1}}, false, "falhas"},
                    TCasoLinha{"falhas_nao_numero", {{"FALHAS", "duas"}}, false, "falhas"}),
    [](const testing::TestParamInfo<TCasoLinha>& i) { return std::string(i.param.nome); });

TEST(LinhaFilaEnvio, MailVaiALinhaEVoltaIgual) {
    const TMailData mail{"alerta@arvalis.test", "ana@arvalis.test", "ana@arvalis.test",
                         "Sensor Câmara 1 atingiu 9,5ºC de temperatura.",
                         "04/02/2025 - 10:11 - x\rpadrão\r\n"};
    // The id is passed in. Dates and failures get fixed values so they can be compared after Ler.
    TEnvioPendente e = LinhaFilaEnvio::DeMail(mail, "{B2}");
    e.primeira = kPrimeira;
    e.falhas = 3;
    e.proxima = kProxima;

    // Builds the record from Parametros, as the database would return the written row, with each
    // field typed by its value.
    QSqlRecord r;
    for (const auto& [nome, valor] : LinhaFilaEnvio::Parametros(e)) {
        QSqlField f(nome, valor.metaType());
        f.setValue(valor);
        r.append(f);
    }
    // A mail is written with type "E", the same code Registro uses for an email row that Ler
    // accepts.
    EXPECT_EQ(r.value("TIPO").toString(), "E");
    QString motivo;
    const auto lido = LinhaFilaEnvio::Ler(r, motivo);
    ASSERT_TRUE(lido) << motivo.toStdString();
    EXPECT_EQ(lido->id, "{B2}");
    EXPECT_EQ(lido->falhas, 3);
    EXPECT_EQ(lido->primeira, kPrimeira);
    EXPECT_EQ(lido->proxima, kProxima);
    // ParaMail must restore every compared mail field, including the bare CR and CRLF in the body.
    const TMailData volta = LinhaFilaEnvio::ParaMail(*lido);
    EXPECT_EQ(volta.HdrFrom, mail.HdrFrom);
    EXPECT_EQ(volta.RcptName, mail.RcptName);
    EXPECT_EQ(volta.HdrTo, mail.HdrTo);
    EXPECT_EQ(volta.HdrSubject, mail.HdrSubject);
    EXPECT_EQ(volta.MailMessage, mail.MailMessage);
}

}  // namespace

/*
 * Checks how e-mail messages are built: the full assembled text with its headers, the ISO-8859-1
 * quoted-printable body, encoded subject words, dot-stuffing for the SMTP DATA phase, message-ID
 * generation and envelope address extraction. Two local decoders undo quoted-printable and encoded
 * words. The assertions therefore compare decoded bytes and line shapes, not one exact encoding,
 * so the builder stays free to choose where to fold or break. The body cases are parameterized and
 * run through CorpoQuotedPrintable.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

#include "MensagemEmail.h"

namespace {

// Undoes quoted-printable (soft breaks included), to check that the text survives the trip.
QByteArray DecodificarQp(const QByteArray& qp) {
    // '=' followed by CR LF is a soft break and is dropped. Any other '=' takes the next two
    // characters as a hex byte, so "=E9" gives 0xE9. The i += 2 plus the loop's ++i step past the
    // whole three-character escape.
    QByteArray saida;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        if (qp[i] != '=') {
            saida += qp[i];
        } else if (qp.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            saida += static_cast<char>(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return saida;
}

// Concatenates the decoded payload of every encoded word in the header, so "Subject: ", folding
// whitespace and any text outside the words are dropped. Callers must therefore expect the whole
// subject to sit inside encoded words.
QByteArray DecodificarPalavras(const QByteArray& cabecalho) {
    QByteArray saida;
    QRegularExpression re(QStringLiteral(R"(=\?iso-8859-1\?Q\?([^?]*)\?=)"));
    for (auto it = re.globalMatch(QString::fromLatin1(cabecalho)); it.hasNext();) {
        QByteArray p = it.next().captured(1).toLatin1();
        // In Q encoding '_' stands for a space, so it is replaced before hex decoding. A real
        // underscore would arrive as "=5F" and survive.
        p.replace('_', ' ');
        saida += DecodificarQp(p);
    }
    return saida;
}

// The lone CR inside the body is expected back as CR LF. The fixed offset of -3 * 3600 seconds
// must be rendered as "-0300" in the Date header.
TEST(MensagemEmail, CabecalhosEssenciaisECorpoEmIso88591) {
    TMailData m{"alerta@arvalis.test", "ops@arvalis.test", "ops@arvalis.test", "Sensor Câmara atingiu 5,0ºC",
                "01/02/2025 - 10:11 - Sensor Câmara atingiu 5,0ºC\rAção: verificar"};
    const QDateTime agora(QDate(2025, 2, 4), QTime(10, 11, 12), QTimeZone(-3 * 3600));
    const QByteArray t = MensagemEmail::Montar(m, agora, "<id1@arvalis.test>");
    const qsizetype corte = t.indexOf("\r\n\r\n");
    ASSERT_GT(corte, 0);
    // Keeping the CR LF of the last header lets every contains("\r\n...\r\n") check match that
    // header too; startsWith then pins Date as the first header.
    const QByteArray cab = t.left(corte + 2);
    EXPECT_TRUE(cab.startsWith("Date: Tue, 04 Feb 2025 10:11:12 -0300\r\n"));
    EXPECT_TRUE(cab.contains("\r\nFrom: alerta@arvalis.test\r\n"));
    EXPECT_TRUE(cab.contains("\r\nTo: ops@arvalis.test\r\n"));
    EXPECT_TRUE(cab.contains("\r\nMessage-ID: <id1@arvalis.test>\r\n"));
    EXPECT_TRUE(cab.contains("\r\nMIME-Version: 1.0\r\n"));
    EXPECT_TRUE(cab.contains("\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"));
    EXPECT_TRUE(cab.contains("\r\nContent-Transfer-Encoding: quoted-printable\r\n"));
    EXPECT_TRUE(cab.contains("\r\nSubject: =?iso-8859-1?Q?"));
    EXPECT_EQ(DecodificarPalavras(cab), QString("Sensor Câmara atingiu 5,0ºC").toLatin1());
    // The body starts after the four bytes of the blank-line separator.
    const QByteArray corpo = DecodificarQp(t.mid(corte + 4));
    EXPECT_EQ(corpo,
              QString("01/02/2025 - 10:11 - Sensor Câmara atingiu 5,0ºC\r\nAção: verificar\r\n").toLatin1());
    // Splitting on LF leaves each line with its CR, and the piece after the final LF is empty,
    // which the isEmpty branch allows.
    for (const QByteArray& linha : t.split('\n')) {
        EXPECT_LE(linha.size(), 100) << linha.constData();
        EXPECT_TRUE(linha.isEmpty() || linha.endsWith('\r'));  // every line ends with CR LF
    }
}

TEST(MensagemEmail, AssuntoAsciiFicaLegivel) {
    EXPECT_EQ(MensagemEmail::CabecalhoAssunto("Teste de envio de e-mail."),
              "Subject: Teste de envio de e-mail.");
}

// The CR and LF become two spaces, so text after them stays inside the Subject line and cannot
// start a header of its own.
TEST(MensagemEmail, QuebraDeLinhaNoAssuntoNaoCriaOutroCabecalho) {
    const QByteArray c = MensagemEmail::CabecalhoAssunto("oi\r\nBcc: todos@x.test");
    EXPECT_FALSE(c.contains("\r\nBcc:"));
    EXPECT_EQ(c, "Subject: oi  Bcc: todos@x.test");
}

// Each of the 12 pieces has 28 or 29 characters (338 in all), so the subject must fold into
// several lines. Every folded line, trimmed of CR and leading whitespace, stays within 84
// characters. The decoded words still join back to the exact text, trailing space included.
TEST(MensagemEmail, AssuntoLongoComAcentoViraVariasPalavrasDobradas) {
    QString assunto;
    for (int i = 0; i < 12; ++i) {
        assunto += "Sensor Câmara fria número " + QString::number(i) + " ";
    }
    const QByteArray c = MensagemEmail::CabecalhoAssunto(assunto);
    for (const QByteArray& l : c.split('\n')) {
        EXPECT_LE(l.trimmed().size(), 84);
    }
    EXPECT_EQ(DecodificarPalavras(c), assunto.toLatin1());
}

struct CasoCorpo {
    const char* nome;
    QString texto;
};

void PrintTo(const CasoCorpo& c, std::ostream* os) {
    *os << c.nome;
}

class MensagemEmailCorpo : public ::testing::TestWithParam<CasoCorpo> {};

// Every output line must be 7-bit and at most 76 characters plus CR. The replace order matters: CR
// LF is first turned into LF so it is not doubled, then lone CR becomes LF, then every LF becomes
// CR LF. "linha1\rlinha2\r\nlinha3\nlinha4" thus expects three CR LF breaks.
TEST_P(MensagemEmailCorpo, VoltaIgualComLinhasCrLfDeAte76Caracteres) {
    const QByteArray qp = MensagemEmail::CorpoQuotedPrintable(GetParam().texto);
    for (const QByteArray& l : qp.split('\n')) {
        EXPECT_LE(l.size(), 77) << l.constData();  // 76 plus the CR
        for (const char c : l) {
            EXPECT_TRUE(static_cast<uchar>(c) < 128);
        }
    }
    QString esperado = GetParam().texto;
    esperado.replace("\r\n", "\n").replace('\r', '\n').replace('\n', "\r\n");
    EXPECT_EQ(DecodificarQp(qp), esperado.toLatin1());
}

// The cases cover a trailing space before a newline and a trailing tab, mixed breaks, 300 'é'
// (each "=E9", 900 encoded characters needing soft breaks), 90 '=' (each "=3D") after a long ASCII
// run, and empty text.
INSTANTIATE_TEST_SUITE_P(
    Casos, MensagemEmailCorpo,
    ::testing::Values(CasoCorpo{"acentos", "Umidade relativa alta na câmara: 95% — ação!"},
                      CasoCorpo{"igual_e_espaco_no_fim", "a=b \nfim\t"},
                      CasoCorpo{"so_cr", "linha1\rlinha2\r\nlinha3\nlinha4"},
                      CasoCorpo{"linha_longa", QString(300, QChar(0xE9))},
                      CasoCorpo{"linha_longa_ascii", QString(200, 'x') + " " + QString(90, '=')},
                      CasoCorpo{"vazio", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A dot at the start of any line, the first included, is doubled, while "b." mid-line is left
// alone. A final CR LF is added when the text lacks one, then the ".\r\n" terminator, so empty
// text gives just "\r\n.\r\n".
TEST(MensagemEmail, TransparenciaDuplicaPontoNoInicioDeLinhaEFecha) {
    EXPECT_EQ(MensagemEmail::Transparencia(".a\r\nb.\r\n.\r\n..c"), "..a\r\nb.\r\n..\r\n...c\r\n.\r\n");
    EXPECT_EQ(MensagemEmail::Transparencia(""), "\r\n.\r\n");
}

TEST(MensagemEmail, IdDaMensagemUsaODominioDoRemetente) {
    const QString id = MensagemEmail::NovoIdMensagem("alerta@arvalis.test");
    // The ID is 32 lowercase hex characters plus the domain after the sender's '@'. Two calls must
    // differ, and an empty sender falls back to localhost.
    EXPECT_TRUE(QRegularExpression("^<[0-9a-f]{32}@arvalis\\.test>$").match(id).hasMatch())
        << id.toStdString();
    EXPECT_NE(id, MensagemEmail::NovoIdMensagem("alerta@arvalis.test"));
    EXPECT_TRUE(MensagemEmail::NovoIdMensagem("").endsWith("@localhost>"));
}

// Addresses as operators typed them in the old system's lists.
TEST(MensagemEmail, EnderecoDoEnvelopeEhOQueEstaEntreOsSinais) {
    // Surrounding spaces and spaces inside the brackets are trimmed. The address comes from the
    // final bracket pair, not the "<1>" inside the quoted name. Text with an unclosed '<' comes
    // back unchanged.
    const std::pair<QString, QString> casos[] = {
        {"Nome <a@b.com>", "a@b.com"},
        {"  Jos\u00e9 da Silva <  ops@arvalis.test >  ", "ops@arvalis.test"},
        {"<a@b.com>", "a@b.com"},
        {"\"Frio, C\u00e2mara <1>\" <frio@x.test>", "frio@x.test"},
        {" simples@x.test ", "simples@x.test"},
        {"sem fecho <a@b.com", "sem fecho <a@b.com"},
        {"", ""},
    };
    for (const auto& [entrada, esperado] : casos) {
        EXPECT_EQ(MensagemEmail::EnderecoEnvelope(entrada), esperado) << entrada.toStdString();
    }
}

}  // namespace

/*
 * Tests the editing of the configuration tables: the sensor model TModeloSensores, the recipient
 * list TListaDestinatarios and the page TPaginaDestinatarios that drives a list through its
 * buttons, boxes and grid. Refusals come back as key strings, either returned by Nova and Salvar
 * or handed to a callback, and each test checks which key appears and in what order. A list is
 * built from its column names, an insertion check and a per-row check lambda that receives the
 * saved fields in column order. The page tests call Aplicacao() before creating any widget.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "ListaDestinatarios.h"
#include "ModeloSensores.h"
#include "PaginaDestinatarios.h"
#include "RegrasEdicao.h"
#include "TabelaRemota.h"

namespace {

// Builds a loaded row with number n, name "Camara n", limits of 2 to 8 degrees and 20 to 80
// percent, and Status kept in step with StatusBoolean. These limits differ from the model's
// defaults, so the tests can tell a loaded row from a defaulted one.
TLinhaSensor Sensor(int n, const QString& ip, bool monitorar = true) {
    TLinhaSensor l;
    l.Sensor = n;
    l.NomeSensor = QStringLiteral("Camara %1").arg(n);
    l.TemperaturaMinima = 2;
    l.TemperaturaMaxima = 8;
    l.UmidadeMinima = 20;
    l.UmidadeMaxima = 80;
    l.IP = ip;
    l.Status = monitorar ? "S" : "N";
    l.StatusBoolean = monitorar;
    return l;
}

// Growing from 2 to 4 rows leaves the loaded rows untouched and fills the new ones with defaults:
// number i+1, that number as the name, 18 to 30 degrees, 1 to 99 percent, port 8204, monitored.
// Shrinking back to 2 keeps the first two rows.
TEST(ModeloSensores, AumentarEDiminuirAQuantidade) {
    TModeloSensores m;
    m.DefinirLinhas({Sensor(1, "10.0.0.1"), Sensor(2, "10.0.0.2", false)});
    m.Redimensionar(4);
    ASSERT_EQ(m.rowCount(), 4);
    const auto& l = m.Linhas();
    EXPECT_EQ(l[0].NomeSensor, "Camara 1");
    EXPECT_EQ(l[1].IP, "10.0.0.2");
    EXPECT_FALSE(l[1].StatusBoolean);
    EXPECT_EQ(*l[1].TemperaturaMaxima, 8);
    for (int i : {2, 3}) {
        EXPECT_EQ(l[i].Sensor, i + 1);
        EXPECT_EQ(l[i].NomeSensor, QString::number(i + 1));
        EXPECT_EQ(*l[i].TemperaturaMinima, 18);
        EXPECT_EQ(*l[i].TemperaturaMaxima, 30);
        EXPECT_EQ(*l[i].UmidadeMinima, 1);
        EXPECT_EQ(*l[i].UmidadeMaxima, 99);
        EXPECT_EQ(l[i].Porta, 8204);
        EXPECT_TRUE(l[i].StatusBoolean);
        // The check is isNull, so a defaulted address must be a null QString, not merely an empty
        // one.
        EXPECT_TRUE(l[i].IP.isNull());
    }
    m.Redimensionar(2);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.Linhas()[1].NomeSensor, "Camara 2");
}

// Lowering the count and raising it again within the dialog gives the rows back as they were.
TEST(ModeloSensores, QuantidadeReduzidaEAumentadaDevolveAsLinhas) {
    TModeloSensores m;
    m.DefinirLinhas(
        {Sensor(1, "10.0.0.1"), Sensor(2, "10.0.0.2"), Sensor(3, "10.0.0.3"), Sensor(4, "10.0.0.4", false)});
    // After shrinking, MaiorNumero reports 2. Rows 3 and 4 are still held, because growing again
    // brings back their names, address and monitoring flag.
    m.Redimensionar(2);
    EXPECT_EQ(m.MaiorNumero(), 2);
    m.Redimensionar(3);
    EXPECT_EQ(m.Linhas()[2].NomeSensor, "Camara 3");
    m.Redimensionar(5);
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.Linhas()[3].IP, "10.0.0.4");
    EXPECT_FALSE(m.Linhas()[3].StatusBoolean);
    // The walk is 4 rows, then 2, then 3, then 5: rows 3 and 4 come back as loaded, and only
    // number 5 is new.
    EXPECT_EQ(m.Linhas()[4].NomeSensor, "5");  // a number never loaded gets the defaults
}

// Limits keep the service's two decimals through the grid: shown, stored and written as typed.
TEST(ModeloSensores, LimitesComDuasCasas) {
    TModeloSensores m;
    // Brazilian locale, so the comma is the shown separator. Input accepts both "2,25" and "8.75",
    // and a whole number is shown with one decimal, as "9" becomes "9,0".
    m.DefinirLocal(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m.DefinirLinhas({Sensor(1, "10.0.0.1")});
    m.ControlarValidacaoTelaSensor(true);
    const struct {
        int coluna;
        const char* digitado;
        const char* mostrado;
        double guardado;
    } casos[] = {
        {TModeloSensores::kTpMin, "2,25", "2,25", 2.25},
        {TModeloSensores::kTpMax, "8.75", "8,75", 8.75},
        {TModeloSensores::kUmMin, "20,55", "20,55", 20.55},
        {TModeloSensores::kUmMax, "99,98", "99,98", 99.98},
        {TModeloSensores::kTpMax, "9", "9,0", 9.0},
    };
    for (const auto& c : casos) {
        const auto i = m.index(0, c.coluna);
        ASSERT_TRUE(m.setData(i, c.digitado)) << c.digitado;
        EXPECT_EQ(m.data(i).toString(), c.mostrado);
    }
    const TLinhaSensor& l = m.Linhas()[0];
    // EXPECT_DOUBLE_EQ requires 2.25, 20.55 and 99.98 to be stored without rounding. The maximum
    // temperature is not checked here, because its last case overwrote it with 9.
    EXPECT_DOUBLE_EQ(*l.TemperaturaMinima, 2.25);
    EXPECT_DOUBLE_EQ(*l.UmidadeMinima, 20.55);
    EXPECT_DOUBLE_EQ(*l.UmidadeMaxima, 99.98);
}

// The checks apply only after ControlarValidacaoTelaSensor(true). Each refusal makes setData
// return false and passes one key to the DefinirAoRecusar callback, in the order of the attempts.
TEST(ModeloSensores, ChecagensSoComAValidacaoLigada) {
    TModeloSensores m;
    // Under the C locale "-5,0" is still accepted, and it is then shown with a dot as "-5.0".
    m.DefinirLocal(QLocale::c());
    QStringList recusas;
    m.DefinirAoRecusar([&](const char* chave) { recusas << chave; });
    m.DefinirLinhas({Sensor(1, "10.0.0.1"), Sensor(2, "10.0.0.2")});
    const auto ip1 = m.index(0, TModeloSensores::kIP);
    const auto tmin = m.index(0, TModeloSensores::kTpMin);

    // The next setData restores the address, so the checks below start from two distinct
    // addresses.
    EXPECT_TRUE(m.setData(ip1, "10.0.0.2"));  // validation off: anything goes
    m.setData(ip1, "10.0.0.1");
    m.ControlarValidacaoTelaSensor(true);
    // The padded text is refused with cstSensorIPOutroSensor, the first key in the list below. So
    // the spaces are dropped before it is compared with sensor 2's 10.0.0.2.
    EXPECT_FALSE(m.setData(ip1, " 10.  0.  0.  2"));
    EXPECT_TRUE(m.setData(ip1, "10.0.0.1"));
    // -10.1 is below the permitted minimum. "abc" and "nan" each give cstNumeroInvalido.
    EXPECT_FALSE(m.setData(tmin, "-10,1"));
    EXPECT_FALSE(m.setData(tmin, "abc"));
    EXPECT_FALSE(m.setData(tmin, "nan"));  // every comparison with NaN would pass
    EXPECT_FALSE(m.setData(m.index(0, TModeloSensores::kNome), QString::fromUtf8("Câmara fria Ω €")));
    // A 21-character name is refused with cstNomeSensorLimite, so a name holds at most 20
    // characters.
    EXPECT_FALSE(m.setData(m.index(0, TModeloSensores::kNome), "123456789012345678901"));
    EXPECT_TRUE(m.setData(tmin, "-5,0"));
    EXPECT_EQ(m.data(tmin).toString(), "-5.0");
    // Six refusals give exactly six keys. The accepted edits of the address and of the value -5
    // add nothing to the list.
    EXPECT_EQ(recusas,
              (QStringList{"cstSensorIPOutroSensor", "cstTemperaturaMinPermitida", "cstNumeroInvalido",
                           "cstNumeroInvalido", "cstCaractereInvalido", "cstNomeSensorLimite"}));
    EXPECT_EQ(m.Linhas()[0].NomeSensor, "Camara 1");
    // A refused address leaves the address-check table as it was.
    EXPECT_EQ(m.MemValidarIpSensor().at(0).IP, "10.0.0.1");
    // The monitoring column is edited through CheckStateRole. Unchecking it writes "N" into the
    // row's Status text.
    EXPECT_TRUE(m.setData(m.index(1, TModeloSensores::kMonitorar), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(m.Linhas()[1].Status, "N");
}

// Each Nova is followed by a Salvar before the next Nova. The eleventh e-mail Nova is refused with
// cstLimiteContaEmail, and rowCount stays at 10, so the refused Nova adds no row. The SMS list
// stops at three.
TEST(ListaDestinatarios, LimitesDeLinhas) {
    TListaDestinatarios emails(
        {"NomeConta", "dsPara"}, RegrasEdicao::ChecarInsercaoEmail,
        [](const QStringList& c) { return RegrasEdicao::ChecarLinhaEmail(c[0], c[1]); });
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(emails.Nova(), nullptr);
        ASSERT_EQ(emails.Salvar({QString::number(i), QStringLiteral("p%1@exemplo.com").arg(i)}), nullptr);
    }
    EXPECT_STREQ(emails.Nova(), "cstLimiteContaEmail");
    EXPECT_EQ(emails.rowCount(), 10);

    TListaDestinatarios sms(
        {"NomeConta", "nrDDD", "Telefone1"}, RegrasEdicao::ChecarInsercaoSms,
        [](const QStringList& c) { return RegrasEdicao::ChecarLinhaSms(c[0], c[2], c[1]); });
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sms.Nova(), nullptr);
        ASSERT_EQ(sms.Salvar({QStringLiteral("Joao %1").arg(i), "11", "99998888"}), nullptr);
    }
    EXPECT_STREQ(sms.Nova(), "cstLimiteContaSms");
}

// The service keeps one row per account name: a second "Plantão Câmara" would replace the first.
TEST(ListaDestinatarios, NomeDeContaRepetidoRecusado) {
    TListaDestinatarios emails(
        {"NomeConta", "dsPara"}, RegrasEdicao::ChecarInsercaoEmail,
        [](const QStringList& c) { return RegrasEdicao::ChecarLinhaEmail(c[0], c[1]); });
    ASSERT_EQ(emails.Nova(), nullptr);
    ASSERT_EQ(emails.Salvar({QString::fromUtf8("Plantão Câmara"), "a@exemplo.com"}), nullptr);
    ASSERT_EQ(emails.Nova(), nullptr);
    // The name differs only in case and a trailing space, yet it is refused as a duplicate. The
    // row stays in edit, so the corrected Salvar succeeds with no new Nova.
    EXPECT_STREQ(emails.Salvar({QString::fromUtf8("plantão câmara "), "b@exemplo.com"}), "cstContaDuplicada");
    EXPECT_TRUE(emails.Editando());
    EXPECT_EQ(emails.Salvar({QString::fromUtf8("Plantão Câmara 2"), "b@exemplo.com"}), nullptr);
    EXPECT_EQ(emails.rowCount(), 2);
}

TEST(ListaDestinatarios, LinhaRecusadaFicaEmEdicaoECancelarARemove) {
    TListaDestinatarios emails(
        {"NomeConta", "dsPara"}, RegrasEdicao::ChecarInsercaoEmail,
        [](const QStringList& c) { return RegrasEdicao::ChecarLinhaEmail(c[0], c[1]); });
    ASSERT_EQ(emails.Nova(), nullptr);
    // An address without "@" and a domain is refused. Cancelar on the refused new row removes it,
    // leaving zero rows.
    EXPECT_STREQ(emails.Salvar({"Plantao", "plantao"}), "cstEmailDestinoInvalido");
    EXPECT_TRUE(emails.Editando());
    emails.Cancelar();
    EXPECT_FALSE(emails.Editando());
    EXPECT_EQ(emails.rowCount(), 0);
}

// The level column: read from the service's list, edited in the grid (1 to 3 only, also on a row being
// inserted, whose level the boxes' save keeps); a service that sends no level shows 1 and nothing to edit,
// and the rows keep an empty level (the save then keeps what the service stores).
TEST(ListaDestinatarios, NivelLidoEditadoNaGradeOuSomenteLeitura) {
    // Makes a fresh list whose third field is Nivel, so each half of the test starts from an empty
    // list.
    const auto lista = [] {
        return std::make_unique<TListaDestinatarios>(
            QStringList{"NomeConta", "dsPara", "Nivel"}, RegrasEdicao::ChecarInsercaoEmail,
            [](const QStringList& c) { return RegrasEdicao::ChecarLinhaEmail(c[0], c[1]); });
    };
    TTabelaRemota comNivel({{"NomeConta", TipoColuna::Texto, 30, false},
                            {"dsPara", TipoColuna::Texto, 50, false},
                            {"Nivel", TipoColuna::Inteiro, 0, false}});
    comNivel.AdicionarLinha({"Plantao", "plantao@exemplo.com", 2});
    auto emails = lista();
    emails->Carregar(comNivel);
    // Three fields are named but the grid shows two columns. The level cell is editable, while
    // column 0 is not.
    ASSERT_EQ(emails->columnCount(), 2);
    const QModelIndex nivel = emails->index(0, TListaDestinatarios::kColunaNivel);
    EXPECT_EQ(nivel.data().toString(), "2");
    EXPECT_TRUE(emails->flags(nivel) & Qt::ItemIsEditable);
    EXPECT_FALSE(emails->flags(emails->index(0, 0)) & Qt::ItemIsEditable);
    // 4 and 0 are outside 1 to 3, and "nan" and the empty text are not numbers, so all four are
    // refused. " 3 " is accepted, so the text is trimmed first.
    for (const char* recusado : {"4", "0", "nan", ""}) {
        EXPECT_FALSE(emails->setData(nivel, recusado)) << recusado;
    }
    EXPECT_TRUE(emails->setData(nivel, " 3 "));
    ASSERT_EQ(emails->Nova(), nullptr);
    // A row being inserted shows level 1 before any edit. The 2 set on it survives Salvar, even
    // though Salvar receives only the name and the address.
    EXPECT_EQ(emails->index(1, TListaDestinatarios::kColunaNivel).data().toString(), "1");
    EXPECT_TRUE(emails->setData(emails->index(1, TListaDestinatarios::kColunaNivel), "2"));
    ASSERT_EQ(emails->Salvar({"Gerente", "gerente@exemplo.com"}), nullptr);
    EXPECT_EQ(emails->Linhas(), (QList<QStringList>{{"Plantao", "plantao@exemplo.com", "3"},
                                                    {"Gerente", "gerente@exemplo.com", "2"}}));

    // The service's table has no Nivel column. The cell then shows 1 but cannot be edited, and
    // both the loaded row and the new row keep an empty third field.
    TTabelaRemota semNivel(
        {{"NomeConta", TipoColuna::Texto, 30, false}, {"dsPara", TipoColuna::Texto, 50, false}});
    semNivel.AdicionarLinha({"Plantao", "plantao@exemplo.com"});
    auto antigas = lista();
    antigas->Carregar(semNivel);
    const QModelIndex fixo = antigas->index(0, TListaDestinatarios::kColunaNivel);
    EXPECT_EQ(fixo.data().toString(), "1");
    EXPECT_FALSE(antigas->flags(fixo) & Qt::ItemIsEditable);
    EXPECT_FALSE(antigas->setData(fixo, "2"));
    ASSERT_EQ(antigas->Nova(), nullptr);
    ASSERT_EQ(antigas->Salvar({"Gerente", "gerente@exemplo.com"}), nullptr);
    EXPECT_EQ(antigas->Linhas(), (QList<QStringList>{{"Plantao", "plantao@exemplo.com", ""},
                                                     {"Gerente", "gerente@exemplo.com", ""}}));
}

// With the keyboard: the level cell of the current row takes a digit typed on it; the arrows' box takes
// nothing outside 1 to 3.
TEST(PaginaDestinatarios, NivelDigitadoNaGrade) {
    Aplicacao();
    TListaDestinatarios emails(
        {"NomeConta", "dsPara", "Nivel"}, RegrasEdicao::ChecarInsercaoEmail,
        [](const QStringList& c) { return RegrasEdicao::ChecarLinhaEmail(c[0], c[1]); });
    emails.DefinirLinhas({{"Plantao", "plantao@exemplo.com", "1"}});
    TPaginaDestinatarios pagina(emails, "Email",
                                {{"DBEConta", "Nome da conta:", 30}, {"DBEPara", "e-mail:", 50}}, "nota",
                                [](const char*) {});
    pagina.show();
    pagina.activateWindow();
    // The window must be active, or the key clicks would not reach the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pagina));
    QTableView* grade = pagina.Grade();
    grade->setFocus();
    grade->setCurrentIndex(emails.index(0, TListaDestinatarios::kColunaNivel));
    // Typing a digit on the current cell opens a spin-box editor named sedNivel. Several may be
    // found, and the visible one is taken as the open editor.
    const auto digitar = [&](const char* digito) {
        QTest::keyClick(grade, digito[0]);
        QSpinBox* editor = nullptr;
        for (auto* s : grade->findChildren<QSpinBox*>("sedNivel")) {
            editor = s->isVisible() ? s : editor;
        }
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);  // committed and closed by a queued call
        // processEvents runs the queued commit and close. Sending the DeferredDelete events then
        // destroys the closed editor before the next digit is typed.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    digitar("3");
    EXPECT_EQ(emails.Linhas().at(0).at(2), "3");
    // The box does not take 7, so Return commits the unchanged 3.
    digitar("7");  // refused by the box: the level stays
    EXPECT_EQ(emails.Linhas().at(0).at(2), "3");
    digitar("2");
    EXPECT_EQ(emails.Linhas().at(0).at(2), "2");
}

// At first the delete and test buttons and the boxes are disabled. Nova enables the boxes and the
// save button, but test stays disabled while a row is being edited. A refused save reports through
// the callback, and an accepted one disables the boxes and enables test. Deleting the last row
// disables delete and test again.
TEST(PaginaDestinatarios, BotoesSeguemOEstadoDaLista) {
    Aplicacao();
    TListaDestinatarios emails(
        {"NomeConta", "dsPara"}, RegrasEdicao::ChecarInsercaoEmail,
        [](const QStringList& c) { return RegrasEdicao::ChecarLinhaEmail(c[0], c[1]); });
    QStringList mensagens;
    TPaginaDestinatarios pagina(emails, "Email",
                                {{"DBEConta", "Nome da conta:", 30}, {"DBEPara", "e-mail:", 50}}, "nota",
                                [&](const char* c) { mensagens << c; });
    const auto botao = [&](const char* nome) { return pagina.findChild<QPushButton*>(nome); };
    EXPECT_FALSE(botao("abnApagarEmail")->isEnabled());
    EXPECT_FALSE(botao("abnTestarEmail")->isEnabled());
    EXPECT_FALSE(pagina.Caixa(0)->isEnabled());
    botao("abnNovaEmail")->click();
    EXPECT_TRUE(pagina.Caixa(0)->isEnabled());
    EXPECT_TRUE(botao("abnSalvarEmail")->isEnabled());
    EXPECT_FALSE(botao("abnTestarEmail")->isEnabled());
    pagina.Caixa(0)->setText("Plantao");
    // An address with nothing before "@" is refused with cstEmailDestinoInvalido, and the row
    // stays in edit for the corrected address.
    pagina.Caixa(1)->setText("@exemplo.com");
    botao("abnSalvarEmail")->click();
    EXPECT_EQ(mensagens, QStringList{"cstEmailDestinoInvalido"});
    pagina.Caixa(1)->setText("plantao@exemplo.com");
    botao("abnSalvarEmail")->click();
    EXPECT_EQ(emails.Linhas(), (QList<QStringList>{{"Plantao", "plantao@exemplo.com"}}));
    EXPECT_TRUE(botao("abnTestarEmail")->isEnabled());
    EXPECT_FALSE(pagina.Caixa(0)->isEnabled());
    botao("abnApagarEmail")->click();
    EXPECT_EQ(emails.rowCount(), 0);
    EXPECT_FALSE(botao("abnApagarEmail")->isEnabled());
    EXPECT_FALSE(botao("abnTestarEmail")->isEnabled());
}

}  // namespace

/*
 * Tests how language files are loaded and applied. With no file, every message is the built-in
 * text. The shipped pt-BR file carries every built-in key. A value's `*|*` marks become line
 * breaks. A file is read as UTF-8 when valid and as Windows-1252 otherwise. A section's entries
 * rewrite the matching widgets' captions, hints, lines and items. Message boxes take their button
 * captions in order. The loaded language is process-wide state set by CarregarIdioma and cleared
 * by DescarregarIdioma, so tests that load one unload it before others rely on the built-in texts.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "ArquivoIdioma.h"
#include "Cp1252.h"
#include "FRMMensAlerta.h"
#include "PastaTeste.h"
#include "TextosPadrao.h"
#include "UntIdioma.h"

namespace {

// Writes the text as Windows-1252 bytes and parses it straight into a TArquivoIdioma, without
// making it the program's current language, so only the calls that receive this object see it.
std::shared_ptr<const TArquivoIdioma> Idioma(const TPastaTeste& pasta, const QString& texto) {
    pasta.Gravar(QStringLiteral("IDIOMA.INI"), Cp1252::Codificar(texto));
    return TArquivoIdioma::Carregar(pasta.Arquivo(QStringLiteral("IDIOMA.INI")));
}

// A window shaped like the configuration dialog: the components the language rules address.
struct TJanelaTeste {
    QWidget janela;
    QLabel* rotulo = new QLabel(QStringLiteral("Porta:"), &janela);
    QPushButton* botao = new QPushButton(QStringLiteral("Testar"), &janela);
    QPlainTextEdit* memo = new QPlainTextEdit(QStringLiteral("um\ndois"), &janela);
    QComboBox* lista = new QComboBox(&janela);
    QTableWidget* grade = new QTableWidget(1, 2, &janela);
    QTabWidget* abas = new QTabWidget(&janela);
    TJanelaTeste() {
        janela.setObjectName(QStringLiteral("FRMConfigurar"));
        janela.setWindowTitle(QStringLiteral("Configurar"));
        rotulo->setObjectName(QStringLiteral("Label2"));
        botao->setObjectName(QStringLiteral("abnTestar"));
        memo->setObjectName(QStringLiteral("Memo1"));
        lista->setObjectName(QStringLiteral("scbNotEmail"));
        // Only three items, so an entry for items[3] has nothing to replace.
        lista->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO"), QStringLiteral("TALVEZ")});
        grade->setObjectName(QStringLiteral("DDBEmail"));
        grade->setHorizontalHeaderLabels({QStringLiteral("Conta"), QStringLiteral("Para")});
        abas->setObjectName(QStringLiteral("pgcConfig"));
        // Created without a parent; addTab hands the page to abas, which then owns it.
        auto* pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("tbsEmail"));
        abas->addTab(pagina, QStringLiteral("E-mail"));
    }
};

TEST(Idioma, SemArquivoTodaMensagemEhOTextoEmbutido) {
    Aplicacao();
    // Clears any language an earlier test left loaded, since TextosPadrao::Texto would otherwise
    // return that file's values instead of the built-in ones.
    UntIdioma::DescarregarIdioma();
    for (const auto* t = TextosPadrao::Inicio(); t != TextosPadrao::Fim(); ++t) {
        EXPECT_EQ(TextosPadrao::Texto(t->chave), QString::fromUtf8(t->texto)) << t->chave;
    }
    TPastaTeste pasta;
    // A file that does not exist fails to load and leaves the built-in texts in place, as the next
    // check shows.
    EXPECT_FALSE(UntIdioma::CarregarIdioma(pasta.Arquivo(QStringLiteral("PT_BR.INI"))));
    EXPECT_EQ(TextosPadrao::Texto("cstOk"), "OK");
}

TEST(Idioma, PtBrTrazAs92ChavesComOsTextosEmbutidos) {
    // The built-in table holds exactly 92 entries, so adding a key means changing this count and
    // the shipped file together.
    ASSERT_EQ(TextosPadrao::Quantidade(), 92);
    const auto idioma = TArquivoIdioma::Carregar(QStringLiteral(ARVALIS_PT_BR));
    ASSERT_TRUE(idioma);
    for (const auto* t = TextosPadrao::Inicio(); t != TextosPadrao::Fim(); ++t) {
        ASSERT_TRUE(idioma->Valor(QStringLiteral("Misc"), QLatin1String(t->chave))) << t->chave;
        QString esperado = QString::fromUtf8(t->texto).trimmed();  // settings values are kept trimmed
        // The fallback passed is empty, so a match can only come from the file's value, never from
        // the built-in text.
        EXPECT_EQ(UntIdioma::LerMensagemIdioma(QString(), QLatin1String(t->chave), idioma.get()), esperado)
            << t->chave;
    }
    // Each section header is searched for as raw bytes rather than through the parser, so a
    // section with no entries the parser keeps is still found.
    for (const char* secao : {"FRMPrincipal", "FRMConfigurar", "FRFRelTerm", "FRMMensAlerta", "FRMTerm",
                              "FRMMens", "FRMMens2", "FRMMens3"}) {
        QFile f(QStringLiteral(ARVALIS_PT_BR));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(QByteArray("[") + secao + "]")) << secao;
    }
}

TEST(Idioma, LerMensagemIdiomaQuebraLinhas) {
    TPastaTeste pasta;
    // The lines without "=" and with an empty key are there to show they do not stop the other
    // entries from loading.
    const auto idioma = Idioma(pasta,
                               "[Misc]\r\nlinhas=Linha 1*|*Linha 2\r\nvazia=\r\ninicio=*|*depois\r\n"
                               "tres=a*|**|*c\r\nquebrada sem igual\r\n=sem chave\r\nacento=Não\r\n");
    ASSERT_TRUE(idioma);
    struct Caso {
        const char* chave;
        QString esperado;
    };
    // Traced: "a*|**|*c" splits into "a", "" and "c", which are joined by CRLF into "a\r\n\r\nc".
    // "*|*depois" gives "" then "depois", and since the joined text is still empty, "depois"
    // replaces it with no leading break.
    const Caso casos[] = {
        {"linhas", QStringLiteral("Linha 1\r\nLinha 2")},
        {"vazia", QString()},
        {"inicio", QStringLiteral("depois")},  // while the joined text is empty a piece takes its place
        {"tres", QStringLiteral("a\r\n\r\nc")},
        {"ausente", QStringLiteral("embutido")},  // a key the file lacks: the built-in text, never empty
        {"acento", QString::fromUtf8("Não")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(
            UntIdioma::LerMensagemIdioma(QStringLiteral("embutido"), QLatin1String(c.chave), idioma.get()),
            c.esperado)
            << c.chave;
    }
    // With no language object the fallback comes back even for a key the file has.
    EXPECT_EQ(UntIdioma::LerMensagemIdioma(QStringLiteral("embutido"), QStringLiteral("linhas"), nullptr),
              "embutido");
}

// Editors of today save language files as UTF-8: such a file (with or without its byte-order mark) is
// read as UTF-8; any other file as Windows-1252, as the files of the program always were.
TEST(Idioma, ArquivoUtf8OuWindows1252) {
    Aplicacao();
    const QString texto = QString::fromUtf8("Configuración – ação");
    struct Caso {
        const char* nome;
        QByteArray inicio;  // before the first section: a byte-order mark
        QByteArray bytes;
        QString esperado;
    };
    // The same words without the dash, encoded as Windows-1252 bytes, so every character has a
    // single-byte form.
    const QByteArray cp1252 = Cp1252::Codificar(QString::fromUtf8("Configuración ação"));
    const Caso casos[] = {
        {"utf-8", {}, texto.toUtf8(), texto},
        {"utf-8 com bom", "\xEF\xBB\xBF", texto.toUtf8(), texto},
        {"windows-1252", {}, cp1252, QString::fromUtf8("Configuración ação")},
        {"utf-8 truncado lido como windows-1252",
         {},
         QByteArray("Configuraci\xC3"),
         QString::fromUtf8("ConfiguraciÃ")},
        {"so ascii", {}, QByteArray("Configuracao"), QStringLiteral("Configuracao")},
    };
    // Each case gets a fresh folder and loads its file as the current language, replacing the
    // previous case's one.
    for (const Caso& c : casos) {
        TPastaTeste pasta;
        // The same bytes go into a window caption and a Misc message, so both the window path and
        // the message path decode them.
        pasta.Gravar(QStringLiteral("PT_BR.INI"), c.inicio + "[FRMMensAlerta]\r\nFRMMensAlerta.Caption=" +
                                                      c.bytes + "\r\n[Misc]\r\ncstOk=" + c.bytes + "\r\n");
        // The case of "utf-8 truncado" ends in a lead byte with no continuation byte. That is not
        // valid UTF-8, so the whole file is read as Windows-1252, giving "ConfiguraciÃ".
        ASSERT_TRUE(UntIdioma::CarregarIdioma(pasta.Arquivo(QStringLiteral("PT_BR.INI")))) << c.nome;
        TFRMMensAlerta janela;  // a real window applies the file when it is made
        EXPECT_EQ(janela.windowTitle(), c.esperado) << c.nome;
        EXPECT_EQ(TextosPadrao::Texto("cstOk"), c.esperado) << c.nome;
        EXPECT_EQ(TextosPadrao::Texto("cstSim"), "Sim") << c.nome;  // missing from the file: built-in
    }
    // Leaves the built-in texts in force for the tests that follow.
    UntIdioma::DescarregarIdioma();
}

TEST(Idioma, AplicarIdiomaSegueAsRegrasDeVazioEAusente) {
    Aplicacao();
    TPastaTeste pasta;
    const auto idioma = Idioma(pasta,
                               "[FRMConfigurar]\r\n"
                               "FRMConfigurar.Caption=Settings\r\n"
                               "FRMConfigurar.Label2.Caption=\r\n"
                               "FRMConfigurar.abnTestar.Caption=Test\r\n"
                               "FRMConfigurar.abnTestar.Hint=Sends a test\r\n"
                               "FRMConfigurar.Memo1.lines[0]=\r\n"
                               "FRMConfigurar.scbNotEmail.items[0]=YES\r\n"
                               "FRMConfigurar.scbNotEmail.items[3]=FOURTH\r\n"
                               "FRMConfigurar.DDBEmail.items[1]=To\r\n"
                               "FRMConfigurar.pgcConfig.items[0]=Mail\r\n"
                               "FRMConfigurar.Inexistente.Caption=nada\r\n"
                               "[Outra]\r\nFRMConfigurar.abnTestar.Caption=errado\r\n");
    ASSERT_TRUE(idioma);
    TJanelaTeste j;
    // Only the section named after janela's object name applies. The [Outra] entry for the same
    // button is ignored, which is why the caption reads "Test" and not "errado".
    UntIdioma::AplicarIdioma({&j.janela}, *idioma);
    EXPECT_EQ(j.janela.windowTitle(), "Settings");
    EXPECT_EQ(j.rotulo->text(), "Porta:");  // empty value: unchanged
    EXPECT_EQ(j.botao->text(), "Test");
    EXPECT_EQ(j.botao->toolTip(), "Sends a test");
    EXPECT_EQ(j.memo->toPlainText(), "\ndois");  // empty line value: applies
    EXPECT_EQ(j.lista->count(), 3);              // a file cannot add items
    EXPECT_EQ(j.lista->itemText(0), "YES");
    // items[3] names an index the combo box lacks, so the entry is skipped and item 2 keeps
    // "TALVEZ".
    EXPECT_EQ(j.lista->itemText(2), "TALVEZ");
    // For the grid, items[n] sets the header of column n: column 1 becomes "To" and column 0 keeps
    // "Conta".
    EXPECT_EQ(j.grade->horizontalHeaderItem(0)->text(), "Conta");
    EXPECT_EQ(j.grade->horizontalHeaderItem(1)->text(), "To");
    EXPECT_EQ(j.abas->tabText(0), "Mail");
}

TEST(Idioma, ExibirMensagemTrocaAsLegendasNaOrdemDosBotoes) {
    Aplicacao();
    QStringList legendas;
    QMessageBox::Icon icone{};
    // The hook receives the fully built box, and its return value becomes the answer, so no dialog
    // waits for a user.
    UntIdioma::DefinirRespostaMensagem([&](QMessageBox& caixa) {
        legendas = {caixa.button(QMessageBox::Ok)->text(), caixa.button(QMessageBox::Cancel)->text()};
        icone = caixa.icon();
        return QMessageBox::Cancel;
    });
    // The captions are given in the order of the buttons in the flags: "Sim" goes to Ok and "Não"
    // to Cancel.
    const auto r = UntIdioma::ExibirMensagem(
        QStringLiteral("Sair?"), QStringLiteral("Titulo"), UntIdioma::TipoMensagem::Confirmacao,
        {QStringLiteral("Sim"), QString::fromUtf8("Não")}, QMessageBox::Ok | QMessageBox::Cancel);
    // Removes the hook, whose lambda captures locals of this test, so later message boxes are not
    // answered by it.
    UntIdioma::DefinirRespostaMensagem({});
    EXPECT_EQ(r, QMessageBox::Cancel);
    EXPECT_EQ(legendas, QStringList({QStringLiteral("Sim"), QString::fromUtf8("Não")}));
    EXPECT_EQ(icone, QMessageBox::Question);
}

}  // namespace

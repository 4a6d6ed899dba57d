/*
 * GoogleTest cases drive the configuration dialog TFRMConfigurar against a session filled from
 * in-memory tables, with no service connected. The fixture builds sensor, e-mail, SMS and provider
 * tables plus a key/value cache, and Sessao() creates the session from them on first use, so a
 * test may change the cache before that call. Every message box goes through UntIdioma's answer
 * hook: its text is recorded in mensagens and it is answered with resposta, so a test can check
 * what was shown and also choose the user's reply. Each test then finds widgets by object name and
 * checks loaded values, edit limits, focus and key handling, and page layout.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "FRMConfigurar.h"
#include "ModeloSensores.h"
#include "PastaTeste.h"
#include "RegrasEdicao.h"
#include "SessaoServico.h"
#include "TabelaRemota.h"
#include "TraducaoQt.h"
#include "UntIdioma.h"

namespace {

// The dialog with no service behind it: the cache and lists of a main window that has just loaded.
class DialogoTela : public ::testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        // The hook captures this, so TearDown resets it; otherwise a later message box would call
        // into a destroyed fixture.
        UntIdioma::DefinirRespostaMensagem([this](QMessageBox& caixa) {
            mensagens << caixa.text();
            return resposta;
        });
        // The 20 given for NOMESENSOR is what the grid's name editor later shows as its maxLength.
        sensores = TTabelaRemota({{"SENSOR", TipoColuna::Inteiro},
                                  {"NOMESENSOR", TipoColuna::Texto, 20},
                                  {"TEMPERATURAMINIMA", TipoColuna::Real},
                                  {"TEMPERATURAMAXIMA", TipoColuna::Real},
                                  {"UMIDADEMINIMA", TipoColuna::Real},
                                  {"UMIDADEMAXIMA", TipoColuna::Real},
                                  {"IP", TipoColuna::Texto},
                                  {"PORTA", TipoColuna::Inteiro},
                                  {"TESTAR", TipoColuna::Texto},
                                  {"RESULTADO", TipoColuna::Texto},
                                  {"STATUS", TipoColuna::Texto}});
        // Two rows, matching the quantity box's expected value of 2. The second row's STATUS "N"
        // loads as StatusBoolean false.
        sensores.AdicionarLinha(
            {1, "Camara fria 1", 2.0, 8.0, 20.0, 80.0, "192.168.1.100", 8204, "", "", "S"});
        sensores.AdicionarLinha(
            {2, "Sala de vacinas", 2.0, 8.0, 30.0, 70.0, "192.168.1.101", 8204, "", "", "N"});
        emails = TTabelaRemota({{"NomeConta", TipoColuna::Texto, 30}, {"dsPara", TipoColuna::Texto, 50}});
        emails.AdicionarLinha({"Plantao", "plantao@exemplo.com"});
        // The SMS table is left with no rows.
        sms = TTabelaRemota({{"NomeConta", TipoColuna::Texto, 30},
                             {"Telefone1", TipoColuna::Texto, 40},
                             {"nrDDD", TipoColuna::Inteiro}});
        provedores = TTabelaRemota({{"CdProvedor", TipoColuna::Inteiro},
                                    {"NmProvedor", TipoColuna::Texto},
                                    {"dsUrlProvedor", TipoColuna::Texto}});
        provedores.AdicionarLinha({1, "Provedor A", "https://a.exemplo"});
        provedores.AdicionarLinha({2, "Provedor B", "https://b.exemplo"});
        // Several tests check these loaded values. SMSCODPROVEDOR "2" selects the provider with
        // code 2, "Provedor B". An empty TEMPO is expected to show as 2 minutes. "1.500" is
        // expected to show as 1500.
        cache = {{"NOTIFICAREMAIL", "SIM"},     {"NOTIFICARSMS", "SIM"},
                 {"SMSCODPROVEDOR", "2"},       {"AUTSERVIDORWWW", "SIM"},
                 {"PORTASERVWWW", "8080"},      {"TEMPO", ""},
                 {"LOGTEMPTXT", "SIM"},         {"SALVAREM", "/var/lib/arvalis/Temperatura/Temperatura.txt"},
                 {"SMSLIMITECREDITO1", "1.500"}};
    }
    // Clearing the hook leaves no lambda holding a pointer to this fixture after it is gone.
    void TearDown() override { UntIdioma::DefinirRespostaMensagem({}); }

    // A session that has loaded the cache and lists and is not connected.
    TSessaoServico& Sessao() {
        // The session is built once per test. Edits to cache or the tables after the first call do
        // not reach it.
        if (!sessao) {
            sessao = std::make_unique<TSessaoServico>(pasta.Caminho());
            sessao->DefinirDados(cache, sensores, emails, sms, provedores);
        }
        return *sessao;
    }
    // The dialog's title is expected to be this text followed by " - Configurações".
    static QString Titulo() { return QStringLiteral("Norvex - Arvalis v4.35.0.23"); }

    TTabelaRemota sensores, emails, sms, provedores;
    QHash<QString, QString> cache;
    QStringList mensagens;
    QMessageBox::StandardButton resposta = QMessageBox::Ok;  // the answer of every message box
    // pasta is declared before sessao, so it is destroyed after the session that uses its path.
    TPastaTeste pasta;
    std::unique_ptr<TSessaoServico> sessao;
};

TEST_F(DialogoTela, CarregaOsValoresEAsRegrasDeHabilitacao) {
    TFRMConfigurar d(Sessao(), Titulo());
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Norvex - Arvalis v4.35.0.23 - Configurações"));
    const auto combo = [&](const char* n) { return d.findChild<QComboBox*>(n)->currentText(); };
    EXPECT_EQ(combo("sedHoraMin"), "24 H");
    EXPECT_EQ(combo("scbPopup"), "SIM");
    EXPECT_EQ(combo("scbAutModoSSL"), "Desligado");
    EXPECT_EQ(combo("scbDiscador"), "");
    // The provider is chosen by code, not by position in the list.
    EXPECT_EQ(combo("scbProvedorSms"), "Provedor B");
    EXPECT_EQ(d.findChild<QSpinBox*>("sedTempo")->value(), 2);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedLimite1")->value(), 1500);
    // The maximum is 30 sensors. The value equals the two rows loaded.
    EXPECT_EQ(d.findChild<QSpinBox*>("sedQtdeTermo")->maximum(), 30);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedQtdeTermo")->value(), 2);
    EXPECT_EQ(d.Sensores().Linhas().at(1).StatusBoolean, false);
    // Without a service the message lists cannot be read: both messages, both boxes empty.
    EXPECT_EQ(mensagens.size(), 2);
    auto* sub = d.findChild<QTabWidget*>("pgcSms");
    // With the cached values, the low-balance sub-page starts hidden while the e-mail origin page
    // is shown.
    EXPECT_FALSE(sub->isTabVisible(sub->indexOf(d.findChild<QWidget*>("tabSaldoBaixo"))));
    auto* email = d.findChild<QTabWidget*>("pgcEmail");
    EXPECT_TRUE(email->isTabVisible(email->indexOf(d.findChild<QWidget*>("tabEmailOrigem"))));

    // "NÃO" hides the e-mail sub-pages; the authentication list empties its boxes even on the same item.
    auto* notificar = d.findChild<QComboBox*>("scbNotEmail");
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it itself.
    notificar->setCurrentIndex(1);
    emit notificar->activated(1);
    EXPECT_FALSE(email->isTabVisible(email->indexOf(d.findChild<QWidget*>("tabEmailOrigem"))));
    EXPECT_FALSE(email->isTabVisible(email->indexOf(d.findChild<QWidget*>("tabEmailDestino"))));
    auto* aut = d.findChild<QComboBox*>("scbAutEmail");
    aut->setCurrentIndex(0);
    emit aut->activated(0);
    // Activating the same item again after typing shows the boxes are emptied on every activation,
    // not only when the item changes.
    d.findChild<QLineEdit*>("sedUsuario")->setText("usuario");
    emit aut->activated(0);
    EXPECT_EQ(d.findChild<QLineEdit*>("sedUsuario")->text(), "");
    EXPECT_EQ(d.findChild<QLineEdit*>("sedSenha")->echoMode(), QLineEdit::Password);

    // The SMS message box drops digits and accented letters, also when pasted.
    auto* sms = d.findChild<QPlainTextEdit*>("SemMensSms");
    // The digit "3" and the "á" are dropped, but the spaces around the digit stay, leaving two
    // spaces.
    sms->setPlainText(QString::fromUtf8("Camara 3 está fria"));
    EXPECT_EQ(sms->toPlainText(), "Camara  est fria");

    // Balance limits: limit 2 cannot come within 10 of limit 1.
    auto* limite1 = d.findChild<QSpinBox*>("sedLimite1");
    auto* limite2 = d.findChild<QSpinBox*>("sedLimite2");
    // Limits 25 and 15 are exactly 10 apart. Stepping limit 2 up to 16, or limit 1 down to 24,
    // would close the gap, so both steps are refused. Once limit 2 drops to 14, limit 1 may drop
    // to 24.
    limite1->setValue(25);
    limite2->setValue(15);
    limite2->stepBy(1);
    EXPECT_EQ(limite2->value(), 15);
    limite1->stepBy(-1);
    EXPECT_EQ(limite1->value(), 25);
    limite2->stepBy(-1);
    EXPECT_EQ(limite2->value(), 14);
    limite1->stepBy(-1);
    EXPECT_EQ(limite1->value(), 24);
    // The text is checked too, so the box does not keep showing a refused value.
    EXPECT_EQ(limite1->text(), "24");
    // The SMS resend minutes do not step below 2.
    auto* reenviar = d.findChild<QSpinBox*>("sedReenviarSms");
    reenviar->setValue(2);
    reenviar->stepBy(-1);
    EXPECT_EQ(reenviar->value(), 2);
    auto* tempo = d.findChild<QSpinBox*>("sedTempo");
    // At 60, one step up wraps to 1.
    tempo->setValue(60);
    tempo->stepBy(1);
    EXPECT_EQ(tempo->value(), 1);  // wraps
}

TEST_F(DialogoTela, EnderecoNaGradeERelogioDoBotao) {
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    auto* grade = d.findChild<QTableView*>("DDBNomeSensores");
    auto& m = d.Sensores();
    // Row 1 is the second sensor, and its address is edited through the grid's delegate.
    const QModelIndex ip = m.index(1, TModeloSensores::kIP);
    QAbstractItemDelegate* delegado = grade->itemDelegateForIndex(ip);
    // The editor comes straight from the delegate with no view holding it, so the unique_ptr owns
    // and deletes it.
    std::unique_ptr<QWidget> editor(delegado->createEditor(grade->viewport(), QStyleOptionViewItem(), ip));
    auto* caixa = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_TRUE(caixa);
    EXPECT_FALSE(caixa->inputMask().isEmpty());
    delegado->setEditorData(caixa, ip);
    caixa->setText("10.1.20.3");
    delegado->setModelData(caixa, &m, ip);
    // IpSemBrancos removes the blanks that the input mask leaves in the stored address.
    EXPECT_EQ(RegrasEdicao::IpSemBrancos(m.Linhas().at(1).IP), "10.1.20.3");
    caixa->setText("abc");  // the mask takes no letters: an empty address, refused
    delegado->setModelData(caixa, &m, ip);
    EXPECT_EQ(RegrasEdicao::IpSemBrancos(m.Linhas().at(1).IP), "10.1.20.3");
    EXPECT_EQ(mensagens.last(), QString::fromUtf8("Ip não preenchido."));

    // Waits up to 5 s for the clock button's caption to change, then checks it against the current
    // time.
    auto* relogio = d.findChild<QToolButton*>("sbtAtualizarHorario");
    const QString antes = relogio->text();
    EXPECT_TRUE(EsperarAte([&] { return relogio->text() != antes; }, 5000));
    // A caption read just before midnight and compared just after gives 86399 seconds, which the
    // check below accepts.
    const int atraso = std::abs(QTime::fromString(relogio->text(), "hh:mm:ss").secsTo(QTime::currentTime()));
    EXPECT_TRUE(atraso <= 1 || atraso >= 86399) << atraso;  // the caption is the clock's (midnight wraps)
}

TEST_F(DialogoTela, PortaWebConferidaAoSairDoCampo) {
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    mensagens.clear();
    auto* porta = d.findChild<QSpinBox*>("sedwwwPorta");
    // 79 is one below the accepted range and the empty text is not a number. 80 and 9999 are the
    // range's two ends.
    struct Caso {
        const char* texto;
        const char* mensagem;  // nullptr: accepted
    } casos[] = {{"79", "O Valor da Porta do Servidor WWW de estar entre 80 e 9999."},
                 {"", "Digite um Valor Número para Porta do Servidor WWW."},
                 {"80", nullptr},
                 {"9999", nullptr}};
    for (const Caso& c : casos) {
        mensagens.clear();
        // Text is typed into the spin box's inner line edit, and the check runs only when the
        // FocusOut event arrives.
        porta->findChild<QLineEdit*>()->setText(QString::fromLatin1(c.texto));
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(porta, &saida);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList())
            << c.texto;
    }
    // After the last accepted case, the box holds 9999.
    EXPECT_EQ(porta->value(), 9999);
}

TEST_F(DialogoTela, RotulosEBotoesCabemEmCadaPagina) {
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    // When ARVALIS_CAPTURAS is set, each checked page is also saved as an image, e.g. the third as
    // "03-<page>.png".
    const QString destino = qEnvironmentVariable("ARVALIS_CAPTURAS");
    int n = 0;
    const auto verificar = [&](const QString& nome) {
        // Pending events are processed so the newly shown page is laid out before it is measured.
        QApplication::processEvents();
        ++n;
        if (!destino.isEmpty()) {
            QDir().mkpath(destino);
            d.grab().save(
                QStringLiteral("%1/%2-%3.png").arg(destino).arg(n, 2, 10, QLatin1Char('0')).arg(nome));
        }
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (!w->isVisible()) {
                continue;
            }
            // A label needs its own minimum; a button the width of its caption.
            int precisa = 0;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                precisa = l->minimumSizeHint().width();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // A button must fit its caption's advance width plus 8 pixels.
                precisa = b->fontMetrics().horizontalAdvance(b->text()) + 8;
            } else {
                continue;
            }
            EXPECT_GE(w->width(), precisa) << nome.toStdString() << ": " << w->objectName().toStdString();
            // The widget's rectangle, mapped into dialog coordinates, must lie wholly inside the
            // dialog.
            const QRect dentro = QRect(w->mapTo(&d, QPoint(0, 0)), w->size());
            EXPECT_TRUE(d.rect().contains(dentro))
                << nome.toStdString() << ": " << w->objectName().toStdString();
        }
    };
    // Walks tabs up to three levels deep and checks each leaf page once, named by its tab captions
    // joined with "-".
    auto* paginas = d.findChild<QTabWidget*>("PageControl1");
    for (int p = 0; p < paginas->count(); ++p) {
        paginas->setCurrentIndex(p);
        auto* sub = qobject_cast<QTabWidget*>(paginas->widget(p));
        if (!sub) {
            verificar(paginas->tabText(p));
            continue;
        }
        for (int s = 0; s < sub->count(); ++s) {
            sub->setCurrentIndex(s);
            auto* subsub = qobject_cast<QTabWidget*>(sub->widget(s));
            // Without a third level, the loop runs once for the second-level page itself.
            for (int t = 0; t < (subsub ? subsub->count() : 1); ++t) {
                if (subsub) {
                    subsub->setCurrentIndex(t);
                }
                verificar(paginas->tabText(p) + "-" + sub->tabText(s) +
                          (subsub ? "-" + subsub->tabText(t) : ""));
            }
        }
    }
    // At least 15 pages must have been visited.
    EXPECT_GE(n, 15);
}

// Stored values outside the arrows' ranges are shown as stored (the web server's port, a recording
// interval of 0), so that a save does not move them.
TEST_F(DialogoTela, ValoresGuardadosForaDaFaixaSaoMostradosComoEstao) {
    // 41583 is above the web port's 9999 limit, and 0 is below the recording interval's range.
    cache["PORTASERVWWW"] = "41583";
    cache["TEMPO"] = "0";
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    EXPECT_EQ(d.findChild<QSpinBox*>("sedwwwPorta")->value(), 41583);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedTempo")->value(), 0);
    // Leaving the untouched port's box says nothing: it is written only when changed.
    mensagens.clear();
    // The port was not changed, so losing focus must raise no range message.
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(d.findChild<QSpinBox*>("sedwwwPorta"), &saida);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
}

// Esc (and the close button) with edits on screen asks before throwing them away; without edits it
// closes at once.
TEST_F(DialogoTela, EscPerguntaAntesDeDescartarAsEdicoes) {
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    mensagens.clear();
    // With no edits, Esc closes the dialog without asking.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(mensagens.isEmpty());

    d.show();
    d.findChild<QSpinBox*>("sedTempo")->setValue(9);
    // Answering Cancel keeps the dialog open with the edit (9) still in place.
    resposta = QMessageBox::Cancel;
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(mensagens, QStringList{QString::fromUtf8("Descartar as alterações feitas nas configurações?")});
    EXPECT_EQ(d.findChild<QSpinBox*>("sedTempo")->value(), 9);
    // Answering Ok discards the edits and closes.
    resposta = QMessageBox::Ok;
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

// A refused cell keeps what was typed, in its editor, for correction; the name editor stops at the
// column's 20 characters.
TEST_F(DialogoTela, CelulaRecusadaVoltaAoEditorComOTextoDigitado) {
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    QApplication::setActiveWindow(&d);
    auto* grade = d.findChild<QTableView*>("DDBNomeSensores");
    auto& m = d.Sensores();
    // The open editor: the grid's visible line box (a closed one lingers until deleted).
    const auto editor = [&]() -> QLineEdit* {
        for (QLineEdit* e : grade->viewport()->findChildren<QLineEdit*>()) {
            if (e->isVisible()) {
                return e;
            }
        }
        return nullptr;
    };

    // Opening the name cell's editor confirms its 20-character limit. Esc then closes it without
    // committing.
    const QModelIndex nome = m.index(0, TModeloSensores::kNome);
    grade->setCurrentIndex(nome);
    grade->edit(nome);
    ASSERT_TRUE(EsperarAte([&] { return editor() != nullptr; }, 5000));
    EXPECT_EQ(editor()->maxLength(), 20);
    QTest::keyClick(editor(), Qt::Key_Escape);
    ASSERT_TRUE(EsperarAte([&] { return editor() == nullptr; }, 5000));

    mensagens.clear();
    const QModelIndex minima = m.index(0, TModeloSensores::kTpMin);
    grade->setCurrentIndex(minima);
    grade->edit(minima);
    ASSERT_TRUE(EsperarAte([&] { return editor() != nullptr; }, 5000));
    // "nan" is not accepted as a temperature.
    editor()->setText("nan");
    QTest::keyClick(editor(), Qt::Key_Return);  // the view commits on its next turn
    ASSERT_TRUE(EsperarAte([&] { return !mensagens.isEmpty(); }, 5000));
    EXPECT_EQ(mensagens,
              QStringList{QString::fromUtf8("\"nan\" não é um número: digite, por exemplo, 2,5.")});
    // The editor reopens holding the refused text, and the stored minimum keeps 2.0.
    ASSERT_TRUE(EsperarAte([&] { return editor() != nullptr && editor()->text() == "nan"; }, 5000));
    EXPECT_EQ(*m.Linhas().at(0).TemperaturaMinima, 2.0);
    // Formatted with the current locale, so the decimal separator matches what the dialog parses.
    editor()->setText(QLocale().toString(2.25, 'f', 2));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(EsperarAte([&] { return *m.Linhas().at(0).TemperaturaMinima == 2.25; }, 5000));
    // The accepted value adds no message, so only the one refusal was shown.
    EXPECT_EQ(mensagens.size(), 1);
}

// A wheel passing over "Quantidade de sensores" changes nothing; lowering the count asks first, and
// raising it again brings the rows back as they were.
TEST_F(DialogoTela, QuantidadeDeSensoresNaoMudaPelaRodaNemSemPerguntar) {
    TFRMConfigurar d(Sessao(), Titulo());
    d.show();
    auto* qtde = d.findChild<QSpinBox*>("sedQtdeTermo");
    // Focus is on the grid, so the quantity box is not focused when the wheel passes over it.
    d.findChild<QTableView*>("DDBNomeSensores")->setFocus();
    for (int i = 0; i < 2; ++i) {
        // Two notches down (-120 each) would take 2 to 0 if the box took the wheel.
        QWheelEvent roda(QPointF(5, 5), qtde->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(qtde, &roda);
    }
    EXPECT_EQ(qtde->value(), 2);
    // StrongFocus takes focus by tab or click only, never by wheel.
    EXPECT_EQ(qtde->focusPolicy(), Qt::StrongFocus);

    mensagens.clear();
    // With Cancel as the answer, the box is reset to 2 and no row is removed.
    resposta = QMessageBox::Cancel;
    qtde->setValue(1);
    EXPECT_EQ(qtde->value(), 2);
    EXPECT_EQ(d.Sensores().rowCount(), 2);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QString::fromUtf8("Retirar o sensor 2 da lista?")))
        << mensagens[0].toStdString();
    resposta = QMessageBox::Ok;
    // With Ok, sensor 2 is removed from the list.
    qtde->setValue(1);
    EXPECT_EQ(d.Sensores().rowCount(), 1);
    // Raising the count to 3 brings back row 1 with its earlier name and address.
    qtde->setValue(3);
    ASSERT_EQ(d.Sensores().rowCount(), 3);
    EXPECT_EQ(d.Sensores().Linhas().at(1).NomeSensor, "Sala de vacinas");
    EXPECT_EQ(d.Sensores().Linhas().at(1).IP, "192.168.1.101");
}

// Qt's own windows (the folder chooser) speak the user's language.
TEST(TraducaoQt, TextosDoQtNoIdiomaDoUsuario) {
    Aplicacao();
    // The text is read before installation so the translated result can be compared with it.
    const QString antes = QCoreApplication::translate("QFileDialog", "Look in:");
    ASSERT_TRUE(TraducaoQt::Instalar(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), antes);
    // A second install of the same locale also returns true.
    EXPECT_TRUE(TraducaoQt::Instalar(QLocale(QLocale::Portuguese, QLocale::Brazil)));  // once
}

}  // namespace

/*
 * Tests the alert window, window placement, service procedures and the alert sound. For the alert
 * window it checks the exact layout, the wrapping and scrolling of long or many lines, the timing
 * of beeps, and the difference between acknowledging with OK and closing. DentroDaTela is checked
 * to pull any window back inside its screen's free area. TProcedimentoServico is run against an
 * in-memory controller whose futures are already finished, to check which start and stop calls
 * each procedure makes. The sound's samples are scanned for length, loudness, pulse count and
 * silent ends. Most windows are created on the heap and deleted explicitly, except where the test
 * waits for one to delete itself.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "AplicacaoTeste.h"
#include "ControleServico.h"
#include "DentroDaTela.h"
#include "FRMMensAlerta.h"
#include "FRMPopups.h"
#include "ProcedimentoServico.h"
#include "SomAlerta.h"

namespace {

// The OK button's y of 84 and the height of 141 are exact pixels for three lines, so any change to
// line spacing or margins must update them.
TEST(JanelaAlerta, TresLinhasAjustamBotaoEAltura) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->SetarTexto({"Sensor A atingiu 9 C de temperatura.", "Sensor B atingiu 1 C de temperatura.",
                   "Sensor B atingiu 81% de umidade relativa."});
    EXPECT_EQ(j->BotaoOk()->y(), 84);
    EXPECT_EQ(j->height(), 141);
    ASSERT_TRUE(j->findChild<QLabel*>("StaticText2"));
    // Line labels are numbered from zero, so StaticText2 holds the third line.
    EXPECT_TRUE(j->findChild<QLabel*>("StaticText2")->font().bold());
    EXPECT_TRUE(j->windowFlags() & Qt::WindowStaysOnTopHint);
    delete j;
}

// A window placed partly off its screen's free area, or larger than it, ends whole inside it.
TEST(DentroDaTela, JanelaForaOuMaiorQueATelaFicaInteiraNela) {
    Aplicacao();
    // availableGeometry leaves out panels and docks, so "inside" means the part a window may
    // really use.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* nome;
        QRect antes;
    } casos[] = {
        {"acima da tela", QRect(area.left() + 10, area.top() - 40, 300, 200)},
        {"abaixo e a direita", QRect(area.right() - 100, area.bottom() - 50, 300, 200)},
        {"a esquerda", QRect(area.left() - 250, area.top() + 20, 300, 200)},
        {"maior que a tela", QRect(area.left() - 5, area.top() - 5, area.width() + 300, area.height() + 300)},
        {"ja dentro", QRect(area.left() + 20, area.top() + 20, 300, 200)},
    };
    for (const auto& c : casos) {
        QWidget janela;
        janela.setGeometry(c.antes);
        janela.show();
        // Waiting for exposure lets the window manager add its frame, so frameGeometry includes
        // the decorations that DentroDaTela must also fit.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela)) << c.nome;
        DentroDaTela(janela);
        EXPECT_TRUE(area.contains(janela.frameGeometry())) << c.nome;
        // Only a window that was already inside must keep its exact geometry; the others may move
        // or shrink.
        if (area.contains(c.antes)) {
            EXPECT_EQ(janela.geometry(), c.antes) << c.nome;  // left where it was
        }
    }
    // Not below what its layout needs: it moves to the area's corner instead.
    QWidget grande;
    // A minimum size above the area prevents shrinking, so the expected result is the frame's
    // top-left corner at the area's top-left with the size kept.
    grande.setMinimumSize(area.size() + QSize(100, 100));
    grande.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grande));
    DentroDaTela(grande);
    EXPECT_EQ(grande.frameGeometry().topLeft(), area.topLeft());
    EXPECT_GE(grande.width(), area.width() + 100);
}

// A line wider than the screen wraps, and marks added while the window is open (an acknowledgement)
// never push it off the screen.
TEST(JanelaAlerta, LinhaMaisLargaQueATelaQuebraEMarcasNaoEmpurramAJanela) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    // Repeating the sentence eight times makes a single line far wider than the window may grow.
    const QString longa =
        QStringLiteral("Sensor Camara de vacinas do corredor norte atingiu 9,5°C ").repeated(8);
    j->SetarTexto({QStringLiteral("Sensor A atingiu 9 C de temperatura."), longa});
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    const QRect tela = j->screen()->availableGeometry();
    auto* linha = j->findChild<QLabel*>("StaticText1");
    ASSERT_TRUE(linha);
    EXPECT_TRUE(linha->wordWrap());
    EXPECT_TRUE(tela.contains(j->frameGeometry())) << j->frameGeometry().width();
    // The label's right edge, mapped into window coordinates, stays within the window, so the
    // wrapped text is not cut off.
    EXPECT_LE(linha->mapTo(j, QPoint(linha->width(), 0)).x(), j->width());
    // The short line does not wrap and its label is not shortened.
    EXPECT_FALSE(j->findChild<QLabel*>("StaticText0")->wordWrap());
    // Puts the frame flush against the right edge, so any widening caused by the mark would push
    // it off the screen.
    j->move(tela.right() - j->frameGeometry().width(), tela.top());
    // Pairs a line's chave property with the text to add, which makes the first line longer while
    // the window is open.
    j->MarcarReconhecidos({{j->findChild<QLabel*>("StaticText0")->property("chave").toString(),
                            QStringLiteral("Reconhecido por operador (estacao-01) às 03:41")}});
    EXPECT_TRUE(tela.contains(j->frameGeometry())) << j->frameGeometry().right();
    delete j;
}

// Many alert lines never push the title or "OK" off the screen: the lines scroll above the button.
TEST(JanelaAlerta, SessentaLinhasRolamEOkFicaNaTela) {
    Aplicacao();
    QStringList linhas;
    // Sixty lines are taller than a usual screen at normal line heights, which forces the scroll
    // area into use.
    for (int i = 0; i < 60; ++i) {
        linhas << QStringLiteral("Sensor %1 atingiu 9,5°C de temperatura (máxima 8,0°C).").arg(i + 1);
    }
    auto* j = new TFRMMensAlerta;
    j->SetarTexto(linhas);
    j->move(0, 0);
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    const QRect tela = j->screen()->availableGeometry();
    EXPECT_LE(j->frameGeometry().height(), tela.height());
    EXPECT_TRUE(tela.contains(j->frameGeometry().topLeft())) << j->frameGeometry().top();
    // The OK rectangle is taken in window coordinates, checked inside the window, and then mapped
    // to global coordinates and checked inside the screen.
    const QRect ok(j->BotaoOk()->mapTo(j, QPoint(0, 0)), j->BotaoOk()->size());
    EXPECT_TRUE(j->rect().contains(ok));
    EXPECT_TRUE(tela.contains(QRect(j->mapToGlobal(ok.topLeft()), ok.size())));
    auto* rolagem = j->findChild<QScrollArea*>();
    ASSERT_TRUE(rolagem);
    EXPECT_GT(rolagem->verticalScrollBar()->maximum(), 0);
    // The last line's label exists even when it is scrolled out of view.
    EXPECT_TRUE(j->findChild<QLabel*>("StaticText59"));
    delete j;
}

TEST(JanelaAlerta, BeepNaHoraECada5SegundosAteODesligamento) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->ControlarBEEP(2);
    EXPECT_EQ(j->Beeps(), 1);  // at once, not 5 s after the window opened
    EXPECT_TRUE(j->TimerBeep().isActive());
    EXPECT_EQ(j->TimerBeep().interval(), 5000);
    EXPECT_EQ(j->TimerDesativar().interval(), 120000);
    // With an interval of 0 and a restart, the deactivation timer fires on the next pass of the
    // event loop instead of after 120 s, and the beep timer must then stop.
    j->TimerDesativar().setInterval(0);  // the two minutes pass
    j->TimerDesativar().start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !j->TimerBeep().isActive(); }, 5000));
    EXPECT_TRUE(j->findChild<QPushButton*>("abnFechar"));
    delete j;

    auto* silencio = new TFRMMensAlerta;
    silencio->ControlarBEEP(0);
    EXPECT_FALSE(silencio->TimerBeep().isActive());
    EXPECT_EQ(silencio->Beeps(), 0);
    delete silencio;
}

TEST(JanelaAlerta, OkReconheceECaixaDeFecharNao) {
    Aplicacao();
    // Both ways out are tried: clicking OK and closing the window directly.
    for (const bool porOk : {true, false}) {
        auto* j = new TFRMMensAlerta;
        int reconhecido = 0;
        int fechado = 0;
        QObject::connect(j, &TFRMMensAlerta::Reconhecido, [&] { ++reconhecido; });
        QObject::connect(j, &TFRMMensAlerta::Fechado, [&] { ++fechado; });
        // A QPointer becomes null once the window is deleted, so the wait can see the
        // self-deletion without touching freed memory.
        QPointer<TFRMMensAlerta> vivo(j);
        j->ControlarBEEP(1);
        j->show();
        if (porOk) {
            j->BotaoOk()->click();
        } else {
            j->close();
        }
        // Only OK emits Reconhecido, while both paths emit Fechado exactly once.
        EXPECT_EQ(reconhecido, porOk ? 1 : 0);
        EXPECT_EQ(fechado, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vivo.isNull(); }, 5000));  // deletes itself
    }
}

// Counts the service manager operations the procedures ask for; every answer is ready at once.
class TControleFalso : public IControleServico {
  public:
    bool instalado = true;
    bool rodando = false;
    // The running state after Parar. When true, it plays a service that keeps running after a stop
    // request.
    bool rodandoAposParar = false;
    QStringList chamadas;
    // The futures are already finished, so the procedures' follow-up steps never wait on a real
    // service manager.
    QFuture<bool> Instalado() override { return QtFuture::makeReadyFuture(instalado); }
    QFuture<bool> Rodando() override { return QtFuture::makeReadyFuture(rodando); }
    QFuture<bool> Iniciar() override {
        chamadas << "iniciar";
        rodando = true;
        return QtFuture::makeReadyFuture(true);
    }
    QFuture<bool> Parar() override {
        chamadas << "parar";
        rodando = rodandoAposParar;
        return QtFuture::makeReadyFuture(true);
    }
};

TEST(ProcedimentoServico, InicioParadaEReanimacao) {
    Aplicacao();
    enum class Op { Iniciar, Parar, Reanimar };
    struct Caso {
        const char* nome;
        bool instalado, rodando, rodandoAposParar;
        Op op;
        QStringList chamadas;
        bool iniciou, encerrar;
    };
    const Caso casos[] = {
        {"nao instalado nao faz nada", false, false, false, Op::Iniciar, {}, false, false},
        {"ja rodando nao muda nada", true, true, false, Op::Iniciar, {}, false, false},
        {"parado: para e inicia", true, false, false, Op::Iniciar, {"parar", "iniciar"}, true, false},
        {"rodando depois de parar encerra o cliente", true, false, true, Op::Iniciar, {"parar"}, false, true},
        {"parar instalado", true, true, false, Op::Parar, {"parar"}, false, false},
        {"parar nao instalado", false, true, false, Op::Parar, {}, false, false},
        // The reconnect never stops a service: it only starts one that is not running.
        {"reanimar rodando nao para", true, true, false, Op::Reanimar, {}, false, false},
        {"reanimar parado inicia", true, false, false, Op::Reanimar, {"iniciar"}, true, false},
        {"reanimar nao instalado", false, false, false, Op::Reanimar, {}, false, false},
    };
    for (const Caso& c : casos) {
        TControleFalso controle;
        controle.instalado = c.instalado;
        controle.rodando = c.rodando;
        controle.rodandoAposParar = c.rodandoAposParar;
        std::optional<TProcedimentoServico::TResultado> resultado;
        auto* p = new TProcedimentoServico(controle, nullptr, 0);
        const auto fim = [&](TProcedimentoServico::TResultado r) { resultado = r; };
        // Picks the procedure for the case. Each one reports through fim once it ends.
        c.op == Op::Iniciar ? p->Iniciar(fim) : c.op == Op::Parar ? p->Parar(fim) : p->Reanimar(fim);
        // Waits even though every future is ready, because the result may only arrive through the
        // event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return resultado.has_value(); }, 10000)) << c.nome;
        EXPECT_EQ(controle.chamadas, c.chamadas) << c.nome;
        EXPECT_EQ(resultado->iniciou, c.iniciou) << c.nome;
        EXPECT_EQ(resultado->encerrar, c.encerrar) << c.nome;
    }
}

}  // namespace

namespace {

// The warning sound: three two-tone pulses of about half a second in all, loud enough to be heard,
// starting and ending each pulse at silence (no click).
TEST(SomAlerta, TresPulsosSemEstalo) {
    // The samples are checked as Int16 with two bytes each, so the sample count is the byte count
    // halved.
    const QByteArray pcm = TSomAlerta::AmostrasSom();
    const QAudioFormat f = TSomAlerta::FormatoSom();
    ASSERT_EQ(f.sampleFormat(), QAudioFormat::Int16);
    const auto* a = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    const double segundos = static_cast<double>(n) / f.sampleRate();
    EXPECT_GT(segundos, 0.3);
    EXPECT_LT(segundos, 1.5);
    int pico = 0;
    int pulsos = 0;
    // A pulse is counted when a non-zero sample follows at least 50 zero samples. A lone zero
    // where the waveform crosses the axis (1 < 50) does not split a pulse, and starting at 1000
    // makes the first sound count.
    int silencio = 1000;  // samples of silence so far; the start counts as silence
    for (qsizetype i = 0; i < n; ++i) {
        pico = std::max(pico, std::abs(static_cast<int>(a[i])));
        if (a[i] == 0) {
            ++silencio;
        } else {
            pulsos += silencio >= 50 ? 1 : 0;
            silencio = 0;
        }
    }
    // The peak must exceed a third of full scale, so the sound is not too quiet to hear.
    EXPECT_GT(pico, 32767 / 3);
    EXPECT_EQ(pulsos, 3);
    // The first and last samples lie within 100 of zero, so the sound starts and ends without a
    // click.
    EXPECT_LE(std::abs(static_cast<int>(a[0])), 100);
    EXPECT_LE(std::abs(static_cast<int>(a[n - 1])), 100);
}

// Without an audio device (as here) the alert window still beeps on time and nothing blocks or fails.
TEST(SomAlerta, AlertaSoaSemDispositivoDeAudio) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->ControlarBEEP(1);
    // A 10 ms interval lets three beeps arrive quickly. They are counted even though no audio
    // device plays them.
    j->TimerBeep().setInterval(10);
    j->TimerBeep().start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return j->Beeps() >= 3; }, 30000));
    delete j;
    TSomAlerta som;
    // Two plays with no device must simply return; the test passes by reaching its end without
    // blocking or failing.
    som.Tocar();
    som.Tocar();
}

}  // namespace

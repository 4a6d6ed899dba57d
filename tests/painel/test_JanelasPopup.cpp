#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "ControleServico.h"
#include "FRMMensAlerta.h"
#include "FRMPopups.h"
#include "SomAlerta.h"

namespace {

TEST(JanelaAlerta, TresLinhasAjustamBotaoEAltura) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->SetarTexto({"Sensor A atingiu 9 C de temperatura.", "Sensor B atingiu 1 C de temperatura.",
                   "Sensor B atingiu 81% de umidade relativa."});
    EXPECT_EQ(j->BotaoOk()->y(), 84);
    EXPECT_EQ(j->height(), 141);
    ASSERT_TRUE(j->findChild<QLabel*>("StaticText2"));
    EXPECT_TRUE(j->findChild<QLabel*>("StaticText2")->font().bold());
    EXPECT_TRUE(j->windowFlags() & Qt::WindowStaysOnTopHint);
    delete j;
}

TEST(JanelaAlerta, BeepACada5SegundosAteODesligamento) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->ControlarBEEP(2);
    EXPECT_TRUE(j->TimerBeep().isActive());
    EXPECT_EQ(j->TimerBeep().interval(), 5000);
    EXPECT_EQ(j->TimerDesativar().interval(), 120000);
    j->TimerDesativar().setInterval(0);  // the two minutes pass
    j->TimerDesativar().start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !j->TimerBeep().isActive(); }, 5000));
    EXPECT_TRUE(j->findChild<QPushButton*>("abnFechar"));
    delete j;

    auto* silencio = new TFRMMensAlerta;
    silencio->ControlarBEEP(0);
    EXPECT_FALSE(silencio->TimerBeep().isActive());
    delete silencio;
}

TEST(JanelaAlerta, OkReconheceECaixaDeFecharNao) {
    Aplicacao();
    for (const bool porOk : {true, false}) {
        auto* j = new TFRMMensAlerta;
        int reconhecido = 0;
        int fechado = 0;
        QObject::connect(j, &TFRMMensAlerta::Reconhecido, [&] { ++reconhecido; });
        QObject::connect(j, &TFRMMensAlerta::Fechado, [&] { ++fechado; });
        QPointer<TFRMMensAlerta> vivo(j);
        j->ControlarBEEP(1);
        j->show();
        if (porOk) {
            j->BotaoOk()->click();
        } else {
            j->close();
        }
        EXPECT_EQ(reconhecido, porOk ? 1 : 0);
        EXPECT_EQ(fechado, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vivo.isNull(); }, 5000));  // deletes itself
    }
}

// Counts the service manager operations the service window asks for.
class TControleFalso : public IControleServico {
  public:
    bool instalado = true;
    bool rodando = false;
    bool rodandoAposParar = false;
    QStringList chamadas;
    bool Instalado() override { return instalado; }
    bool Rodando() override { return rodando; }
    bool IniciarEEsperar() override {
        chamadas << "iniciar";
        rodando = true;
        return true;
    }
    bool PararEEsperar() override {
        chamadas << "parar";
        rodando = rodandoAposParar;
        return true;
    }
};

TEST(JanelaServico, ProcedimentosDeInicioEParada) {
    Aplicacao();
    struct Caso {
        const char* nome;
        bool instalado, rodando, rodandoAposParar, iniciar;
        QStringList chamadas;
        bool encerrar;
    };
    const Caso casos[] = {
        {"nao instalado nao faz nada", false, false, false, true, {}, false},
        {"ja rodando nao muda nada", true, true, false, true, {}, false},
        {"parado: para e inicia", true, false, false, true, {"parar", "iniciar"}, false},
        {"rodando depois de parar encerra o cliente", true, false, true, true, {"parar"}, true},
        {"parar instalado", true, true, false, false, {"parar"}, false},
        {"parar nao instalado", false, true, false, false, {}, false},
    };
    for (const Caso& c : casos) {
        TControleFalso controle;
        controle.instalado = c.instalado;
        controle.rodando = c.rodando;
        controle.rodandoAposParar = c.rodandoAposParar;
        TFRMTerm janela;
        if (c.iniciar) {
            janela.IniciarServico(controle, 0);
        } else {
            janela.PararServico(controle, 0);
        }
        EXPECT_EQ(controle.chamadas, c.chamadas) << c.nome;
        EXPECT_EQ(janela.EncerrarAplicacao(), c.encerrar) << c.nome;
    }
}

}  // namespace

namespace {

// The warning sound: three two-tone pulses of about half a second in all, loud enough to be heard,
// starting and ending each pulse at silence (no click).
TEST(SomAlerta, TresPulsosSemEstalo) {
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
    EXPECT_GT(pico, 32767 / 3);
    EXPECT_EQ(pulsos, 3);
    EXPECT_LE(std::abs(static_cast<int>(a[0])), 100);
    EXPECT_LE(std::abs(static_cast<int>(a[n - 1])), 100);
}

// Without an audio device (as here) the alert window still beeps on time and nothing blocks or fails.
TEST(SomAlerta, AlertaSoaSemDispositivoDeAudio) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->ControlarBEEP(1);
    j->TimerBeep().setInterval(10);
    j->TimerBeep().start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return j->Beeps() >= 3; }, 30000));
    delete j;
    TSomAlerta som;
    som.Tocar();
    som.Tocar();
}

}  // namespace

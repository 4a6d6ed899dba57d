#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "ArvalisVersao.h"
#include "ControleServico.h"
#include "FRMPrincipal.h"
#include "FusoHorario.h"
#include "InstanciaUnica.h"
#include "PastaPainel.h"
#include "UntControleVersao.h"

namespace {

// Failures that escape a window's own handlers end in the main window's exception hook.
class TAplicacaoPainel : public QApplication {
  public:
    using QApplication::QApplication;
    TFRMPrincipal* janela = nullptr;

    bool notify(QObject* alvo, QEvent* evento) override {
        try {
            return QApplication::notify(alvo, evento);
        } catch (const std::exception& e) {
            if (janela) {
                janela->GanchoExcecao(QString::fromUtf8(e.what()));
            }
        } catch (...) {
            if (janela) {
                janela->GanchoExcecao(QStringLiteral("falha desconhecida"));
            }
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    FusoHorario::LerUmaVez();  // reports convert tens of thousands of local times
    TAplicacaoPainel app(argc, argv);
    UntControleVersao::DefinirVersaoArquivo(QString::fromLatin1(arvalis::kVersaoPainel));
    QApplication::setQuitOnLastWindowClosed(false);

    TInstanciaUnica instancia;
    if (!instancia.Obter()) {
        TInstanciaUnica::AvisarPrimeira(PastaPainel::Caminho());
        return 0;
    }
    TFRMPrincipal janela(CriarControleServicoSystemd());
    app.janela = &janela;
    QObject::connect(&instancia, &TInstanciaUnica::PedidoPrimeiroPlano, &janela, [&janela] {
        if (janela.isVisible()) {
            janela.raise();
            janela.activateWindow();
        }
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &janela, [] { QApplication::exit(0); });
    // For the benchmark: "GRADE 0" once the start-up's filled grid is on the screen, then "GRADE n" at
    // the end of each grid refresh, on stdout.
    const bool marcarGrade = qEnvironmentVariableIsSet("ARVALIS_PAINEL_MARCAR_GRADE");
    const auto marcar = [&janela](int n) {
        if (janela.Conectado()) {
            std::printf("GRADE %d\n", n);
            std::fflush(stdout);
        }
    };
    if (marcarGrade) {
        QObject::connect(&janela, &TFRMPrincipal::GradePreenchida, &janela,
                         [&] { marcar(janela.Refrescos()); });
    }
    janela.Iniciar();
    janela.show();
    if (marcarGrade) {
        QTimer::singleShot(0, &janela, [&] { marcar(0); });
    }
    const int r = app.exec();
    app.janela = nullptr;
    return r;
}

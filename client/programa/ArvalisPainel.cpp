#include <QApplication>

#include "ArvalisVersao.h"
#include "ControleServico.h"
#include "FRMPrincipal.h"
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
    janela.Iniciar();
    janela.show();
    const int r = app.exec();
    app.janela = nullptr;
    return r;
}

#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "ArvalisVersao.h"
#include "ControleServico.h"
#include "FRMPrincipal.h"
#include "FusoHorario.h"
#include "InstanciaUnica.h"
#include "PastaPainel.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"
#include "TraducaoQt.h"
#include "UntIdioma.h"

namespace {

// Failures that escape a window's own handlers end in the session's exception hook.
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

// A second copy whose first copy cannot be reached says so (in the log and in a box) before it ends.
void AvisarPrimeiraInacessivel(const QString& pasta) {
    const QString texto = QString::fromUtf8(
        "O Arvalis Painel já está aberto para este usuário, mas a cópia aberta não respondeu. "
        "Feche-a (ou encerre o processo ArvalisPainel) e abra o programa de novo.");
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta);
    log.SetTipoArquivoLog(2);
    try {
        log.GravarLog(texto);
    } catch (const std::exception&) {
        // The box below still tells the operator.
    }
    UntIdioma::ExibirMensagem(texto,
                              QStringLiteral("Norvex - Arvalis v") + UntControleVersao::RetornaVersao(),
                              UntIdioma::TipoMensagem::Aviso, {QStringLiteral("OK")}, QMessageBox::Ok);
}

}  // namespace

int main(int argc, char* argv[]) {
    FusoHorario::LerUmaVez();  // reports convert tens of thousands of local times
    TAplicacaoPainel app(argc, argv);
    UntControleVersao::DefinirVersaoArquivo(QString::fromLatin1(arvalis::kVersaoPainel));
    QApplication::setQuitOnLastWindowClosed(false);
    TraducaoQt::Instalar();

    TInstanciaUnica instancia;
    if (!instancia.Obter()) {
        if (!TInstanciaUnica::AvisarPrimeira(PastaPainel::Caminho())) {
            AvisarPrimeiraInacessivel(PastaPainel::Caminho());
            return 1;
        }
        return 0;
    }
    TFRMPrincipal janela(CriarControleServicoSystemd());
    app.janela = &janela;
    QObject::connect(&instancia, &TInstanciaUnica::PedidoPrimeiroPlano, &janela,
                     &TFRMPrincipal::PedidoDeOutraCopia);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &janela, [] { QApplication::exit(0); });
    // For the benchmark: "GRADE 0" once the start-up's filled grid is on the screen, then "GRADE n" at
    // the end of each grid refresh, on stdout.
    if (qEnvironmentVariableIsSet("ARVALIS_PAINEL_MARCAR_GRADE")) {
        const auto marcar = [&janela](int n) {
            if (janela.Conectado()) {
                std::printf("GRADE %d\n", n);
                std::fflush(stdout);
            }
        };
        QObject::connect(&janela, &TFRMPrincipal::GradePreenchida, &janela,
                         [&] { marcar(janela.Refrescos()); });
        QObject::connect(&janela, &TFRMPrincipal::Iniciada, &janela, [&](bool ok) {
            if (ok) {
                QTimer::singleShot(0, &janela, [&] { marcar(0); });
            }
        });
    }
    janela.show();
    janela.Iniciar();
    const int r = app.exec();
    app.janela = nullptr;
    return r;
}

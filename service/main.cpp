#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include <QDir>

#include "AplicacaoServico.h"
#include "ArvalisVersao.h"
#include "CriacaoBancos.h"
#include "ExecutorServico.h"
#include "FusoHorario.h"
#include "InstaladorServico.h"
#include "LinhaComando.h"
#include "LogoNorvex.h"
#include "PastaPrograma.h"
#include "UntConst.h"
#include "UntControleVersao.h"

namespace {

int Imprimir(const InstaladorServico::Resultado& r) {
    std::fprintf(r.codigo == 0 ? stdout : stderr, "%s\n", r.mensagem.toLocal8Bit().constData());
    return r.codigo;
}

// A Firebird engine thread interrupted by a signal can leave the next detach spinning for ever, so no
// thread of the process takes the service's signals except one of its own, which only waits for them;
// the handlers the application installs run there. Must run before any other thread exists.
void ReceberSinaisNumaThreadPropria() {
    sigset_t sinais;
    sigemptyset(&sinais);
    for (int sinal : {SIGTERM, SIGINT, SIGCONT}) {
        sigaddset(&sinais, sinal);
    }
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    std::thread([sinais] {
        pthread_sigmask(SIG_UNBLOCK, &sinais, nullptr);
        for (;;) {
            ::pause();
        }
    }).detach();
}

// The web folder with the page's logo, made when missing.
int InstalarLogo() {
    const QString pasta = PastaPrograma::SemSeparador() + '/' + QLatin1String(UntConst::kPastaWeb);
    try {
        QDir().mkpath(pasta);
        if (LogoNorvex::Gravar(pasta)) {
            std::printf("Logotipo gravado: %s/norvexlogo.jpg\n", pasta.toLocal8Bit().constData());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) {
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    }
    // Help and unknown arguments are answered before anything is created in the program folder.
    const LinhaComando::Comando comando = LinhaComando::Interpretar(argumentos);
    if (comando == LinhaComando::Comando::Ajuda || comando == LinhaComando::Comando::Invalido) {
        const bool ajuda = comando == LinhaComando::Comando::Ajuda;
        std::fputs(LinhaComando::TextoUso().toLocal8Bit().constData(), ajuda ? stdout : stderr);
        return ajuda ? 0 : 2;
    }
    FusoHorario::LerUmaVez();
    ReceberSinaisNumaThreadPropria();
    UntControleVersao::DefinirVersaoArquivo(QString::fromLatin1(arvalis::kVersaoServico));

    TAplicacaoServico aplicacao(argc, argv);
    TAplicacaoServico::setApplicationName(QLatin1String(UntConst::kTituloAplicacaoServico));
    TAplicacaoServico::setApplicationVersion(QString::fromLatin1(arvalis::kVersaoServico));

    switch (comando) {
        case LinhaComando::Comando::Instalar:
            return Imprimir(InstaladorServico::Instalar(TAplicacaoServico::applicationFilePath(),
                                                        PastaPrograma::SemSeparador()));
        case LinhaComando::Comando::Desinstalar:
            return Imprimir(InstaladorServico::Desinstalar());
        case LinhaComando::Comando::CriarBancos: {
            const CriacaoBancos::Resultado r = CriacaoBancos::CriarBancos(PastaPrograma::Caminho());
            const int logo = InstalarLogo();
            return Imprimir({r.codigo != 0 ? r.codigo : logo, r.mensagem});
        }
        default:
            break;
    }
    TExecutorServico executor(aplicacao, comando == LinhaComando::Comando::Depuracao);
    return executor.Executar();
}

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "AplicacaoServico.h"
#include "ArvalisVersao.h"
#include "ExecutorServico.h"
#include "InstaladorServico.h"
#include "PastaPrograma.h"
#include "UntConst.h"
#include "UntControleVersao.h"

namespace {

int Imprimir(const InstaladorServico::Resultado& r) {
    std::fprintf(r.codigo == 0 ? stdout : stderr, "%s\n", r.mensagem.toLocal8Bit().constData());
    return r.codigo;
}

}  // namespace

int main(int argc, char** argv) {
    UntControleVersao::DefinirVersaoArquivo(QString::fromLatin1(arvalis::kVersaoServico));
    const char* primeiro = argc > 1 ? argv[1] : "";
    const bool debugMode = ::strcasecmp(primeiro, "-DEBUG") == 0;

    TAplicacaoServico aplicacao(argc, argv);
    TAplicacaoServico::setApplicationName(QLatin1String(UntConst::kTituloAplicacaoServico));
    TAplicacaoServico::setApplicationVersion(QString::fromLatin1(arvalis::kVersaoServico));

    if (std::strcmp(primeiro, "--instalar") == 0) {
        return Imprimir(InstaladorServico::Instalar(TAplicacaoServico::applicationFilePath(),
                                                    PastaPrograma::SemSeparador()));
    }
    if (std::strcmp(primeiro, "--desinstalar") == 0) {
        return Imprimir(InstaladorServico::Desinstalar());
    }
    TExecutorServico executor(aplicacao, debugMode);
    return executor.Executar();
}

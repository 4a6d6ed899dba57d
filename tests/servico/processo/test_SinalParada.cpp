#include <stdexcept>

#include <gtest/gtest.h>

#include "ManipuladorExcecao.h"
#include "PastaTeste.h"
#include "SinalParada.h"
#include "UntConfigIni.h"

namespace {

// An observer that fails is written to the log, and the observers after it still hear the stop.
TEST(SinalParada, ObservadorQueFalhaVaiAoLogEOsOutrosOuvem) {
    TPastaTeste pasta;
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta.Caminho());
    log.SetTipoArquivoLog(1);
    ManipuladorExcecao::Instalar(&log);
    TSinalParada parada;
    bool segundoOuviu = false;
    parada.Observar([] { throw std::runtime_error("observador quebrado"); });
    parada.Observar([&] { segundoOuviu = true; });
    parada.Pedir();
    ManipuladorExcecao::Instalar(nullptr);
    EXPECT_TRUE(parada.Pedida());
    EXPECT_TRUE(segundoOuviu);
    EXPECT_TRUE(pasta.LerLinhas("LOGSERVER.txt").join('\n').contains("[Exception]: observador quebrado"))
        << pasta.LerLinhas("LOGSERVER.txt").join('\n').toStdString();
}

}  // namespace

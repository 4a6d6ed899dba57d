#pragma once

#include <QFuture>

#include "ControleServico.h"

// A service manager that knows no service: the client's window never starts or stops one (the tests
// and the benchmark start their own ArvalisServico).
class TSemServico : public IControleServico {
  public:
    QFuture<bool> Instalado() override { return QtFuture::makeReadyFuture(false); }
    QFuture<bool> Rodando() override { return QtFuture::makeReadyFuture(false); }
    QFuture<bool> Iniciar() override { return QtFuture::makeReadyFuture(false); }
    QFuture<bool> Parar() override { return QtFuture::makeReadyFuture(false); }
};

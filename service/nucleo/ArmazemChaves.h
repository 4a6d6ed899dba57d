#pragma once

#include <QString>

// The configuration key store as its users see it: keys read at the moment of use
// (DECIMALSEPARATOR, SHORTDATEFORMAT, HORAMINUTOPADRAO, ...) and writes from the remote interface.
// Implementations are safe to call from any thread; each read sees a whole value.
class IArmazemChaves {
  public:
    virtual ~IArmazemChaves() = default;
    // The stored value, or the empty text when the key has no row.
    virtual QString LerArquivoConfiguracaoStringBD(const QString& chave) = 0;
    virtual void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) = 0;
};

#include "PlanoRetentativa.h"

#include <array>

#include "RequisicaoSmtp.h"

namespace PlanoRetentativa {

Resultado Classificar(int codigo) {
    if (codigo == 0) {
        return Resultado::Aceito;
    }
    // A refusal by the server, an address that cannot be sent or a port setting that is no port: trying
    // again gives the same answer.
    if ((codigo >= 500 && codigo <= 599) || codigo == ErroSmtp::Endereco || codigo == ErroSmtp::Porta) {
        return Resultado::Definitiva;
    }
    return Resultado::Temporaria;
}

int PausaSegundos(int falhas) {
    static constexpr std::array<int, 4> kPrimeiras{30, 60, 120, 300};
    if (falhas < 1) {
        return 0;
    }
    return falhas <= int(kPrimeiras.size()) ? kPrimeiras[size_t(falhas - 1)] : 600;
}

std::optional<QDateTime> Proxima(const QDateTime& primeira, const QDateTime& agora, int falhas, int horas) {
    if (horas <= 0) {
        return std::nullopt;
    }
    const QDateTime proxima = agora.addSecs(PausaSegundos(falhas));
    if (proxima > primeira.addSecs(qint64(horas) * 3600)) {
        return std::nullopt;
    }
    return proxima;
}

}  // namespace PlanoRetentativa

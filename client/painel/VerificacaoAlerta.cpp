/*
 * Checks each grid row's temperature, and its humidity when enabled, against its limits and builds
 * parallel lists of sensors, alert lines and event texts. Verificar then runs that check through a
 * small state machine kept by the caller in TEstado to decide whether the alert window opens now.
 */
#include "VerificacaoAlerta.h"

#include "TextosGrade.h"

namespace VerificacaoAlerta {

namespace {

// nullopt: not a number. false/true: in or out of range (a value equal to a limit is out).
std::optional<bool> ForaDaFaixa(const QString& valor, const QString& minimo, const QString& maximo,
                                const QLocale& local) {
    const auto v = TextosGrade::LerNumero(valor, local);
    const auto mn = TextosGrade::LerNumero(minimo, local);
    const auto mx = TextosGrade::LerNumero(maximo, local);
    if (!v || !mn || !mx) {
        return std::nullopt;
    }
    // Both limits count as out: with minimum 2 and maximum 8, the values 2 and 8 are out and 5 is
    // in.
    return *v >= *mx || *v <= *mn;
}

}  // namespace

TResultado Alertas(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, const QLocale& local) {
    TResultado r;
    // The three lists always grow together, so one index names the same alert in each.
    const auto acrescentar = [&](const TLinhaGrade& l, const QString& linha, const QString& evento) {
        r.sensores.append(l.Termometro);
        r.linhas.append(linha);
        r.eventos.append(evento);
    };
    for (const TLinhaGrade& l : linhas) {
        if (!LinhaGrade::EhCodigo(l.Temperatura)) {
            const auto fora = ForaDaFaixa(l.Temperatura, l.TemperaturaMinima, l.TemperaturaMaxima, local);
            // A value or limit that is not a number ends the whole check. The alerts found so far
            // stay, with completa set to false.
            if (!fora) {
                r.completa = false;
                return r;
            }
            if (*fora) {
                if (ajustes.grauTempExtenso) {
                    const QString texto =
                        "Sensor " + l.NomeSensor + " atingiu " + l.Temperatura + " graus Celsius.";
                    acrescentar(l, texto, "PoP-Up ativado: " + texto);
                } else {
                    acrescentar(l,
                                "Sensor " + l.NomeSensor + " atingiu " + l.Temperatura + " C de temperatura.",
                                "Pop-Up ativado: Sensor " + l.NomeSensor + " quando atingiu " +
                                    l.Temperatura + " C de temperatura.");
                }
            }
        }
        if (ajustes.alertarUmidade && !LinhaGrade::EhCodigo(l.Umidade)) {
            const auto fora = ForaDaFaixa(l.Umidade, l.UmidadeMinima, l.UmidadeMaxima, local);
            if (!fora) {
                r.completa = false;
                return r;
            }
            if (*fora) {
                const QString texto =
                    "Sensor " + l.NomeSensor + " atingiu " + l.Umidade + "% de umidade relativa.";
                acrescentar(l, texto, "PoP-Up ativado: " + texto);
            }
        }
    }
    return r;
}

TResultado Verificar(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, TEstado& estado,
                     qint64 agoraMs, bool janelaExiste, const QLocale& local) {
    // An incomplete check leaves estado untouched.
    TResultado r = Alertas(linhas, ajustes, local);
    if (!r.completa) {
        return r;
    }
    // A check with no alerts sets controle back to 1 and clears the clock, but leaves confirmacoes
    // as it is.
    if (r.linhas.isEmpty()) {
        estado.controle = 1;
        estado.inicioMs = 0;
    }
    // After "OK" (controle 2), the waiting period starts once at this check, and controle moves to
    // 3.
    if (estado.controle == 2) {
        estado.inicioMs = agoraMs;
        estado.controle = 3;
    }
    if (!r.linhas.isEmpty()) {
        ++estado.confirmacoes;
    }
    // The decision comes only on the third check with alerts counted since the last decision. The
    // first two return with abrir false.
    if (estado.confirmacoes <= 2) {
        return r;
    }
    r.abrir = !janelaExiste &&
              (estado.controle == 1 || agoraMs - estado.inicioMs >= qint64(ajustes.reabrirMinutos) * 60000);
    estado.confirmacoes = 0;
    return r;
}

}  // namespace VerificacaoAlerta

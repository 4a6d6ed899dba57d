/*
 * Builds a simulated sensor value from JSON and evaluates it at a given second. DeJson takes a
 * bare finite number as a fixed value, or an object whose "tipo" picks one of four forms. It
 * refuses unknown keys and non-finite numbers, and stores the parameters in the shared fields m_a,
 * m_b and m_c plus optional bounds. Em reads those same fields according to the chosen kind. The
 * first failing check writes its message to erro and ends the parse.
 */
#include "ValorSimulado.h"

#include <cmath>
#include <numbers>

#include <QJsonObject>
#include <QStringList>

namespace {

// A missing key also fails here, because its value is undefined and not a double. NaN and
// infinities are refused too.
bool LerNumero(const QJsonObject& objeto, const char* chave, double* destino, QString* erro) {
    const QJsonValue valor = objeto.value(QLatin1String(chave));
    if (!valor.isDouble() || !std::isfinite(valor.toDouble())) {
        *erro = QStringLiteral("valor: \"%1\" deve ser um número").arg(QLatin1String(chave));
        return false;
    }
    *destino = valor.toDouble();
    return true;
}

// Only the key names are checked here; a missing required key is caught later by LerNumero.
bool SoChaves(const QJsonObject& objeto, const QStringList& permitidas, QString* erro) {
    for (const QString& chave : objeto.keys()) {
        if (!permitidas.contains(chave)) {
            *erro = QStringLiteral("valor: chave desconhecida \"%1\"").arg(chave);
            return false;
        }
    }
    return true;
}

}  // namespace

TValorSimulado TValorSimulado::Fixo(double valor) {
    TValorSimulado v;
    v.m_a = valor;
    return v;
}

std::optional<TValorSimulado> TValorSimulado::DeJson(const QJsonValue& json, QString* erro) {
    if (json.isDouble() && std::isfinite(json.toDouble())) {
        return Fixo(json.toDouble());
    }
    if (!json.isObject()) {
        *erro = QStringLiteral("valor: esperado um número ou um objeto com \"tipo\"");
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    // A missing or non-string "tipo" yields an empty string, which falls through to the
    // unknown-type error.
    const QString tipo = o.value(QLatin1String("tipo")).toString();
    TValorSimulado v;
    if (tipo == QLatin1String("fixo")) {
        if (!SoChaves(o, {"tipo", "valor"}, erro) || !LerNumero(o, "valor", &v.m_a, erro)) {
            return std::nullopt;
        }
    } else if (tipo == QLatin1String("rampa")) {
        v.m_tipo = TTipo::Rampa;
        if (!SoChaves(o, {"tipo", "inicio", "por_segundo", "minimo", "maximo"}, erro) ||
            !LerNumero(o, "inicio", &v.m_a, erro) || !LerNumero(o, "por_segundo", &v.m_b, erro)) {
            return std::nullopt;
        }
        // Each bound is stored only when present, so an absent one leaves its optional empty and
        // Em skips that clamp.
        double limite = 0;
        if (o.contains(QLatin1String("minimo"))) {
            if (!LerNumero(o, "minimo", &limite, erro)) {
                return std::nullopt;
            }
            v.m_minimo = limite;
        }
        if (o.contains(QLatin1String("maximo"))) {
            if (!LerNumero(o, "maximo", &limite, erro)) {
                return std::nullopt;
            }
            v.m_maximo = limite;
        }
    } else if (tipo == QLatin1String("seno")) {
        v.m_tipo = TTipo::Seno;
        if (!SoChaves(o, {"tipo", "media", "amplitude", "periodo_s"}, erro) ||
            !LerNumero(o, "media", &v.m_a, erro) || !LerNumero(o, "amplitude", &v.m_b, erro) ||
            !LerNumero(o, "periodo_s", &v.m_c, erro)) {
            return std::nullopt;
        }
        // The period divides the phase in Em, so zero would divide by zero; negative periods are
        // refused as well.
        if (v.m_c <= 0) {
            *erro = QStringLiteral("valor: \"periodo_s\" deve ser maior que zero");
            return std::nullopt;
        }
    } else if (tipo == QLatin1String("degrau")) {
        v.m_tipo = TTipo::Degrau;
        if (!SoChaves(o, {"tipo", "antes", "depois", "segundo"}, erro) ||
            !LerNumero(o, "antes", &v.m_a, erro) || !LerNumero(o, "depois", &v.m_b, erro) ||
            !LerNumero(o, "segundo", &v.m_c, erro)) {
            return std::nullopt;
        }
    } else {
        *erro = QStringLiteral("valor: tipo desconhecido \"%1\" (fixo, rampa, seno, degrau)").arg(tipo);
        return std::nullopt;
    }
    return v;
}

double TValorSimulado::Em(double segundos) const {
    switch (m_tipo) {
        case TTipo::Fixo:
            return m_a;
        case TTipo::Rampa: {
            // With inicio 20, por_segundo 0.1 and maximo 40, the value is 23 at 30 s and stays at
            // 40 from 200 s on.
            double valor = m_a + m_b * segundos;
            if (m_minimo && valor < *m_minimo) {
                valor = *m_minimo;
            }
            if (m_maximo && valor > *m_maximo) {
                valor = *m_maximo;
            }
            return valor;
        }
        case TTipo::Seno:
            // One full cycle takes m_c seconds. With media 22, amplitude 3 and periodo_s 60, the
            // value is 25 at 15 s and 19 at 45 s.
            return m_a + m_b * std::sin(2 * std::numbers::pi * segundos / m_c);
        case TTipo::Degrau:
            // At exactly the step second the new value already applies: antes 22, depois 35,
            // segundo 30 gives 35 at 30 s.
            return segundos < m_c ? m_a : m_b;
    }
    // Reached only if m_tipo holds something outside the four enumerators.
    return m_a;
}

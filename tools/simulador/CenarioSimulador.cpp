/*
 * Reads a simulator scenario from JSON into a TCenarioSimulador and stops at the first problem,
 * writing a message that starts with where it was found. Ler checks the top-level keys and the
 * network, then each sensor, the dialer and the module, each through its own reader. The readers
 * change only fields whose keys are present, so missing keys keep the defaults set in the header.
 */
#include "CenarioSimulador.h"

#include "TextoBytes.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// 600000 ms is ten minutes.
constexpr int kAtrasoMaximoMs = 600000;
// The length is checked on the text as written, before TextoBytes::Desescapar, so the resulting
// byte count may differ.
constexpr qsizetype kRespostaMaxima = 64;

// Reports only the first key found outside the allowed list.
bool SoChaves(const QJsonObject& objeto, const QStringList& permitidas, const QString& onde, QString* erro) {
    for (const QString& chave : objeto.keys()) {
        if (!permitidas.contains(chave)) {
            *erro = onde + QStringLiteral(": chave desconhecida \"%1\"").arg(chave);
            return false;
        }
    }
    return true;
}

bool LerEndereco(const QJsonObject& o, const QString& onde, QString* destino, QString* erro) {
    // A missing key leaves the destination empty, and the empty value then means the address is
    // derived from the network.
    if (!o.contains(QLatin1String("endereco"))) {
        return true;
    }
    const QString texto = o.value(QLatin1String("endereco")).toString();
    if (!TCenarioSimulador::EnderecoValido(texto)) {
        *erro = onde + QStringLiteral(": endereço inválido \"%1\"").arg(texto);
        return false;
    }
    *destino = texto;
    return true;
}

bool LerComportamento(const QJsonObject& o, const QString& onde, bool soSensor, TComportamento* destino,
                      int* atraso, QString* erro) {
    if (o.contains(QLatin1String("comportamento"))) {
        const QString nome = o.value(QLatin1String("comportamento")).toString();
        const auto comportamento = ComportamentoDispositivo::DeNome(nome);
        if (!comportamento ||
            (!soSensor && !ComportamentoDispositivo::ValidoParaDiscadorEModulo(*comportamento))) {
            *erro = onde + QStringLiteral(": comportamento desconhecido \"%1\"").arg(nome);
            return false;
        }
        *destino = *comportamento;
    }
    if (o.contains(QLatin1String("atraso_ms"))) {
        const QJsonValue valor = o.value(QLatin1String("atraso_ms"));
        const double ms = valor.toDouble(-1);
        // Only a JSON number that is a whole value from 0 to 600000 passes. For example, 1500.5
        // and the string "1500" are both rejected.
        if (!valor.isDouble() || ms < 0 || ms > kAtrasoMaximoMs || ms != int(ms)) {
            *erro =
                onde + QStringLiteral(": \"atraso_ms\" deve ser um inteiro de 0 a %1").arg(kAtrasoMaximoMs);
            return false;
        }
        *atraso = int(ms);
    }
    return true;
}

bool LerTextoCurto(const QJsonObject& o, const char* chave, const QString& onde, QByteArray* destino,
                   QString* erro) {
    if (!o.contains(QLatin1String(chave))) {
        return true;
    }
    const QJsonValue valor = o.value(QLatin1String(chave));
    const QString texto = valor.toString();
    // A value that is not a string is rejected even if it is short.
    if (!valor.isString() || texto.size() > kRespostaMaxima) {
        *erro = onde + QStringLiteral(": \"%1\" deve ser um texto de até %2 caracteres")
                           .arg(QLatin1String(chave))
                           .arg(kRespostaMaxima);
        return false;
    }
    *destino = TextoBytes::Desescapar(texto);
    return true;
}

std::optional<TCenarioSensor> LerSensor(const QJsonValue& json, QString* erro) {
    const QJsonObject o = json.toObject();
    // A missing or non-numeric "numero" reads as 0 and so fails the range check. The place text is
    // built from the raw value, so {"numero": 31} reports "sensor 31: ...".
    const double numero = o.value(QLatin1String("numero")).toDouble(0);
    const QString onde =
        QStringLiteral("sensor %1").arg(o.value(QLatin1String("numero")).toVariant().toString());
    // A list item that is not an object also ends here, since its empty object has no "numero".
    if (!json.isObject() || numero < 1 || numero > 30 || numero != int(numero)) {
        *erro = onde + QStringLiteral(": \"numero\" deve ser um inteiro de 1 a 30");
        return std::nullopt;
    }
    TCenarioSensor sensor;
    sensor.Numero = int(numero);
    // Checks run in order (keys, address, answer, behaviour) and stop at the first failure, which
    // leaves the message in erro.
    if (!SoChaves(o,
                  {"numero", "endereco", "temperatura", "umidade", "comportamento", "atraso_ms", "resposta"},
                  onde, erro) ||
        !LerEndereco(o, onde, &sensor.Endereco, erro) ||
        !LerTextoCurto(o, "resposta", onde, &sensor.Resposta, erro) ||
        !LerComportamento(o, onde, true, &sensor.Comportamento, &sensor.AtrasoMs, erro)) {
        return std::nullopt;
    }
    for (const char* chave : {"temperatura", "umidade"}) {
        if (!o.contains(QLatin1String(chave))) {
            continue;
        }
        QString motivo;
        const auto valor = TValorSimulado::DeJson(o.value(QLatin1String(chave)), &motivo);
        if (!valor) {
            *erro = onde + QStringLiteral(", %1: ").arg(QLatin1String(chave)) + motivo;
            return std::nullopt;
        }
        (QLatin1String(chave) == QLatin1String("temperatura") ? sensor.Temperatura : sensor.Umidade) = *valor;
    }
    return sensor;
}

bool LerDiscador(const QJsonValue& json, TCenarioDiscador* discador, QString* erro) {
    const QString onde = QStringLiteral("discador");
    if (!json.isObject()) {
        *erro = onde + QStringLiteral(": esperado um objeto");
        return false;
    }
    const QJsonObject o = json.toObject();
    // Presente is set before the contents are checked. On any failure Ler discards the whole
    // scenario, so a half-read dialer is never used.
    discador->Presente = true;
    return SoChaves(o, {"endereco", "comportamento", "atraso_ms", "resposta"}, onde, erro) &&
           LerEndereco(o, onde, &discador->Endereco, erro) &&
           LerComportamento(o, onde, false, &discador->Comportamento, &discador->AtrasoMs, erro) &&
           LerTextoCurto(o, "resposta", onde, &discador->Resposta, erro);
}

bool LerModulo(const QJsonValue& json, TCenarioModulo* modulo, QString* erro) {
    const QString onde = QStringLiteral("modulo");
    if (!json.isObject()) {
        *erro = onde + QStringLiteral(": esperado um objeto");
        return false;
    }
    const QJsonObject o = json.toObject();
    modulo->Presente = true;
    return SoChaves(o, {"endereco", "comportamento", "atraso_ms", "entradas"}, onde, erro) &&
           LerEndereco(o, onde, &modulo->Endereco, erro) &&
           LerComportamento(o, onde, false, &modulo->Comportamento, &modulo->AtrasoMs, erro) &&
           LerTextoCurto(o, "entradas", onde, &modulo->Entradas, erro);
}

bool LerRede(const QJsonObject& raiz, TCenarioSimulador* cenario, QString* erro) {
    if (!raiz.contains(QLatin1String("rede"))) {
        return true;
    }
    const QString rede = raiz.value(QLatin1String("rede")).toString();
    if (rede == QLatin1String("auto")) {
        cenario->RedeAutomatica = true;
        return true;
    }
    if (!TCenarioSimulador::EnderecoValido(rede + QStringLiteral(".1"))) {
        *erro = QStringLiteral("rede: esperado \"auto\" ou três grupos como \"127.0.0\"");
        return false;
    }
    cenario->Rede = rede;
    return true;
}

}  // namespace

// Text with a ':' is accepted only if QHostAddress reads it as IPv6. Otherwise the pattern
// requires exactly four dotted groups of one to three digits, and QHostAddress must also accept
// it, which rejects groups such as 300.
bool TCenarioSimulador::EnderecoValido(const QString& texto) {
    if (texto.contains(QLatin1Char(':'))) {
        return QHostAddress(texto).protocol() == QAbstractSocket::IPv6Protocol;
    }
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return ipv4.match(texto).hasMatch() && QHostAddress(texto).protocol() == QAbstractSocket::IPv4Protocol;
}

std::optional<TCenarioSimulador> TCenarioSimulador::Ler(const QByteArray& json, QString* erro) {
    QJsonParseError falha;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &falha);
    // Both invalid JSON and valid JSON whose root is not an object give this one error.
    if (falha.error != QJsonParseError::NoError || !documento.isObject()) {
        *erro = QStringLiteral("cenário não é um objeto JSON válido: ") + falha.errorString();
        return std::nullopt;
    }
    const QJsonObject raiz = documento.object();
    TCenarioSimulador cenario;
    if (!SoChaves(raiz, {"rede", "sensores", "discador", "modulo"}, QStringLiteral("cenário"), erro) ||
        !LerRede(raiz, &cenario, erro)) {
        return std::nullopt;
    }
    // Numbers already seen; a second sensor 3 gives "sensor 3: repetido".
    QSet<int> numeros;
    const QJsonValue sensores = raiz.value(QLatin1String("sensores"));
    // A missing "sensores" means no sensors, but an explicit null or any non-list value is an
    // error.
    if (!sensores.isUndefined() && !sensores.isArray()) {
        *erro = QStringLiteral("sensores: esperada uma lista");
        return std::nullopt;
    }
    for (const QJsonValue& item : sensores.toArray()) {
        const auto sensor = LerSensor(item, erro);
        if (!sensor) {
            return std::nullopt;
        }
        if (numeros.contains(sensor->Numero)) {
            *erro = QStringLiteral("sensor %1: repetido").arg(sensor->Numero);
            return std::nullopt;
        }
        numeros.insert(sensor->Numero);
        cenario.Sensores.append(*sensor);
    }
    // Without the key the dialer keeps Presente false.
    if (raiz.contains(QLatin1String("discador")) &&
        !LerDiscador(raiz.value(QLatin1String("discador")), &cenario.Discador, erro)) {
        return std::nullopt;
    }
    if (raiz.contains(QLatin1String("modulo")) &&
        !LerModulo(raiz.value(QLatin1String("modulo")), &cenario.Modulo, erro)) {
        return std::nullopt;
    }
    return cenario;
}

/*
 * Builds the simulated site from a scenario and runs the text control protocol against it. Iniciar
 * starts the clock and calls CriarDispositivos, which creates each sensor, the dialer and the
 * module as children, applies the scenario's settings and starts them listening. In automatic mode
 * it retries on random loopback blocks and tears down with DestruirDispositivos between tries.
 * Executar dispatches on a line's first word and always returns a single "OK ..." or "ERRO ..."
 * line.
 */
#include "SimuladorDispositivos.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "DiscadorSimulado.h"
#include "ModuloSimulado.h"
#include "SensorSimulado.h"
#include "TextoBytes.h"

namespace {

constexpr quint16 kPortaSensor = 8204;
constexpr quint16 kPortaDiscador = 8205;
constexpr quint16 kPortaModulo = 8206;
constexpr int kTentativasRede = 64;

const QString kOk = QStringLiteral("OK");

QString Erro(const QString& texto) {
    return QStringLiteral("ERRO ") + texto;
}

// Ok("") gives "OK", and Ok("3") gives "OK 3".
QString Ok(const QString& dados) {
    return dados.isEmpty() ? kOk : kOk + QLatin1Char(' ') + dados;
}

// The text after the first "n" words of the line.
QString Resto(const QString& linha, int n) {
    // Skips n whitespace-separated words: for "SENSOR 1 TEMPERATURA 25.5" and n = 3, it returns
    // "25.5". A line without text after the n words gives an empty string.
    QRegularExpression re(QStringLiteral("^\\s*(?:\\S+\\s+){%1}").arg(n));
    const auto achado = re.match(linha);
    return achado.hasMatch() ? linha.mid(achado.capturedEnd()).trimmed() : QString();
}

// Accepts a comma as the decimal separator, so "31,5" gives 31.5. Non-numbers, infinities and NaN
// give nothing.
std::optional<double> Numero(const QString& texto) {
    bool ok = false;
    const double valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(valor) ? std::optional<double>(valor) : std::nullopt;
}

QString EscaparLista(const QList<QByteArray>& itens) {
    QStringList textos;
    for (const QByteArray& item : itens) {
        textos << TextoBytes::Escapar(item);
    }
    return textos.join(QLatin1Char(' '));
}

QString Ajuda() {
    return QStringLiteral(
        "comandos: ENDERECO SENSOR <n>|DISCADOR|MODULO; SENSOR <n> VALOR <t> [<u>]; "
        "SENSOR <n> TEMPERATURA|UMIDADE <valor-json>; SENSOR <n> COMPORTAMENTO <nome> [<ms>]; "
        "SENSOR <n> RESPOSTA <bytes>|PADRAO; SENSOR <n> PEDIDOS|HORARIOS|CONEXOES; DISCADOR COMPORTAMENTO "
        "<nome> [<ms>]; "
        "DISCADOR RESPOSTA <texto>|PADRAO; DISCADOR COMANDOS|CONEXOES; MODULO ENTRADAS <texto>; "
        "MODULO COMPORTAMENTO <nome> [<ms>]; MODULO PEDIDOS|CONEXOES; TEMPO [<s>|LIVRE]; ZERAR; ENCERRAR");
}

}  // namespace

// Copies the dialer and module addresses, so the setters can override them before Iniciar without
// touching the const scenario.
TSimuladorDispositivos::TSimuladorDispositivos(TCenarioSimulador cenario, QObject* parent)
    : QObject(parent), m_cenario(std::move(cenario)) {
    m_enderecoDiscador = m_cenario.Discador.Endereco;
    m_enderecoModulo = m_cenario.Modulo.Endereco;
}

TSimuladorDispositivos::~TSimuladorDispositivos() = default;

// A frozen time set by TEMPO wins; otherwise it is the seconds since Iniciar started the clock,
// and 0 before that.
double TSimuladorDispositivos::Segundos() const {
    if (m_tempoFixo) {
        return *m_tempoFixo;
    }
    return m_relogio.isValid() ? m_relogio.elapsed() / 1000.0 : 0.0;
}

bool TSimuladorDispositivos::Iniciar(QString* erro) {
    m_relogio.start();
    if (!m_cenario.RedeAutomatica) {
        return CriarDispositivos(m_cenario.Rede, erro, nullptr);
    }
    // Each try picks 127.a.b with a in 1..254 and b in 0..255. Only an address-in-use failure
    // leads to another try, after the partly built devices are destroyed. Any other error, or 64
    // busy blocks, returns false with the last error.
    for (int tentativa = 0; tentativa < kTentativasRede; ++tentativa) {
        const QString rede = QStringLiteral("127.%1.%2")
                                 .arg(QRandomGenerator::global()->bounded(1, 255))
                                 .arg(QRandomGenerator::global()->bounded(0, 256));
        bool emUso = false;
        if (CriarDispositivos(rede, erro, &emUso)) {
            return true;
        }
        DestruirDispositivos();
        if (!emUso) {
            return false;
        }
    }
    return false;
}

bool TSimuladorDispositivos::CriarDispositivos(const QString& rede, QString* erro, bool* enderecoEmUso) {
    const auto endereco = [&rede](const QString& explicito, int final) {
        return QHostAddress(explicito.isEmpty() ? rede + QLatin1Char('.') + QString::number(final)
                                                : explicito);
    };
    for (const TCenarioSensor& cenario : m_cenario.Sensores) {
        auto* sensor = new TSensorSimulado(
            cenario.Numero, endereco(cenario.Endereco, cenario.Numero + 1), kPortaSensor,
            [this] { return Segundos(); }, this);
        sensor->DefinirValores(cenario.Temperatura, cenario.Umidade);
        sensor->DefinirResposta(cenario.Resposta);
        // Stored before Iniciar, so a sensor that fails to listen is still found and deleted by
        // DestruirDispositivos.
        m_sensores[cenario.Numero] = sensor;
        // The behaviour is set before Iniciar, so a NaoEscuta sensor is created but never listens.
        sensor->AjustarComportamento(cenario.Comportamento, cenario.AtrasoMs);
        if (!sensor->Iniciar(erro, enderecoEmUso)) {
            return false;
        }
    }
    if (m_cenario.Discador.Presente) {
        // The address comes from the member, so DefinirEnderecoDiscador and DefinirEnderecoModulo
        // take effect here.
        m_discador = new TDiscadorSimulado(endereco(m_enderecoDiscador, 1), kPortaDiscador, this);
        m_discador->DefinirResposta(m_cenario.Discador.Resposta);
        m_discador->AjustarComportamento(m_cenario.Discador.Comportamento, m_cenario.Discador.AtrasoMs);
        if (!m_discador->Iniciar(erro, enderecoEmUso)) {
            return false;
        }
    }
    if (m_cenario.Modulo.Presente) {
        m_modulo = new TModuloSimulado(endereco(m_enderecoModulo, 1), kPortaModulo, this);
        m_modulo->DefinirEntradas(m_cenario.Modulo.Entradas);
        m_modulo->AjustarComportamento(m_cenario.Modulo.Comportamento, m_cenario.Modulo.AtrasoMs);
        if (!m_modulo->Iniciar(erro, enderecoEmUso)) {
            return false;
        }
    }
    return true;
}

// Sensors are stopped before deletion so their connections are aborted, and every pointer is reset
// so a later CriarDispositivos starts empty.
void TSimuladorDispositivos::DestruirDispositivos() {
    for (auto& [numero, sensor] : m_sensores) {
        sensor->Parar();
        delete sensor;
    }
    m_sensores.clear();
    delete m_discador;
    m_discador = nullptr;
    delete m_modulo;
    m_modulo = nullptr;
}

QString TSimuladorDispositivos::Executar(const QString& linha) {
    // simplified collapses runs of whitespace, so "  sensor   1  pedidos" gives three parts. The
    // command word is matched case-insensitively, and handlers that need raw text get the original
    // line.
    const QStringList partes = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (partes.isEmpty()) {
        return Erro(QStringLiteral("comando vazio"));
    }
    const QString comando = partes.at(0).toUpper();
    if (comando == QLatin1String("SENSOR")) {
        return ComandoSensor(partes, linha);
    }
    if (comando == QLatin1String("DISCADOR")) {
        return ComandoDiscador(partes, linha);
    }
    if (comando == QLatin1String("MODULO")) {
        return ComandoModulo(partes, linha);
    }
    if (comando == QLatin1String("ENDERECO")) {
        return ComandoEndereco(partes);
    }
    if (comando == QLatin1String("TEMPO")) {
        return ComandoTempo(partes);
    }
    if (comando == QLatin1String("ZERAR")) {
        // Calls ZerarRegistros on each existing device; values, behaviours and addresses stay as
        // they are.
        for (auto& [numero, sensor] : m_sensores) {
            sensor->ZerarRegistros();
        }
        if (m_discador) {
            m_discador->ZerarRegistros();
        }
        if (m_modulo) {
            m_modulo->ZerarRegistros();
        }
        return kOk;
    }
    if (comando == QLatin1String("AJUDA")) {
        return Ok(Ajuda());
    }
    if (comando == QLatin1String("ENCERRAR")) {
        // Shutting down is left to whatever handles the signal; the caller gets OK either way.
        emit EncerramentoPedido();
        return kOk;
    }
    return Erro(QStringLiteral("comando desconhecido: ") + partes.at(0));
}

QString TSimuladorDispositivos::Comportamento(TDispositivoSimulado* dispositivo, const QStringList& partes,
                                              bool soSensor) {
    // The name is expected at index 3 and an optional delay at 4: "SENSOR 2 COMPORTAMENTO lento
    // 300" gives "lento" and 300. The dialer and module callers prepend an empty word to line up
    // the same way.
    if (partes.size() < 4 || partes.size() > 5) {
        return Erro(QStringLiteral("uso: COMPORTAMENTO <nome> [<atraso_ms>]"));
    }
    // With soSensor false, only names ValidoParaDiscadorEModulo accepts pass; an unknown or
    // refused name gives the same error.
    const auto comportamento = ComportamentoDispositivo::DeNome(partes.at(3));
    if (!comportamento ||
        (!soSensor && !ComportamentoDispositivo::ValidoParaDiscadorEModulo(*comportamento))) {
        return Erro(QStringLiteral("comportamento desconhecido: ") + partes.at(3));
    }
    // Without a delay word the default is 1500 ms; a given delay must be an integer from 0 to
    // 600000.
    int atraso = 1500;
    if (partes.size() == 5) {
        bool ok = false;
        atraso = partes.at(4).toInt(&ok);
        if (!ok || atraso < 0 || atraso > 600000) {
            return Erro(QStringLiteral("atraso inválido: ") + partes.at(4));
        }
    }
    QString erro;
    return dispositivo->DefinirComportamento(*comportamento, atraso, &erro) ? kOk : Erro(erro);
}

QString TSimuladorDispositivos::ComandoSensor(const QStringList& partes, const QString& linha) {
    if (partes.size() < 3) {
        return Erro(QStringLiteral("uso: SENSOR <n> <ação>"));
    }
    // The number is read with toInt, so a word that is not a number looks up sensor 0.
    const auto it = m_sensores.find(partes.at(1).toInt());
    if (it == m_sensores.end()) {
        return Erro(QStringLiteral("sensor não existe: ") + partes.at(1));
    }
    TSensorSimulado* sensor = it->second;
    const QString acao = partes.at(2).toUpper();
    if (acao == QLatin1String("VALOR")) {
        const auto t = partes.size() >= 4 ? Numero(partes.at(3)) : std::nullopt;
        const auto u = partes.size() >= 5 ? Numero(partes.at(4)) : std::nullopt;
        // Temperature is required and humidity optional: "VALOR 31,5" sets only the temperature. A
        // sixth word or an unparseable humidity is refused.
        if (!t || partes.size() > 5 || (partes.size() == 5 && !u)) {
            return Erro(QStringLiteral("uso: SENSOR <n> VALOR <temperatura> [<umidade>]"));
        }
        sensor->DefinirTemperatura(TValorSimulado::Fixo(*t));
        if (u) {
            sensor->DefinirUmidade(TValorSimulado::Fixo(*u));
        }
        return kOk;
    }
    if (acao == QLatin1String("TEMPERATURA") || acao == QLatin1String("UMIDADE")) {
        QString erro;
        // The text after three words is wrapped in brackets, so any JSON value, a bare number
        // included, parses as the first element of an array. Malformed text yields a null value
        // for DeJson to judge.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + Resto(linha, 3).toUtf8() + "]");
        const auto valor = TValorSimulado::DeJson(doc.isArray() ? doc.array().at(0) : QJsonValue(), &erro);
        if (!valor) {
            return Erro(erro);
        }
        acao == QLatin1String("TEMPERATURA") ? sensor->DefinirTemperatura(*valor)
                                             : sensor->DefinirUmidade(*valor);
        return kOk;
    }
    if (acao == QLatin1String("COMPORTAMENTO")) {
        return Comportamento(sensor, partes, true);
    }
    if (acao == QLatin1String("RESPOSTA") && partes.size() == 4) {
        const QString texto = partes.at(3);
        // PADRAO, in any case, empties the raw reply so the sensor builds readings again; any
        // other single word is unescaped into raw bytes.
        sensor->DefinirResposta(texto.compare(QLatin1String("PADRAO"), Qt::CaseInsensitive) == 0
                                    ? QByteArray()
                                    : TextoBytes::Desescapar(texto));
        return kOk;
    }
    if (acao == QLatin1String("PEDIDOS")) {
        return Ok(QString::number(sensor->Pedidos()));
    }
    if (acao == QLatin1String("HORARIOS")) {
        return Ok(EscaparLista(sensor->QuadrosHorario()));
    }
    if (acao == QLatin1String("CONEXOES")) {
        return Ok(QString::number(sensor->Conexoes()));
    }
    return Erro(QStringLiteral("ação desconhecida: ") + partes.at(2));
}

QString TSimuladorDispositivos::ComandoDiscador(const QStringList& partes, const QString& linha) {
    if (!m_discador) {
        return Erro(QStringLiteral("o cenário não tem discador"));
    }
    const QString acao = partes.value(1).toUpper();
    if (acao == QLatin1String("COMPORTAMENTO")) {
        // The empty word shifts "DISCADOR COMPORTAMENTO <nome> [<ms>]" into the sensor layout that
        // Comportamento reads.
        return Comportamento(m_discador, QStringList{QString()} + partes, false);
    }
    if (acao == QLatin1String("RESPOSTA") && partes.size() == 3) {
        const QString texto = Resto(linha, 2);
        m_discador->DefinirResposta(texto.compare(QLatin1String("PADRAO"), Qt::CaseInsensitive) == 0
                                        ? QByteArray()
                                        : TextoBytes::Desescapar(texto));
        return kOk;
    }
    if (acao == QLatin1String("COMANDOS")) {
        return Ok(EscaparLista(m_discador->Comandos()));
    }
    if (acao == QLatin1String("CONEXOES")) {
        return Ok(QString::number(m_discador->Conexoes()));
    }
    return Erro(QStringLiteral("uso: DISCADOR COMPORTAMENTO|RESPOSTA|COMANDOS|CONEXOES"));
}

QString TSimuladorDispositivos::ComandoModulo(const QStringList& partes, const QString& linha) {
    if (!m_modulo) {
        return Erro(QStringLiteral("o cenário não tem módulo"));
    }
    const QString acao = partes.value(1).toUpper();
    if (acao == QLatin1String("COMPORTAMENTO")) {
        return Comportamento(m_modulo, QStringList{QString()} + partes, false);
    }
    if (acao == QLatin1String("ENTRADAS") && partes.size() == 3) {
        // The one word after ENTRADAS is unescaped and sent as it is for every later "Sx".
        m_modulo->DefinirEntradas(TextoBytes::Desescapar(Resto(linha, 2)));
        return kOk;
    }
    if (acao == QLatin1String("PEDIDOS")) {
        return Ok(QString::number(m_modulo->Pedidos()));
    }
    if (acao == QLatin1String("CONEXOES")) {
        return Ok(QString::number(m_modulo->Conexoes()));
    }
    return Erro(QStringLiteral("uso: MODULO COMPORTAMENTO|ENTRADAS|PEDIDOS|CONEXOES"));
}

QString TSimuladorDispositivos::ComandoEndereco(const QStringList& partes) {
    const QString alvo = partes.value(1).toUpper();
    if (alvo == QLatin1String("SENSOR")) {
        const auto it = m_sensores.find(partes.value(2).toInt());
        return it == m_sensores.end() ? Erro(QStringLiteral("sensor não existe: ") + partes.value(2))
                                      : Ok(it->second->Endereco().toString());
    }
    if (alvo == QLatin1String("DISCADOR")) {
        return m_discador ? Ok(m_discador->Endereco().toString())
                          : Erro(QStringLiteral("o cenário não tem discador"));
    }
    if (alvo == QLatin1String("MODULO")) {
        return m_modulo ? Ok(m_modulo->Endereco().toString())
                        : Erro(QStringLiteral("o cenário não tem módulo"));
    }
    return Erro(QStringLiteral("uso: ENDERECO SENSOR <n>|DISCADOR|MODULO"));
}

QString TSimuladorDispositivos::ComandoTempo(const QStringList& partes) {
    if (partes.size() == 1) {
        // With no argument it reports the current simulated time with three decimals, e.g. "OK
        // 12.345".
        return Ok(QString::number(Segundos(), 'f', 3));
    }
    // LIVRE releases a frozen time; the clock was never paused, so the time jumps back to the
    // seconds since Iniciar.
    if (partes.size() == 2 && partes.at(1).compare(QLatin1String("LIVRE"), Qt::CaseInsensitive) == 0) {
        m_tempoFixo.reset();
        return kOk;
    }
    // A single number, comma accepted, freezes the clock at that value; extra words or non-numbers
    // are refused.
    const auto segundos = partes.size() == 2 ? Numero(partes.at(1)) : std::nullopt;
    if (!segundos) {
        return Erro(QStringLiteral("uso: TEMPO [<segundos>|LIVRE]"));
    }
    m_tempoFixo = *segundos;
    return kOk;
}

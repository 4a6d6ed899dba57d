/*
 * Runs every TCP exchange with the devices. A sensor read goes LerSensor → LerSensorBloqueado →
 * LerDadosIndy, which reuses the slot's kept connection, sends one request, reads a fixed-size
 * answer, checks it and decodes it into m_dados. The module read builds a fresh
 * TEstadoModuloRemoto and swaps it in under its own lock. The dialer opens and closes its
 * connection on each exchange, and the clock update uses throwaway sockets. Failures go to the
 * socket trace and return an empty TResposta.
 */
#include "FDMLeituraSocks.h"

#include <sys/socket.h>

#include <thread>

#include <QLocale>

#include "ConexaoTcp.h"
#include "EnderecoIp.h"
#include "ProtocoloDiscador.h"
#include "ProtocoloModuloRemoto.h"
#include "ProtocoloSensor.h"
#include "QuadroHorario.h"
#include "SinalParada.h"
#include "UntConst.h"

namespace {

// The process's decimal separator.
QString Decimal() {
    // The separator is fetched from the default QLocale on each call, so a change of default
    // locale applies from the next decode on.
    return QLocale().decimalPoint();
}

}  // namespace

TFDMLerSocks::TFDMLerSocks(TTemposDispositivos tempos) : m_tempos(tempos) {
    for (auto& conexao : m_conexoes) {
        conexao = std::make_unique<TConexaoTcp>();
    }
}

TFDMLerSocks::~TFDMLerSocks() = default;

// Hands the same token to every connection so that a pending connect or read inside them can end
// too; m_parada is later read without a lock, hence it is set before the module is used.
void TFDMLerSocks::DefinirParada(const TSinalParada* parada) {
    m_parada = parada;
    for (auto& conexao : m_conexoes) {
        conexao->DefinirParada(parada);
    }
}

bool TFDMLerSocks::Parando() const {
    return m_parada && m_parada->Pedida();
}

QStringList TFDMLerSocks::NomesConexoes() {
    QStringList nomes;
    for (int n = 1; n <= kQuantidadeSensores; ++n) {
        nomes << QStringLiteral("ttyTCPClient") + QString::number(n);
    }
    nomes << QStringLiteral("ttyTCPClient99") << QStringLiteral("ttyTCPClient100");
    return nomes;
}

bool TFDMLerSocks::AbertaPara(TConexaoTcp& conexao, const QString& ip) {
    if (conexao.TemSocket() && conexao.Endereco() != ip) {
        // the configuration moved this device to another address: the old connection reads the wrong one
        conexao.Desconectar();
    }
    conexao.DescartarEntrada();  // also notices a peer that sent something and then closed
    return conexao.Aberta();
}

// Maps a connection number to its slot: 1..30 go to indices 0..29, 99 goes to 30 and 100 goes to
// 31; any other number gives null. Example: sensor 7 uses m_conexoes[6].
TConexaoTcp* TFDMLerSocks::Conexao(int numero) const {
    if (numero >= 1 && numero <= kQuantidadeSensores) {
        return m_conexoes[size_t(numero - 1)].get();
    }
    if (numero == 99) {
        return m_conexoes[kIndiceDiscador].get();
    }
    if (numero == 100) {
        return m_conexoes[kIndiceModulo].get();
    }
    return nullptr;
}

bool TFDMLerSocks::ConexaoAberta(int numero) const {
    const TConexaoTcp* conexao = Conexao(numero);
    if (!conexao) {
        return false;
    }
    // Each slot is inspected under the lock that guards it: the dialer's own mutex, or the
    // device-link mutex for all the others.
    if (numero == 99) {
        std::scoped_lock trava(m_mutexDiscador);
        return conexao->TemSocket();
    }
    std::scoped_lock trava(m_mutex);
    return conexao->TemSocket();
}

void TFDMLerSocks::FecharConexao() {
    // Takes both locks through scoped_lock's deadlock-avoiding acquisition because it touches
    // every slot, so it waits for any sensor, module or dialer exchange in progress.
    std::scoped_lock trava(m_mutex, m_mutexDiscador);
    for (auto& conexao : m_conexoes) {
        conexao->DescartarEntrada();
        conexao->Desconectar();
    }
}

QString TFDMLerSocks::LimparIp(const QString& ip) {
    return EnderecoIp::LimparIp(ip);
}

void TFDMLerSocks::Pausar(int ms) const {
    if (ms <= 0) {
        return;
    }
    if (m_parada) {
        m_parada->Esperar(std::chrono::milliseconds(ms));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

// ---------------------------------------------------------------- sensors

bool TFDMLerSocks::LerSensor(int numeroSensor, const QString& ip, int porta, const QString& status,
                             const std::function<void()>& atualizarLeitura) {
    // The DelayLeitura pause runs whether the read returns or throws, and only after
    // LerSensorBloqueado has released m_mutex, so other threads can use the module during the
    // pause.
    bool sucesso = false;
    try {
        sucesso = LerSensorBloqueado(numeroSensor, ip, porta, status, atualizarLeitura);
    } catch (...) {
        Pausar(m_tempos.DelayLeitura);
        throw;
    }
    Pausar(m_tempos.DelayLeitura);
    return sucesso;
}

bool TFDMLerSocks::LerSensorBloqueado(int numeroSensor, const QString& ip, int porta, const QString& status,
                                      const std::function<void()>& atualizarLeitura) {
    // Held across the read, the decode and atualizarLeitura, so the callback sees the fields of
    // this read only; LerDadosIndy locks the same recursive mutex again without deadlock.
    std::scoped_lock trava(m_mutex);
    const QString endereco = LimparIp(ip);
    TResposta leitura;
    // A row with no address, port 0 or status "N" skips the network; the default TResposta then
    // has Sucesso false, so the markers below are set.
    if (!endereco.trimmed().isEmpty() && porta != 0 && status != QLatin1String("N")) {
        leitura = LerDadosIndy(numeroSensor, m_tempos.TimeOutConexao, m_tempos.TimeOutLeitura, endereco);
    }
    if (leitura.Sucesso) {
        m_dados.ZerarProtocolo();
        m_dados.ReceberDados(leitura.Resposta, Decimal());
    } else {
        // A failed or skipped read marks the fields with 'A' when the status is "S" and with 'B'
        // for any other status, "N" included.
        m_dados.Marcar(status == QLatin1String("S") ? QLatin1Char('A') : QLatin1Char('B'));
    }
    if (atualizarLeitura) {
        atualizarLeitura();
    }
    return leitura.Sucesso;
}

TFDMLerSocks::TResposta TFDMLerSocks::LerDadosIndy(int numeroSensor, int timeOutConexao, int timeOutLeitura,
                                                   const QString& ip) {
    // Checked before locking or touching a slot, because Conexao returns null outside 1..30 and
    // the next lines dereference its result.
    if (numeroSensor < 1 || numeroSensor > kQuantidadeSensores) {
        return {};
    }
    std::scoped_lock trava(m_mutex);
    TConexaoTcp& conexao = *Conexao(numeroSensor);
    const QString prefixo = TProtocoloSensor::PrefixoTrace(numeroSensor, ip);
    if (!AbertaPara(conexao, ip)) {
        QString erro;
        // The port is always the constant kPortaSensor; the row's port only decides, back in
        // LerSensorBloqueado, whether to read at all.
        if (!conexao.Conectar(ip, UntConst::kPortaSensor, timeOutConexao, &erro)) {
            m_trace.Gravar(prefixo + TProtocoloSensor::kTraceErroConexao);
            conexao.DescartarEntrada();
            conexao.Desconectar();
            return {};
        }
    }
    conexao.DescartarEntrada();
    QString erro;
    QByteArray bytes;
    // A send or read error closes the connection so that the next read starts with a new connect;
    // the error text is appended to the trace line.
    if (!conexao.Enviar(QByteArray(1, TProtocoloSensor::kPedido), timeOutLeitura, &erro) ||
        !conexao.LerExato(TProtocoloSensor::kTamanhoResposta, timeOutLeitura, &bytes, &erro)) {
        m_trace.Gravar(prefixo + TProtocoloSensor::kTraceErroLeitura + erro);
        conexao.DescartarEntrada();
        conexao.Desconectar();
        return {};
    }
    const TProtocoloSensor::TAvaliacao avaliacao = TProtocoloSensor::AvaliarResposta(bytes);
    // A malformed answer is traced, but the connection stays open, unlike after a transport error.
    if (!avaliacao.Sucesso) {
        m_trace.Gravar(prefixo + TProtocoloSensor::kTraceErroLeitura + TProtocoloSensor::TextoTrace(bytes));
        return {};
    }
    return {true, avaliacao.Resposta};
}

void TFDMLerSocks::ZerarProtocolo() {
    std::scoped_lock trava(m_mutex);
    m_dados.ZerarProtocolo();
}

void TFDMLerSocks::SetarDadosProtocolo(const QString& sensor, const QString& sinal, const QString& dezenaTemp,
                                       const QString& unidadeTemp, const QString& decimoTemp,
                                       const QString& dezenaUmid, const QString& unidadeUmid,
                                       const QString& decimoUmid) {
    std::scoped_lock trava(m_mutex);
    m_dados.SetarDadosProtocolo(sensor, sinal, dezenaTemp, unidadeTemp, decimoTemp, dezenaUmid, unidadeUmid,
                                decimoUmid, Decimal());
}

void TFDMLerSocks::ReceberDados(const QByteArray& resposta) {
    std::scoped_lock trava(m_mutex);
    m_dados.ReceberDados(resposta, Decimal());
}

QString TFDMLerSocks::RetornaSinalTemp() const {
    std::scoped_lock trava(m_mutex);
    return m_dados.RetornaSinalTemp();
}

QString TFDMLerSocks::RetornaVlrTemperatura() const {
    std::scoped_lock trava(m_mutex);
    return m_dados.RetornaVlrTemperatura();
}

QString TFDMLerSocks::RetornaVlrUmidade() const {
    std::scoped_lock trava(m_mutex);
    return m_dados.RetornaVlrUmidade();
}

bool TFDMLerSocks::SemLeitorTemperatura() const {
    std::scoped_lock trava(m_mutex);
    return m_dados.SemLeitorTemperatura(Decimal());
}

bool TFDMLerSocks::SemLeitorUmidade() const {
    std::scoped_lock trava(m_mutex);
    return m_dados.SemLeitorUmidade(Decimal());
}

// ---------------------------------------------------------------- remote module

bool TFDMLerSocks::LerModuloRemotoPasso(const QString& ip, int porta) {
    // With a blank address or port 0, Sucesso stays false and the stored state is the zeroed one:
    // both states 0, red, not found.
    TResposta leitura;
    if (!ip.trimmed().isEmpty() && porta != 0) {
        leitura = LerModuloRemoto(1, m_tempos.TimeOutConexao, m_tempos.TimeOutLeitura, ip);
    }
    // The state is built outside any lock and only copied in under m_mutexEstadoModulo, so readers
    // of EstadoModuloRemoto wait for the copy, never for the network.
    TEstadoModuloRemoto estado;
    estado.ZerarProtocoloModuloRemoto();
    if (leitura.Sucesso) {
        estado.ReceberDadosModuloRemoto(leitura.Resposta);
    }
    std::scoped_lock trava(m_mutexEstadoModulo);
    m_estadoModulo = estado;
    return leitura.Sucesso;
}

TFDMLerSocks::TResposta TFDMLerSocks::LerModuloRemoto(int numero, int timeOutConexao, int timeOutLeitura,
                                                      const QString& ip) {
    std::scoped_lock trava(m_mutex);
    // Always slot 100, whatever numero is; numero only appears in the trace prefix.
    TConexaoTcp& conexao = *Conexao(100);
    const QString prefixo = TProtocoloSensor::PrefixoTrace(numero, ip);
    if (!AbertaPara(conexao, ip)) {
        QString erro;
        if (!conexao.Conectar(ip, UntConst::kPortaModuloRemoto, timeOutConexao, &erro)) {
            m_trace.Gravar(prefixo + TProtocoloSensor::kTraceErroConexao);
            return {};
        }
    }
    conexao.DescartarEntrada();
    QString erro;
    QByteArray bytes;
    if (!conexao.Enviar(TProtocoloModuloRemoto::kPedido, timeOutLeitura, &erro) ||
        !conexao.LerExato(TProtocoloModuloRemoto::kTamanhoResposta, timeOutLeitura, &bytes, &erro)) {
        m_trace.Gravar(prefixo + TProtocoloSensor::kTraceErroLeitura + erro);
        conexao.DescartarEntrada();
        conexao.Desconectar();
        return {};
    }
    // On success the raw bytes are returned undecoded, for ReceberDadosModuloRemoto to interpret.
    if (!TProtocoloModuloRemoto::RespostaValida(bytes)) {
        m_trace.Gravar(prefixo + TProtocoloSensor::kTraceErroLeitura + TProtocoloSensor::TextoTrace(bytes));
        return {};
    }
    return {true, bytes};
}

TEstadoModuloRemoto TFDMLerSocks::EstadoModuloRemoto() const {
    std::scoped_lock trava(m_mutexEstadoModulo);
    return m_estadoModulo;
}

// ---------------------------------------------------------------- dialer

TFDMLerSocks::TResposta TFDMLerSocks::LerDadosDiscador(int timeOutConexao, int timeOutLeitura,
                                                       const QByteArray& pedido, const QString& ip) {
    std::scoped_lock trava(m_mutexDiscador);
    TConexaoTcp& conexao = *Conexao(99);
    const QString prefixo = TProtocoloDiscador::PrefixoTrace(ip);
    TResposta resultado;
    QString erro;
    // A failed connect is traced and leaves resultado empty; every path, success or not, then
    // reaches the discard and disconnect below.
    if (!conexao.Aberta() && !conexao.Conectar(ip, UntConst::kPortaDiscador, timeOutConexao, &erro)) {
        m_trace.Gravar(prefixo + TProtocoloDiscador::kTraceErroConexao);
    } else {
        QByteArray bytes;
        if (conexao.Enviar(pedido, timeOutLeitura, &erro) &&
            conexao.LerExato(TProtocoloDiscador::kTamanhoResposta, timeOutLeitura, &bytes, &erro)) {
            // Sucesso only says that the answer starts with "P"; AcionarDiscador and
            // VerificarDiscador compare all five bytes against the expected reply.
            resultado.Sucesso = TProtocoloDiscador::Respondeu(bytes);
            if (resultado.Sucesso) {
                resultado.Resposta = bytes;
            }
        } else {
            m_trace.Gravar(prefixo + TProtocoloDiscador::kTraceErroLeitura);
        }
    }
    conexao.DescartarEntrada();
    conexao.Desconectar();
    return resultado;
}

void TFDMLerSocks::DesconectarDiscador() {
    std::scoped_lock trava(m_mutexDiscador);
    TConexaoTcp& conexao = *Conexao(99);
    conexao.DescartarEntrada();
    conexao.Desconectar();
}

bool TFDMLerSocks::AcionarDiscador(QChar letra, const QString& ip) {
    const TResposta resposta =
        LerDadosDiscador(m_tempos.TimeOutConexao, m_tempos.TimeOutLeitura,
                         TProtocoloDiscador::MontarPedido(letra, TProtocoloDiscador::kDigitosAcionar), ip);
    // Example: letter 'A' sends "A1110" and succeeds only on exactly "P2220"; a failed exchange
    // leaves Resposta empty, which never matches.
    return resposta.Resposta == TProtocoloDiscador::kRespostaAcionar;
}

bool TFDMLerSocks::VerificarDiscador(QChar letra, const QString& ip) {
    const TResposta resposta =
        LerDadosDiscador(m_tempos.TimeOutConexao, m_tempos.TimeOutLeitura,
                         TProtocoloDiscador::MontarPedido(letra, TProtocoloDiscador::kDigitosVerificar), ip);
    return resposta.Resposta == TProtocoloDiscador::kRespostaVerificar;
}

// ---------------------------------------------------------------- clock

QByteArray TFDMLerSocks::MontarQuadroHorario(const QTime& hora) {
    // The :: prefix calls the free function from QuadroHorario.h rather than recursing into this
    // static member of the same name.
    return ::MontarQuadroHorario(hora);
}

void TFDMLerSocks::AtualizarHorarioSensores(const QList<TRegistroSensor>& sensores, const QTime& agora) {
    const QByteArray quadro = MontarQuadroHorario(agora);
    // An empty frame stops the update before any sensor is contacted.
    if (quadro.isEmpty()) {
        return;
    }
    for (const TRegistroSensor& sensor : sensores) {
        // Checked before each sensor so that a stop request ends the loop between sensors; the
        // pause below also ends early on a stop.
        if (Parando()) {
            return;
        }
        const QString endereco = LimparIp(sensor.IP);
        if (endereco.isEmpty()) {
            continue;  // nothing to contact
        }
        // The connect uses TimeOutConexaoHorario but the send uses the normal read time-out; the
        // result is ignored, so one unreachable sensor does not hold up the rest.
        AtualizarHorario(sensor.Sensor, m_tempos.TimeOutConexaoHorario, quadro, endereco,
                         m_tempos.TimeOutLeitura);
        Pausar(m_tempos.PausaHorario);
    }
}

bool TFDMLerSocks::AtualizarHorario(int numeroSensor, int timeOutConexao, const QByteArray& quadro,
                                    const QString& ip, int timeOutLeitura) {
    Q_UNUSED(numeroSensor);
    // A local socket apart from m_conexoes, so no lock is needed and the reading connections are
    // left untouched.
    TConexaoTcp socket;
    socket.DefinirParada(m_parada);
    QString erro;
    if (!socket.Conectar(ip, UntConst::kPortaSensor, timeOutConexao, &erro)) {
        // kErroParada tells a connect cut short by the stop token apart from a real failure.
        if (erro == TConexaoTcp::kErroParada) {
            return false;  // the service is stopping: nothing to trace
        }
        m_trace.Gravar(QStringLiteral("Sensor Ip ") + ip +
                       QStringLiteral(" Erro de conexao(timeout conexão)"));
        return false;
    }
    const bool enviado = socket.Enviar(quadro, timeOutLeitura, &erro);
    socket.Desconectar();
    return enviado;
}

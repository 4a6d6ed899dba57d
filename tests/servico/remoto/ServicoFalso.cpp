/*
 * Implements IServicoRemoto in memory for the remote tests. The constructor seeds a small key
 * store, one sensor, one mail account, one SMS account, one provider and a two-row grid, and the
 * Definir methods replace those seeds. Most interface methods first pass through Anotar (for
 * writes) and Registrar, which appends the call as a text line and throws the message injected
 * with Falhar for that operation. Only then do they take m_trava to read or change state. Because
 * std::mutex is not recursive, no method holds the lock while it calls Registrar, Anotar or Valor.
 */
#include "ServicoFalso.h"

#include <QThread>

#include "RegistroEventosBD.h"
#include "StatusModuloRemoto.h"

namespace {

// Builds one grid row for sensor n with fixed humidity and limits. The shown text is the raw
// temperature plus " °C", so "-18,5" becomes "-18,5 °C". Temperature is outside the range "N" and
// humidity is outside the range "S".
TLinhaGrade Linha(int n, const char* temperatura, const char* nome) {
    TLinhaGrade l;
    l.Termometro = QString::number(n);
    l.Temperatura = QLatin1String(temperatura);
    l.TemperaturaMostrar = QLatin1String(temperatura) + QStringLiteral(" °C");
    l.Umidade = QStringLiteral("55");
    l.UmidadeMostrar = QStringLiteral("55 %");
    l.ForaFaixa = QStringLiteral("N");
    l.ForaFaixaUmidade = QStringLiteral("S");
    l.NomeSensor = QLatin1String(nome);
    l.TemperaturaMinima = -20;
    l.TemperaturaMaxima = 8.5;
    l.UmidadeMinima = 30;
    l.UmidadeMaxima = 70;
    return l;
}

}  // namespace

TServicoFalso::TServicoFalso() {
    // Three keys to start with. QUANTIDADE "2" matches the two rows of m_grade below, and
    // MENSAGEMSMS holds two '#'-ended messages.
    m_configuracao = {{"IDIOMA", "PT_BR.INI"}, {"MENSAGEMSMS", "Alerta#Verifique#"}, {"QUANTIDADE", "2"}};
    TRegistroSensor s;
    s.Sensor = 1;
    s.NomeSensor = QStringLiteral("Câmara 1");
    s.TemperaturaMinima = -20;
    s.TemperaturaMaxima = 8.5;
    s.UmidadeMinima = 30;
    s.UmidadeMaxima = 70;
    s.IP = QStringLiteral("127.0.0.1");
    s.Porta = 8204;
    s.Status = QStringLiteral("S");
    m_sensores = {s};
    m_emails = {{QStringLiteral("Operador"), QStringLiteral("operador@example.com")}};
    m_sms = {{QStringLiteral("Plantão"), QStringLiteral("999990000"), 11}};
    m_provedores = {{1, QStringLiteral("DirectCall"), QStringLiteral("https://127.0.0.1/sms"), QString()}};
    // Row 1 repeats the seeded sensor's name and limits, so grid and sensor list agree in tests
    // that read both.
    m_grade = {Linha(1, "-18,5", "Câmara 1"), Linha(2, "4", "Sala")};
}

// A later injection for the same operation replaces the earlier message, because QHash::insert
// overwrites. Nothing removes an injection, so it lasts for the object's life.
void TServicoFalso::Falhar(const QString& operacao, const QString& mensagem) {
    std::scoped_lock t(m_trava);
    m_falhas.insert(operacao, mensagem);
}

QStringList TServicoFalso::Chamadas() const {
    std::scoped_lock t(m_trava);
    return m_chamadas;
}

// The sentinel lets callers tell a missing key from one stored with an empty value.
QString TServicoFalso::Valor(const QString& chave) const {
    std::scoped_lock t(m_trava);
    for (const auto& [k, v] : m_configuracao) {
        if (k == chave) {
            return v;
        }
    }
    return QStringLiteral("<ausente>");
}

QList<QList<QPair<QString, QVariant>>> TServicoFalso::SensoresInseridos() const {
    std::scoped_lock t(m_trava);
    return m_inseridos;
}

// The call is appended before the check, so Chamadas() also lists calls that were made to fail.
void TServicoFalso::Registrar(const QString& chamada) {
    std::scoped_lock t(m_trava);
    m_chamadas.append(chamada);
    // The operation is the text before the first space. "Gravar IDIOMA=EN.INI" is matched by
    // Falhar("Gravar"), and "TemperaturaMostrar 1" by Falhar("TemperaturaMostrar").
    const QString operacao = chamada.section(u' ', 0, 0);
    if (m_falhas.contains(operacao)) {
        // Throws while m_trava is held; the scoped_lock releases it during unwinding.
        throw std::runtime_error(m_falhas.value(operacao).toStdString());
    }
}

void TServicoFalso::DefinirGrade(QList<TLinhaGrade> linhas) {
    std::scoped_lock t(m_trava);
    m_grade = std::move(linhas);
}
void TServicoFalso::DefinirMostrarSensor1(std::optional<QString> texto) {
    std::scoped_lock t(m_trava);
    m_mostrarSensor1 = std::move(texto);
}
void TServicoFalso::DefinirRespostaProcura(int resposta) {
    std::scoped_lock t(m_trava);
    m_respostaProcura = resposta;
}
void TServicoFalso::DefinirParametros(const TParametrosServico& p) {
    std::scoped_lock t(m_trava);
    m_parametros = p;
}
void TServicoFalso::DefinirStatusDiscador(TStatusDiscador s) {
    std::scoped_lock t(m_trava);
    m_discador = std::move(s);
}
// Any entrada other than 1, including 0 or 3, sets S2.
void TServicoFalso::DefinirEntrada(int entrada, TEntradaModulo e) {
    std::scoped_lock t(m_trava);
    (entrada == 1 ? m_modulo.S1 : m_modulo.S2) = std::move(e);
}
void TServicoFalso::DefinirSaldo(const QString& saldo) {
    std::scoped_lock t(m_trava);
    m_saldo = saldo;
}
void TServicoFalso::DefinirBancoLeituras(std::function<QSqlDatabase()> banco) {
    std::scoped_lock t(m_trava);
    m_banco = std::move(banco);
}
void TServicoFalso::DefinirSensores(QList<TRegistroSensor> sensores) {
    std::scoped_lock t(m_trava);
    m_sensores = std::move(sensores);
}

// Maps the "<ausente>" sentinel back to an empty string. A value actually stored as "<ausente>"
// also reads back empty.
QString TServicoFalso::LerArquivoConfiguracaoStringBD(const QString& chave) {
    Registrar("Ler " + chave);
    const QString v = Valor(chave);
    return v == QLatin1String("<ausente>") ? QString() : v;
}

// Anotar and Registrar each lock m_trava, so they run before this method takes the lock. If a
// failure is injected for "Gravar", the authorship is already noted but the value is not stored.
void TServicoFalso::GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor,
                                                      const TAutoria& autoria, bool segredo) {
    Anotar(autoria);
    // The value appears in the recorded line even when segredo is true; only the " (segredo)" mark
    // differs.
    Registrar("Gravar " + chave + "=" + valor + (segredo ? QStringLiteral(" (segredo)") : QString()));
    std::scoped_lock t(m_trava);
    // An existing key is updated in place, so the table keeps its first-insertion order. A new key
    // goes to the end.
    for (auto& par : m_configuracao) {
        if (par.first == chave) {
            par.second = valor;
            return;
        }
    }
    m_configuracao.append({chave, valor});
}

QList<QPair<QString, QString>> TServicoFalso::TabelaConfiguracao() {
    Registrar(QStringLiteral("TabelaConfiguracao"));
    std::scoped_lock t(m_trava);
    return m_configuracao;
}
QList<TRegistroSensor> TServicoFalso::ListaSensores() {
    Registrar(QStringLiteral("ListaSensores"));
    std::scoped_lock t(m_trava);
    return m_sensores;
}
QList<TContaEmail> TServicoFalso::ListaEmail() {
    Registrar(QStringLiteral("ListaEmail"));
    std::scoped_lock t(m_trava);
    return m_emails;
}
QList<TContaSms> TServicoFalso::ListaSms() {
    Registrar(QStringLiteral("ListaSms"));
    std::scoped_lock t(m_trava);
    return m_sms;
}
QList<TProvedorSms> TServicoFalso::ListaProvedoresSms() {
    Registrar(QStringLiteral("ListaProvedoresSms"));
    std::scoped_lock t(m_trava);
    return m_provedores;
}
// Not recorded and not subject to Falhar: it returns whatever DefinirParametros last set, or a
// default-constructed value.
TParametrosServico TServicoFalso::Parametros() {
    std::scoped_lock t(m_trava);
    return m_parametros;
}
void TServicoFalso::ApagarSessaoEmail(const TAutoria& autoria) {
    Anotar(autoria);
    Registrar(QStringLiteral("ApagarSessaoEmail"));
}
void TServicoFalso::ApagarSessaoSms(const TAutoria& autoria) {
    Anotar(autoria);
    Registrar(QStringLiteral("ApagarSessaoSms"));
}
// The level text appears only when it is one ("To", as older clients send, keeps the stored level).
void TServicoFalso::GravarConfEmailConta(const QString& conta, const QString& para, const QString& nivel,
                                         const TAutoria& autoria) {
    Anotar(autoria);
    Registrar("GravarConfEmailConta " + conta + "|" + para + Nivel(nivel));
}
void TServicoFalso::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD,
                                       const QString& nivel, const TAutoria& autoria) {
    Anotar(autoria);
    Registrar("GravarConfSmsConta " + conta + "|" + numero + "|" + QString::number(nrDDD) + Nivel(nivel));
}
void TServicoFalso::ApagarSessaoSensorDB(const TAutoria& autoria) {
    Anotar(autoria);
    Registrar(QStringLiteral("ApagarSessaoSensorDB"));
}
void TServicoFalso::InserirSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria) {
    Anotar(autoria);
    Registrar(QStringLiteral("InserirSensor"));
    std::scoped_lock t(m_trava);
    m_inseridos.append(campos);
}
void TServicoFalso::RefreshConfiguracao(const TAutoria& autoria) {
    Anotar(autoria);
    Registrar(QStringLiteral("RefreshConfiguracao"));
}
// Not recorded either, so Falhar cannot reach it. It fails only when the grid flag cannot be taken
// within limite.
QList<TLinhaGrade> TServicoFalso::CopiarGrade(std::chrono::milliseconds limite) {
    // The TPosseGrade lives until the copy is returned. A successful copy therefore holds
    // gradeOcupada during the copy and frees it afterwards, and a failed attempt never owned it.
    TPosseGrade posse(gradeOcupada, limite);
    if (!posse.Tomada()) {
        throw std::runtime_error("Não foi possivel ler dados da Temperatura");
    }
    std::scoped_lock t(m_trava);
    return m_grade;
}
std::optional<QString> TServicoFalso::TemperaturaMostrar(int sensor) {
    Registrar("TemperaturaMostrar " + QString::number(sensor));
    std::scoped_lock t(m_trava);
    // Only sensor 1 has a configurable value (default "21,5"). Every other sensor yields no value.
    return sensor == 1 ? m_mostrarSensor1 : std::nullopt;
}
TStatusDiscador TServicoFalso::StatusDiscador() {
    Registrar(QStringLiteral("StatusDiscador"));
    std::scoped_lock t(m_trava);
    return m_discador;
}
QString TServicoFalso::StatusModuloRemoto(int entrada) {
    Registrar("StatusModuloRemoto " + QString::number(entrada));
    std::scoped_lock t(m_trava);
    // Computes the answer with the shared StatusModuloRemoto logic from the stored parameters and
    // inputs, under the lock so both come from one consistent state.
    return entrada == 1 ? ::StatusModuloRemoto::GetStatusModuloRemotoS1(m_parametros, m_modulo)
                        : ::StatusModuloRemoto::GetStatusModuloRemotoS2(m_parametros, m_modulo);
}
QString TServicoFalso::SaldoSms() {
    Registrar(QStringLiteral("SaldoSms"));
    std::scoped_lock t(m_trava);
    return m_saldo;
}
// Measures overlap between concurrent probes before recording the call. An injected failure still
// counts towards ProcurasSimultaneasMaximas.
int TServicoFalso::ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta,
                                       const QString& tempoLimite) {
    const int agora = ++m_simultaneas;
    int maximo = m_maximoSimultaneas.load();
    // Raises the maximum to agora unless another thread already stored a larger value. On failure
    // compare_exchange_weak reloads maximo, and the loop ends once maximo ≥ agora. Example: two
    // overlapping probes see agora 1 and 2, so the maximum ends at 2.
    while (agora > maximo && !m_maximoSimultaneas.compare_exchange_weak(maximo, agora)) {
    }
    // Sleeps without m_trava, so probes from different connections really overlap and other calls
    // are not held up.
    QThread::msleep(static_cast<unsigned long>(m_demoraProcura.load()));
    --m_simultaneas;
    Registrar("ProcurarDispositivo " + tipo + "|" + ip + "|" + porta + "|" + tempoLimite);
    std::scoped_lock t(m_trava);
    return m_respostaProcura;
}
int TServicoFalso::AtualizarHorario(const TAutoria& autoria) {
    Anotar(autoria);
    Registrar(QStringLiteral("AtualizarHorario"));
    return 200;
}
std::shared_future<QString> TServicoFalso::EnviarEmailTeste(
    const QString& de, const QString& para, const QString& host, const QString& porta,
    const QString& autenticacao, const QString& usuario, const QString& senha, const QString& modoSsl,
    const QString& tipoServidor, const QString& mensagem) {
    Registrar("EnviarEmailTeste " + QStringList{de, para, host, porta, autenticacao, usuario, senha, modoSsl,
                                                tipoServidor, mensagem}
                                        .join('|'));
    std::scoped_lock trava(m_trava);
    // A default-constructed shared_future is not valid, so without DefinirResultadoEmailTeste each
    // call gets a fresh future that is already ready with an empty string. Once set, the same
    // future is returned to every caller.
    if (m_resultadoEmailTeste.valid()) {
        return m_resultadoEmailTeste;
    }
    std::promise<QString> pronto;
    pronto.set_value(QString());
    return pronto.get_future().share();
}

void TServicoFalso::DefinirResultadoEmailTeste(std::shared_future<QString> resultado) {
    std::scoped_lock trava(m_trava);
    m_resultadoEmailTeste = std::move(resultado);
}
void TServicoFalso::EnviarSmsTeste(const QString& url, const QString& usuario, const QString& senha,
                                   const QString& numero, const QString& mensagem) {
    Registrar("EnviarSmsTeste " + QStringList{url, usuario, senha, numero, mensagem}.join('|'));
}
// LinhasPopUp pairs the sensors and events texts line by line. Each pair becomes its own
// "GravarLogEventoDB code|sensor|text|" record, and each record can be failed through
// Falhar("GravarLogEventoDB").
void TServicoFalso::GravarEventoLogPopUp(const QString& sensores, const QString& eventos,
                                         const TAutoria& autoria) {
    Anotar(autoria);
    for (const auto& [sensor, texto] : TRegistroEventosBD::LinhasPopUp(sensores, eventos)) {
        Registrar(QStringLiteral("GravarLogEventoDB %1|%2|%3|")
                      .arg(TRegistroEventosBD::kEventoPopUp)
                      .arg(sensor)
                      .arg(texto));
    }
}
// The factory runs under m_trava, so it must not call back into this object. Without one, the call
// fails with "sem banco de leituras", which reaches the log through the report method.
QSqlDatabase TServicoFalso::ConexaoLeituras() {
    Registrar(QStringLiteral("ConexaoLeituras"));
    std::scoped_lock t(m_trava);
    if (!m_banco) {
        throw std::runtime_error("sem banco de leituras");
    }
    return m_banco();
}

// Keeps only the latest authorship. Each write overwrites it, even if that write then fails in
// Registrar.
void TServicoFalso::Anotar(const TAutoria& autoria) {
    std::scoped_lock t(m_trava);
    m_autoria = autoria;
}
TAutoria TServicoFalso::UltimaAutoria() const {
    std::scoped_lock t(m_trava);
    return m_autoria;
}
// Appends " nivel N" only when the text parses as an integer. "2" gives " nivel 2", while "To" or
// "" gives nothing.
QString TServicoFalso::Nivel(const QString& nivel) {
    bool numero = false;
    nivel.toInt(&numero);
    return numero ? " nivel " + nivel : QString();
}
// Example: ligada false with motivo "fim" records "RegistrarLeitura desligada fim". An empty
// motivo adds no trailing space.
void TServicoFalso::RegistrarLeitura(bool ligada, const TAutoria& autoria, const QString& motivo) {
    Anotar(autoria);
    Registrar(QStringLiteral("RegistrarLeitura %1%2")
                  .arg(ligada ? "ligada" : "desligada", motivo.isEmpty() ? QString() : " " + motivo));
}
QList<TAlarme> TServicoFalso::AlarmesAbertos() {
    Registrar(QStringLiteral("AlarmesAbertos"));
    std::scoped_lock t(m_trava);
    return m_alarmes;
}
// Matches the alarm by its chave. An already acknowledged alarm raises invalid_argument "já
// reconhecido". A match is marked with the caller's user and comment, and only that alarm is
// returned.
QList<TAlarme> TServicoFalso::ReconhecerAlarme(const QString& alvo, const QString& comentario,
                                               const TAutoria& autoria) {
    Anotar(autoria);
    Registrar("ReconhecerAlarme " + alvo + "|" + comentario);
    std::scoped_lock t(m_trava);
    for (TAlarme& a : m_alarmes) {
        if (a.chave == alvo) {
            if (a.reconhecido) {
                throw std::invalid_argument("já reconhecido");
            }
            a.reconhecido = true;
            a.reconhecidoPor = autoria.usuario;
            a.comentario = comentario;
            return {a};
        }
    }
    // No alarm matched. The call was still recorded, since Registrar ran before the search.
    throw std::invalid_argument(("O alarme " + alvo + " não está aberto.").toStdString());
}
// The dates only go into the recorded line. The stored trail is returned whole, whatever the
// range.
QList<TRegistroTrilha> TServicoFalso::TrilhaAuditoria(const QDate& de, const QDate& ate) {
    Registrar("TrilhaAuditoria " + de.toString(Qt::ISODate) + "|" + ate.toString(Qt::ISODate));
    std::scoped_lock t(m_trava);
    return m_trilha;
}
TEstadoTrilha TServicoFalso::VerificarTrilha(const QDate& de, const QDate& ate) {
    Registrar("VerificarTrilha " + de.toString(Qt::ISODate) + "|" + ate.toString(Qt::ISODate));
    std::scoped_lock t(m_trava);
    return m_estadoTrilha;
}
void TServicoFalso::DefinirAlarmes(QList<TAlarme> alarmes) {
    std::scoped_lock t(m_trava);
    m_alarmes = std::move(alarmes);
}
// Trail and state are replaced together under one lock, so a concurrent reader never sees one
// without the other.
void TServicoFalso::DefinirTrilha(QList<TRegistroTrilha> registros, TEstadoTrilha estado) {
    std::scoped_lock t(m_trava);
    m_trilha = std::move(registros);
    m_estadoTrilha = std::move(estado);
}

/*
 * Carries out the remote methods of one connection, reaching the service object through
 * TVinculoServico. Each method holds a TVinculoServico::TUso for as long as it uses the service.
 * Most run their work inside Proteger, through Status, Texto or TabelaDe, which turns any
 * exception into a logged line, a failure value and a reason kept in m_motivo. Write methods pass
 * Autoria(), built from the identity SetIdentificarCliente accepted and from the origin, so each
 * change carries the client's identity. Read methods fill TTabelaRemota tables with the columns
 * RegrasMetodos gives, and the destructor switches reading back on if this connection left it off.
 */
#include "UntServerMethods.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "ControleLeituraRemoto.h"
#include "IServicoRemoto.h"
#include "ManipuladorExcecao.h"
#include "MyVigenereCipher.h"
#include "GradeRemota.h"
#include "NumeroDecimal.h"
#include "RegrasMetodos.h"
#include "RegrasReconhecimento.h"
#include "RecusaMetodo.h"
#include "RelatorioTempUmid.h"
#include "TextoLatin1.h"
#include "UntConfigIni.h"
#include "UntConst.h"
#include "UntControleVersao.h"
#include "VinculoServico.h"

namespace {

// A parameter of SetGravarDadosSensor as the value of its column: an integer (blank allowed unless the
// column is required), a decimal read with the separator normalised, or the text itself. "valor"
// becomes the normalised text of a decimal, so a failure names what was read.
// The magnitude a limit column (NUMERIC(15,2): 13 digits before the point) cannot reach.
constexpr double kMaiorLimite = 1e13;

QVariant ValorColunaSensor(const TColunaRemota& coluna, QString& valor, const QLocale& local) {
    switch (coluna.tipo) {
        case TipoColuna::Inteiro: {
            bool ok = false;
            const int n = valor.trimmed().toInt(&ok);
            // toInt fails on blank text, so blank passes only for an optional column, and then
            // becomes a null value; "12x" fails in both cases.
            if (!ok && (coluna.obrigatorio || !valor.trimmed().isEmpty())) {
                throw std::runtime_error(
                    ("'" + valor + QStringLiteral("' não é um número inteiro válido")).toStdString());
            }
            return ok ? QVariant(n) : QVariant();
        }
        case TipoColuna::Decimal: {
            // valor is replaced by its normalised text here, so an error message shows the text
            // that was actually parsed.
            valor = UntControleVersao::TrocarSeparadorDecimal(local.decimalPoint().at(0), valor);
            const std::optional<double> numero = NumeroDecimal::Ler(valor, local);
            if (!numero) {
                throw std::runtime_error(
                    ("'" + valor + QStringLiteral("' não é um número válido")).toStdString());
            }
            // The limits are NUMERIC(15,2): a larger number would be stored wrapped around, not refused.
            if (std::abs(*numero) >= kMaiorLimite) {
                // Both signs are limited: -1e13 and 1e13 are refused, while 9999999999999.99 is
                // kept.
                throw std::runtime_error(
                    ("'" + valor + QStringLiteral("' está fora da faixa que a coluna guarda")).toStdString());
            }
            return *numero;
        }
        default:
            return valor;
    }
}

constexpr int kOk = UntConst::kStatusOk;
constexpr int kFalha = UntConst::kStatusFalha;
// Text methods answer "401" on failure, in place of their result.
const QString kTextoFalha = QStringLiteral("401");

// The end of a call after a failed check, which has already written its own line.
class ErroAbortado : public std::runtime_error {
  public:
    // Thrown after a check has already logged and set m_motivo; Proteger still logs its prefix
    // with this message but leaves m_motivo as the check wrote it.
    ErroAbortado() : std::runtime_error("Operation aborted") {}
};

// Two probes must not overtake each other: one is carried out, checked and answered before the next
// hands its arguments to the main thread.
std::mutex g_travaProcura;

QString Mensagem(const std::exception& e) {
    return ManipuladorExcecao::MensagemDe(e);
}

}  // namespace

TServerMethods::TServerMethods(TVinculoServico& vinculo, TConfigIni& log, TTemposMetodos tempos,
                               QString conexao, QString origem)
    : m_vinculo(vinculo),
      m_log(log),
      m_tempos(tempos),
      m_conexao(std::move(conexao)),
      m_origem(origem.isEmpty() ? m_conexao : std::move(origem)),
      m_idConexao(TControleLeituraRemoto::NovaConexao()),
      teGrid(GradeRemota::Colunas()),
      teMensagemEmailPad(RegrasMetodos::ColunasMensagem(500)),
      teMensagemSMS(RegrasMetodos::ColunasMensagem(100)) {}

// The connection has ended: reading it left switched off comes back on (while the service runs).
TServerMethods::~TServerMethods() {
    try {
        TVinculoServico::TUso uso(m_vinculo);
        // ConexaoEncerrada is told whether the service is available right now; when it answers
        // true, the switch back on is logged and recorded in the audit trail.
        if (TControleLeituraRemoto::DoProcesso().ConexaoEncerrada(m_idConexao, uso.Disponivel())) {
            const QString motivo =
                "conexão " + m_conexao + QStringLiteral(" encerrada com a leitura desligada");
            Log("Leitura religada: " + motivo);
            try {
                // A trail failure is logged on its own line and does not undo what
                // ConexaoEncerrada did.
                uso.Servico().RegistrarLeitura(true, Autoria(), motivo);
            } catch (const std::exception& e) {
                Log("Trilha de auditoria - leitura religada não registrada: " + Mensagem(e));
            }
        }
    } catch (...) {
        // Nothing may leave a destructor.
    }
}

// --- failure boundaries ------------------------------------------------------------------------

void TServerMethods::Log(const QString& linha) noexcept {
    try {
        m_log.GravarLog(linha);
    } catch (...) {
        // The log itself failed; the remote method still answers.
    }
}

// The boundary of every method: the work's result, or "falha" after logging prefix + message.
template <typename R, typename F>
R TServerMethods::Proteger(const QString& prefixo, R falha, F&& trabalho) {
    // Cleared on every call, so a reason from an earlier call never carries into this one.
    m_motivo.clear();
    try {
        return trabalho();
    } catch (const std::exception& e) {
        Log(prefixo + Mensagem(e));
        // A check that already set m_motivo, such as ExigirTexto, keeps its own text.
        if (m_motivo.isEmpty()) {
            m_motivo = Mensagem(e);
        }
    } catch (...) {
        Log(prefixo + QStringLiteral("erro desconhecido"));
        m_motivo = QStringLiteral("erro desconhecido");
    }
    // Reached only after an exception, when both handlers fall through to the failure value.
    return falha;
}

template <typename F>
int TServerMethods::Status(const QString& prefixo, F&& trabalho) {
    // Status methods answer kFalha on failure, Texto methods "401", and TabelaDe methods an empty
    // optional.
    return Proteger<int>(prefixo, kFalha, std::forward<F>(trabalho));
}

template <typename F>
QString TServerMethods::Texto(const QString& prefixo, F&& trabalho) {
    return Proteger<QString>(prefixo, QString(kTextoFalha), std::forward<F>(trabalho));
}

template <typename F>
TServerMethods::Tabela TServerMethods::TabelaDe(const QString& prefixo, F&& trabalho) {
    return Proteger<Tabela>(prefixo, std::nullopt, std::forward<F>(trabalho));
}

void TServerMethods::ExigirParametro(const QString& valor, const QString& nomeMetodo) {
    // Only the empty string fails here; a value made of spaces passes, unlike in ExigirTexto.
    if (valor.isEmpty()) {
        Log("Parametro do entrada objecto " + nomeMetodo + QStringLiteral(" não encontrado!"));
        throw std::runtime_error(
            (nomeMetodo + QStringLiteral(" parametro de entrada não encontrado!")).toStdString());
    }
}

void TServerMethods::ExigirTexto(const QString& valor, const QString& linhaLog) {
    // Text of spaces only fails too: "  " is rejected, and the log line becomes the reason.
    if (valor.trimmed().isEmpty()) {
        Log(linhaLog);
        m_motivo = linhaLog;
        throw ErroAbortado();
    }
}

TAutoria TServerMethods::Autoria() const {
    // The identity is whatever SetIdentificarCliente last accepted, and it stays empty until that
    // is called.
    return {m_usuario, m_host, m_origem};
}

void TServerMethods::ExigirLatin1(const QString& valor, const QString& campo) {
    // The message names the character ISO 8859-1 cannot hold and the field it came in.
    if (const auto c = TextoLatin1::ForaDoLatin1(valor)) {
        throw std::invalid_argument(
            QStringLiteral("o caractere \"%1\" de %2 não pode ser gravado (o banco guarda ISO 8859-1)")
                .arg(*c, campo)
                .toStdString());
    }
}

// The test mail's outcome, waited for without holding the service object: a stop never waits for the
// mail, and the service going away ends the wait.
QString TServerMethods::EsperarEmailTeste(const std::shared_future<QString>& resultado) {
    using namespace std::chrono;
    const QString encerrado = QStringLiteral("o serviço foi encerrado antes do fim do envio");
    // One deadline for the whole wait, measured on the steady clock.
    const auto fim = steady_clock::now() + m_tempos.limiteTesteEmail;
    for (;;) {
        // Waits in steps of at most 250 ms, so a service that goes away is noticed within that
        // time; resta never drops below zero.
        const auto resta = std::max<nanoseconds>(nanoseconds(0), fim - steady_clock::now());
        if (resultado.wait_for(std::min<nanoseconds>(milliseconds(250), resta)) ==
            std::future_status::ready) {
            try {
                // get() on a future whose promise was dropped throws std::future_error, which here
                // means the service ended before the send finished.
                return resultado.get();
            } catch (const std::future_error&) {
                return encerrado;
            }
        }
        // Past the deadline a send still in flight is reported as a timeout, with limiteTesteEmail
        // in whole seconds: 30500 ms shows as 30 s.
        if (resta == nanoseconds(0)) {
            return QStringLiteral(
                       "o servidor de e-mail não concluiu o envio em %1 s (a mensagem ainda pode "
                       "ser enviada; veja o LOGSERVER.txt)")
                .arg(duration_cast<seconds>(m_tempos.limiteTesteEmail).count());
        }
        // The service is taken only for this check and let go at the end of the loop body, so the
        // wait never holds it between polls.
        TVinculoServico::TUso uso(m_vinculo);
        if (!uso.Disponivel()) {
            return encerrado;
        }
    }
}

// --- reading methods ---------------------------------------------------------------------------

QString TServerMethods::GetLerConfiguracaoDecodificar(const QString& pstChave) {
    return Texto(QStringLiteral("GetLerConfiguracaoDecodificar "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        IServicoRemoto& s = uso.Servico();
        // The value stored in the database is deciphered with the service's key before it is sent.
        return TMyVigenereCipher::Decifrar(s.LerArquivoConfiguracaoStringBD(pstChave), s.ChaveCifra());
    });
}

TServerMethods::Tabela TServerMethods::GetLerConfiguracao() {
    return TabelaDe(QStringLiteral("GetLerConfiguracao "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasConfiguracao());
        // One row for each key and value pair of the configuration table.
        for (const auto& [chave, valor] : uso.Servico().TabelaConfiguracao()) {
            t.AdicionarLinha({chave, valor});
        }
        return Tabela(std::move(t));
    });
}

TServerMethods::Tabela TServerMethods::GetListaSensor() {
    return TabelaDe(QStringLiteral("GetListaSensor "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasSensor());
        for (const TRegistroSensor& r : uso.Servico().ListaSensores()) {
            t.AdicionarLinha({r.Sensor, r.NomeSensor, r.TemperaturaMinima, r.TemperaturaMaxima,
                              r.UmidadeMinima, r.UmidadeMaxima, r.IP, r.Porta, r.Testar, r.Resultado,
                              r.Status});
        }
        return Tabela(std::move(t));
    });
}

TServerMethods::Tabela TServerMethods::GetListaEmail() {
    return TabelaDe(QStringLiteral("GetListaEmail "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasEmail());
        for (const TContaEmail& c : uso.Servico().ListaEmail()) {
            t.AdicionarLinha({c.NomeConta, c.dsPara, c.nivel});
        }
        return Tabela(std::move(t));
    });
}

TServerMethods::Tabela TServerMethods::GetListaSms() {
    return TabelaDe(QStringLiteral("GetListaSms "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasSms());
        for (const TContaSms& c : uso.Servico().ListaSms()) {
            t.AdicionarLinha({c.NomeConta, c.Telefone1, c.nrDDD, c.nivel});
        }
        return Tabela(std::move(t));
    });
}

TServerMethods::Tabela TServerMethods::GetListaProvedorSms() {
    return TabelaDe(QStringLiteral("GetListaProvedorSms "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasProvedorSms());
        for (const TProvedorSms& p : uso.Servico().ListaProvedoresSms()) {
            t.AdicionarLinha({p.CdProvedor, p.NmProvedor, p.dsUrlProvedor, p.dsUrlConsultaSaldo});
        }
        return Tabela(std::move(t));
    });
}

TServerMethods::Tabela TServerMethods::GetGridPrincipal() {
    return TabelaDe(QStringLiteral("GetGridPrincipal-"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        // The grid copied from the service is rebuilt in teGrid, a member kept between calls, and
        // the answer is a copy of it.
        PreencherGrade(uso.Servico().CopiarGrade(m_tempos.limiteGrade));
        return Tabela(teGrid);
    });
}

// Normalises each row's thermometer number (" 007" becomes "7") and looks up the row whose
// Termometro equals that text. A row with no such match is logged and left out; the match goes
// into teGrid carrying the normalised number.
void TServerMethods::PreencherGrade(const QList<TLinhaGrade>& linhas) {
    teGrid.Limpar();
    for (const TLinhaGrade& linha : linhas) {
        const QString sensor = QString::number(linha.Termometro.trimmed().toInt());
        const auto r = std::find_if(linhas.begin(), linhas.end(),
                                    [&](const TLinhaGrade& l) { return l.Termometro == sensor; });
        if (r == linhas.end()) {
            Log("Erro encontrar dados na tabela teGridTemp no sensor: " + sensor);
            continue;
        }
        TLinhaGrade copia = *r;
        copia.Termometro = sensor;
        teGrid.AdicionarLinha(GradeRemota::Valores(copia));
    }
}

TServerMethods::Tabela TServerMethods::LerMensagem(const QString& prefixo, const QString& chave,
                                                   TTabelaRemota& tabela) {
    // The member table is cleared and refilled, so the answer holds only this call's rows.
    tabela.Limpar();
    try {
        TVinculoServico::TUso uso(m_vinculo);
        // Each segment RegrasMetodos makes of the stored text becomes one row.
        for (const QString& linha :
             RegrasMetodos::SegmentosMensagem(uso.Servico().LerArquivoConfiguracaoStringBD(chave))) {
            tabela.AdicionarLinha({linha});
        }
    } catch (const std::exception& e) {
        // The table goes out as far as it was filled.
        Log(prefixo + Mensagem(e));
    }
    // Never fails as a whole: after an error the table is still returned with the rows it has,
    // never nullopt.
    return tabela;
}

TServerMethods::Tabela TServerMethods::GetLerMensagemEmailPad() {
    return LerMensagem(QStringLiteral("TServerObjectLERMENSAGEMEMAILPAD "), QStringLiteral("MENSAGEMEMAIL"),
                       teMensagemEmailPad);
}

TServerMethods::Tabela TServerMethods::GetLerMensagemSms() {
    return LerMensagem(QStringLiteral("TServerObjectLERMENSAGEMEMSMS "), QStringLiteral("MENSAGEMSMS"),
                       teMensagemSMS);
}

QString TServerMethods::GetStatusDiscador() {
    return Texto(QStringLiteral("GetStatusDiscador"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        const TStatusDiscador status = uso.Servico().StatusDiscador();
        // The colour and the text are joined as "cor||texto".
        return status.cor + QStringLiteral("||") + status.texto;
    });
}

QString TServerMethods::StatusModulo(int entrada, const QString& prefixo) {
    return Texto(prefixo, [&] {
        TVinculoServico::TUso uso(m_vinculo);
        return uso.Servico().StatusModuloRemoto(entrada);
    });
}

QString TServerMethods::GetStatusModuloRemotoS1() {
    return StatusModulo(1, QStringLiteral("GetStatusModuloRemotoS1"));
}

QString TServerMethods::GetStatusModuloRemotoS2() {
    return StatusModulo(2, QStringLiteral("GetStatusModuloRemotoS2"));
}

QString TServerMethods::GetSaldoSms() {
    return Texto(QStringLiteral("GetSaldoSms"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        IServicoRemoto& s = uso.Servico();
        // The balance is asked for only when SMS notification is on; when it is off, or the answer
        // is empty, the reply is "-1".
        const QString saldo = s.Parametros().tboNotificarSms ? s.SaldoSms() : QString();
        return saldo.isEmpty() ? QStringLiteral("-1") : saldo;
    });
}

// --- writing methods ---------------------------------------------------------------------------

int TServerMethods::SetGravarConfiguracao(const QString& pstChave, const QString& pstValor) {
    return Status(QStringLiteral("SetGravarConfiguracao "), [&] {
        ExigirParametro(pstChave, QStringLiteral("SetGravarConfiguracao"));
        // Key and value are checked together, but an error names the key as the field.
        ExigirLatin1(pstChave + pstValor, pstChave);
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().GravarArquivoConfiguracaoStringBD(pstChave, pstValor, Autoria());
        return kOk;
    });
}

int TServerMethods::SetGravarConfiguracaoCodificar(const QString& pstChave, const QString& pstValor) {
    return Status(QStringLiteral("SetGravarConfiguracaoCodificar "), [&] {
        ExigirParametro(pstChave, QStringLiteral("SetGravarConfiguracaoCodificar"));
        TVinculoServico::TUso uso(m_vinculo);
        IServicoRemoto& s = uso.Servico();
        // The value is enciphered with the service's key before it is stored.
        s.GravarArquivoConfiguracaoStringBD(pstChave, TMyVigenereCipher::Cifrar(pstValor, s.ChaveCifra()),
                                            Autoria(), true);
        return kOk;
    });
}

// "pstChave1" carries the recipient's level ("1" to "3"); older clients send "To", which keeps it.
int TServerMethods::SetGravarConfiguracao2(const QString& pstChave, const QString& pstChave1,
                                           const QString& pstValor) {
    return Status(QStringLiteral("SetGravarConfiguracao2"), [&] {
        ExigirParametro(pstChave, QStringLiteral("SetGravarConfiguracao2"));
        ExigirLatin1(pstChave + pstValor, QStringLiteral("conta ") + pstChave);
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().GravarConfEmailConta(pstChave, pstValor, pstChave1, Autoria());
        return kOk;
    });
}

int TServerMethods::SetGravarConfiguracao3(const QString& pstChave, const QString& pstChave1,
                                           const QString& pstValor, int pinValor) {
    return Status(QStringLiteral("SetGravarConfiguracao3"), [&] {
        ExigirParametro(pstChave, QStringLiteral("SetGravarConfiguracao3"));
        ExigirLatin1(pstChave + pstValor, QStringLiteral("conta ") + pstChave);
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().GravarConfSmsConta(pstChave, pstValor, pinValor, pstChave1, Autoria());
        return kOk;
    });
}

int TServerMethods::SetApagarSessaoSms() {
    return Status(QStringLiteral("SetApagarSessaoSms"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().ApagarSessaoSms(Autoria());
        return kOk;
    });
}

int TServerMethods::SetApagarSessaoEmail() {
    return Status(QStringLiteral("SetApagarSessaoEmail"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().ApagarSessaoEmail(Autoria());
        return kOk;
    });
}

int TServerMethods::SetApagarSessaoMensagemEmail() {
    return Status(QStringLiteral("SetApagarSessaoMensagemEmail"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        // Clearing the message means storing an empty string under MENSAGEMEMAIL.
        uso.Servico().GravarArquivoConfiguracaoStringBD(QStringLiteral("MENSAGEMEMAIL"), QString(),
                                                        Autoria());
        return kOk;
    });
}

int TServerMethods::SetApagarSessaoMensagemSms() {
    return Status(QStringLiteral("SetApagarSessaoMensagemSms"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().GravarArquivoConfiguracaoStringBD(QStringLiteral("MENSAGEMSMS"), QString(), Autoria());
        return kOk;
    });
}

int TServerMethods::SetCtrlLeitura(const QString& pstParam) {
    return Status(QStringLiteral("SetCTRLLEITURA"), [&] {
        ExigirParametro(pstParam, QStringLiteral("SetCTRLLEITURA"));
        TVinculoServico::TUso uso(m_vinculo);
        // Only "1" switches reading on; any other non-empty value switches it off.
        const bool ativar = pstParam == QLatin1String("1");
        // Recorded first: a switch the trail cannot hold is not made.
        uso.Servico().RegistrarLeitura(ativar, Autoria());
        if (ativar) {
            TControleLeituraRemoto::DoProcesso().Ligar();
        } else {
            // Switching off records this connection's id, which the destructor later uses to
            // switch reading back on.
            TControleLeituraRemoto::DoProcesso().Desligar(m_idConexao);
        }
        Log(ativar ? QStringLiteral("Leitura dos sensores - ativada")
                   : QStringLiteral("Leitura dos sensores - desativada"));
        return kOk;
    });
}

int TServerMethods::SetGravarLogEventoPopUp(const QString& pstSensorMensagemAlerta,
                                            const QString& pstMensagemEventoAlerta) {
    return Status(QStringLiteral("SetGravarLogEventoPopUp"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        // Every line is checked before the first event is written: a retry never duplicates events.
        uso.Servico().GravarEventoLogPopUp(pstSensorMensagemAlerta, pstMensagemEventoAlerta, Autoria());
        return kOk;
    });
}

// --- the sensor list -----------------------------------------------------------------------------

int TServerMethods::SetGravarDadosSensor(const QString& pstOperacao, const QString& pstSensor,
                                         const QString& pstNomeSensor, const QString& pstTemperaturaMinima,
                                         const QString& pstTemperaturaMaxima, const QString& pstUmidadeMinima,
                                         const QString& pstUmidadeMaxima, const QString& pstIp,
                                         const QString& pstPorta, const QString& pstTestar,
                                         const QString& pstStatus) {
    // Not wrapped in Proteger, because the handlers below need campo and valor to name the column
    // that failed.
    QString campo;
    QString valor;
    m_motivo.clear();
    // Logs and sets m_motivo. The reason reads "campo: mensagem" once a column is being converted,
    // and is the bare message before that.
    const auto registrar = [&](const QString& mensagem) {
        Log("Operação: " + pstOperacao + " " + "Campo: " + campo + "Valor: " + valor + " " + mensagem);
        m_motivo = campo.isEmpty() ? mensagem : campo + ": " + mensagem;
        return kFalha;
    };
    try {
        ExigirParametro(pstOperacao, QStringLiteral("SetGravarDadosSensor"));
        TVinculoServico::TUso uso(m_vinculo);
        IServicoRemoto& s = uso.Servico();
        if (pstOperacao == QLatin1String("E")) {
            s.ApagarSessaoSensorDB(Autoria());
            return kOk;
        }
        if (pstOperacao == QLatin1String("R")) {
            s.RefreshConfiguracao(Autoria());
            return kOk;
        }
        if (pstOperacao != QLatin1String("I")) {
            // An unknown operation fails with no log line and an empty reason.
            return kFalha;
        }
        ExigirParametro(pstSensor, QStringLiteral("SetGravarDadosSensor"));
        const QLocale local = RegrasMetodos::LocalDecimalServico();
        QList<QPair<QString, QVariant>> campos;
        // The parameters in the order of the columns of SENSOR; a new sensor has no test result yet.
        const QString valores[] = {pstSensor,
                                   pstNomeSensor,
                                   pstTemperaturaMinima,
                                   pstTemperaturaMaxima,
                                   pstUmidadeMinima,
                                   pstUmidadeMaxima,
                                   pstIp,
                                   pstPorta,
                                   pstTestar,
                                   QString(),
                                   pstStatus};
        // valores has 11 entries and the loop goes by the column count, so ColunasSensor must list
        // the same 11 columns in the same order.
        const QList<TColunaRemota> colunas = RegrasMetodos::ColunasSensor();
        // Each column is converted as it is set, so a failure names the column and its value.
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            campo = colunas.at(i).nome;
            valor = valores[i];
            ExigirLatin1(valor, campo);
            // ValorColunaSensor may rewrite valor with its normalised decimal text, so a later
            // error shows that text.
            campos.append({campo, ValorColunaSensor(colunas.at(i), valor, local)});
        }
        // Nothing is written until every column has converted.
        s.InserirSensor(campos, Autoria());
        return kOk;
    } catch (const ErroCampoSensor& e) {
        // A column error raised by the service carries its own column and value, which replace the
        // ones left by the loop.
        campo = e.campo;
        valor = e.valor.toString();
        return registrar(Mensagem(e));
    } catch (const std::exception& e) {
        return registrar(Mensagem(e));
    } catch (...) {
        return registrar(QStringLiteral("erro desconhecido"));
    }
}

// --- commands ----------------------------------------------------------------------------------

int TServerMethods::SetAtualizarHorario() {
    return Status(QStringLiteral("SetAtualizarHorario"), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        // Any status from the service other than kOk is reported as kFalha.
        return uso.Servico().AtualizarHorario(Autoria()) == kOk ? kOk : kFalha;
    });
}

int TServerMethods::GetProcurarSensorIp(const QString& pstSensorProcurar, const QString& pstIpProcurar,
                                        const QString& pstPortaProcurar, const QString& pstTimeOutProcurar) {
    return Status(QStringLiteral("getProcurarSensorIp"), [&] {
        // Held for the whole probe, so probes from different connections run one after another.
        std::scoped_lock vez(g_travaProcura);
        // ExigirParametro fails only when all four arguments are empty; any one of them given lets
        // the probe go on.
        if (pstSensorProcurar.isEmpty() && pstIpProcurar.isEmpty() && pstPortaProcurar.isEmpty() &&
            pstTimeOutProcurar.isEmpty()) {
            ExigirParametro(QString(), QStringLiteral("getProcurarSensorIp"));
        }
        TVinculoServico::TUso uso(m_vinculo);
        IServicoRemoto& s = uso.Servico();
        if (s.ProcurarDispositivo(pstSensorProcurar, pstIpProcurar, pstPortaProcurar, pstTimeOutProcurar) !=
            kOk) {
            return kFalha;
        }
        // For a sensor text starting with 'a', success also needs the first temperature shown to
        // exist and to differ from kTextoSemSensor.
        if (pstSensorProcurar.startsWith(u'a')) {
            const auto mostrar = s.TemperaturaMostrar(1);
            return mostrar && *mostrar != QLatin1String(UntConst::kTextoSemSensor) ? kOk : kFalha;
        }
        return kOk;
    });
}

int TServerMethods::SetTesteEmail(const QString& pstDe, const QString& pstPara, const QString& pstHost,
                                  const QString& pstPortaSmtp, const QString& pstAutEmail,
                                  const QString& pstsedUsuario, const QString& pstSenha,
                                  const QString& pstAutModoSSL, const QString& pstTipoServidor,
                                  const QString& pstMensagem) {
    return Status(QStringLiteral("TServerObjectTESTEEMAIL"), [&] {
        const QString o = QStringLiteral("TServerObjectTESTEEMAIL");
        ExigirTexto(pstDe, "E-mail DE o objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstPara, "E-mail PARA o objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstHost, "Servidor SMTP para o objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstPortaSmtp, "Porta SMTP para o objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstAutEmail, QStringLiteral("Autenticação para o email para o objecto ") + o +
                                     QStringLiteral(" não informado!"));
        // User and password are required only when pstAutEmail is "0".
        if (pstAutEmail == QLatin1String("0")) {
            ExigirTexto(pstsedUsuario, QStringLiteral("Usuário do email para o objecto ") + o +
                                           QStringLiteral(" não informado!"));
            ExigirTexto(pstSenha, "senha do email para o objecto " + o + QStringLiteral(" não informado!"));
        }
        ExigirTexto(pstAutModoSSL, QStringLiteral("Autenticação SSL do email para o objecto ") + o +
                                       QStringLiteral(" não informado!"));
        ExigirTexto(pstTipoServidor,
                    "Tipo de servidor para o objecto " + o + QStringLiteral(" não informado!"));
        // The service starts the send and returns a future; the TUso ends with the block, so the
        // wait below does not hold the service.
        std::shared_future<QString> resultado;
        {
            TVinculoServico::TUso uso(m_vinculo);
            resultado = uso.Servico().EnviarEmailTeste(pstDe, pstPara, pstHost, pstPortaSmtp, pstAutEmail,
                                                       pstsedUsuario, pstSenha, pstAutModoSSL,
                                                       pstTipoServidor, pstMensagem);
        }
        const QString motivo = EsperarEmailTeste(resultado);
        // A non-empty reason means failure, and is thrown so Status logs it and keeps it in
        // m_motivo.
        if (!motivo.isEmpty()) {
            throw std::runtime_error(motivo.toStdString());
        }
        return kOk;
    });
}

int TServerMethods::SetTesteSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                                const QString& pstNumero, const QString& pstMensagem) {
    return Status(QStringLiteral("TServerObjectTESTESMS:"), [&] {
        const QString o = QStringLiteral("TServerObjectTESTESMS");
        ExigirTexto(pstUrl, "A Url do Servidor de Sms do objecto " + o + QStringLiteral(" não informada!"));
        ExigirTexto(pstUsuario,
                    "O Usuario do servidor de Sms do objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstSenha,
                    "O Senha do servidor de Sms do objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstNumero,
                    "O Numero do Telefone do Sms do objecto " + o + QStringLiteral(" não informado!"));
        ExigirTexto(pstMensagem,
                    "A Mensagem de envio do Sms do objecto " + o + QStringLiteral(" não informada!"));
        TVinculoServico::TUso uso(m_vinculo);
        uso.Servico().EnviarSmsTeste(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
        return kOk;
    });
}

TServerMethods::Tabela TServerMethods::GetRelatorio_Temp_Umid(
    const QString& pstSeparadorDecimal, const QString& pstParamFormatDate, const QString& pstParamFormatTime,
    const QString& pstSensor, const QString& pstTipoLeitura, const QString& pstTipoRel,
    const QString& pstDtInicio, const QString& pstDtFinal) {
    // Not wrapped in Proteger: the report logs its own refusals as TRecusaMetodo, and any other
    // exception leaves this method.
    TRelatorioTempUmid relatorio(m_vinculo, m_log);
    try {
        return relatorio.Executar({pstSeparadorDecimal, pstParamFormatDate, pstParamFormatTime, pstSensor,
                                   pstTipoLeitura, pstTipoRel, pstDtInicio, pstDtFinal});
    } catch (const TRecusaMetodo&) {
        return std::nullopt;  // already logged
    }
}

std::optional<QByteArray> TServerMethods::GetRelatorio_Temp_UmidJson(const QStringList& a) {
    TRelatorioTempUmid relatorio(m_vinculo, m_log);
    // QStringList::value gives an empty string for a missing index, so a short list still yields
    // eight fields.
    return relatorio.ExecutarJson(
        {a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7)});
}

// --- acknowledgement and the audit trail ---------------------------------------------------------

int TServerMethods::SetIdentificarCliente(const QString& pstUsuario, const QString& pstHost) {
    return Status(QStringLiteral("SetIdentificarCliente "), [&] {
        // Checked before anything is stored; on rejection m_usuario and m_host keep their earlier
        // values.
        if (const QString erro = RegrasReconhecimento::ChecarIdentidade(pstUsuario, pstHost);
            !erro.isEmpty()) {
            throw std::invalid_argument(erro.toStdString());
        }
        m_usuario = pstUsuario;
        m_host = pstHost;
        return kOk;
    });
}

TServerMethods::Tabela TServerMethods::GetAlarmesAbertos() {
    return TabelaDe(QStringLiteral("GetAlarmesAbertos "), [&] {
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasAlarmes());
        for (const TAlarme& a : uso.Servico().AlarmesAbertos()) {
            t.AdicionarLinha({a.chave, a.termometro, a.nome, a.frase, a.abertoEm, a.nivelEmail, a.nivelSms,
                              a.reconhecido ? QStringLiteral("S") : QStringLiteral("N"),
                              a.reconhecido ? QVariant(a.reconhecidoEm) : QVariant(), a.reconhecidoPor,
                              a.hostReconhecimento, a.comentario});
        }
        return Tabela(std::move(t));
    });
}

int TServerMethods::SetReconhecerAlarme(const QString& pstAlarme, const QString& pstComentario) {
    return Status(QStringLiteral("SetReconhecerAlarme "), [&] {
        ExigirParametro(pstAlarme, QStringLiteral("SetReconhecerAlarme"));
        TVinculoServico::TUso uso(m_vinculo);
        // One log line for each alarm the service reports as recognised, naming who and from
        // where.
        for (const TAlarme& a : uso.Servico().ReconhecerAlarme(pstAlarme, pstComentario, Autoria())) {
            Log(QStringLiteral("Alarme %1 reconhecido por %2 (%3, %4)")
                    .arg(a.chave, m_usuario, m_host, m_origem));
        }
        return kOk;
    });
}

namespace {

// The period of the trail's methods: two dates "dd/mm/aaaa", the first not after the second; both
// empty for the whole history.
std::pair<std::optional<QDate>, std::optional<QDate>> PeriodoTrilha(const QString& de, const QString& ate) {
    // Both blank means the whole history; one blank with the other filled fails as an invalid
    // date.
    if (de.trimmed().isEmpty() && ate.trimmed().isEmpty()) {
        return {std::nullopt, std::nullopt};
    }
    const auto inicio = TRelatorioTempUmid::LerData(de);
    const auto fim = TRelatorioTempUmid::LerData(ate);
    if (!inicio || !fim) {
        throw std::invalid_argument(
            ("'" + (inicio ? ate : de) + QStringLiteral("' não é uma data válida")).toStdString());
    }
    if (*inicio > *fim) {
        throw std::invalid_argument("Período Inicial é Maior que Período Final.");
    }
    return {inicio, fim};
}

}  // namespace

TServerMethods::Tabela TServerMethods::GetTrilhaAuditoria(const QString& pstDtInicio,
                                                          const QString& pstDtFinal) {
    return TabelaDe(QStringLiteral("GetTrilhaAuditoria "), [&] {
        const auto [de, ate] = PeriodoTrilha(pstDtInicio, pstDtFinal);
        TVinculoServico::TUso uso(m_vinculo);
        TTabelaRemota t(RegrasMetodos::ColunasTrilha());
        // For the trail query, open bounds become 1900-01-01 and 9999-12-31.
        const QDate inicio = de.value_or(QDate(1900, 1, 1));
        const QDate fim = ate.value_or(QDate(9999, 12, 31));
        for (const TRegistroTrilha& r : uso.Servico().TrilhaAuditoria(inicio, fim)) {
            t.AdicionarLinha(
                {r.id, r.momento, r.usuario, r.host, r.origem, r.tipo, r.objeto, r.anterior, r.novo, r.hash});
        }
        return Tabela(std::move(t));
    });
}

TServerMethods::Tabela TServerMethods::GetVerificarTrilha(const QString& pstDtInicio,
                                                          const QString& pstDtFinal) {
    return TabelaDe(QStringLiteral("GetVerificarTrilha "), [&] {
        const auto [de, ate] = PeriodoTrilha(pstDtInicio, pstDtFinal);
        TVinculoServico::TUso uso(m_vinculo);
        // Here open bounds are passed as a null QDate instead.
        const TEstadoTrilha e = uso.Servico().VerificarTrilha(de.value_or(QDate()), ate.value_or(QDate()));
        TTabelaRemota t(RegrasMetodos::ColunasVerificacaoTrilha());
        // value(0) gives a default problem when the list is empty, so the first row can always be
        // built; for an intact trail its elo and momento go out as null.
        const TProblemaTrilha primeiro = e.problemas.value(0);
        t.AdicionarLinha({e.integra ? QStringLiteral("INTEGRA") : QStringLiteral("QUEBRADA"),
                          e.integra ? QVariant() : QVariant(primeiro.elo),
                          e.integra ? QVariant() : QVariant(primeiro.momento), primeiro.motivo, e.registros,
                          e.lotes, e.leituras, e.hashFinal});
        // Each further problem adds a QUEBRADA row that fills only its own four columns.
        for (qsizetype i = 1; i < e.problemas.size(); ++i) {
            const TProblemaTrilha& p = e.problemas.at(i);
            t.AdicionarLinha({QStringLiteral("QUEBRADA"), p.elo, p.momento, p.motivo});
        }
        return Tabela(std::move(t));
    });
}

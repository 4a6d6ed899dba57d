/*
 * Keeps a client session with the service: connection parameters and settings from the program
 * folder's ini file, a cache of the service's configuration, and the lists the last reload
 * brought. Recarregar reads the ini on the UI thread, runs the connection, the configuration reads
 * and writes and the list loads on the worker thread, then copies the results into the session on
 * the UI thread and emits Recarregou. The worker's connection reports are re-posted to the UI
 * thread, where MudouConexao keeps m_conectado and the time of the loss.
 */
#include "SessaoServico.h"

#include <stdexcept>

#include "IdentidadeCliente.h"
#include "PastaPainel.h"
#include "RegrasReconhecimento.h"
#include "UntConst.h"

namespace {

// The reload's answers with the tables the session keeps, as the worker hands them over.
struct TRecargaCompleta {
    TRecarga recarga;
    // Configuration keys trimmed and upper-cased, mapped to their values as sent.
    QHash<QString, QString> cache;
    // An empty table wherever the list call failed.
    TTabelaRemota sensores, emails, sms, provedores;
    QString horaMinuto;  // HORAMINUTOPADRAO as loaded, before the reload writes it
};

// The reload's part on the worker thread, in the order of the steps.
TRecargaCompleta RecarregarNoTrabalhador(TConexaoTrabalhador& c, const TParametrosConexao& parametros,
                                         const TLocalUsuario& local, bool ativarLeitura) {
    // A failed open returns with only the error set; every flag stays false.
    TRecargaCompleta r;
    try {
        c.Abrir(parametros);
    } catch (const std::exception& e) {
        r.recarga.erro = QString::fromUtf8(e.what());
        return r;
    }
    r.recarga.identidade = c.IdentidadeDeclarada();
    // A failed call gives no table, which leaves the cache empty and ends the reload below.
    const auto tabela = c.Chamar([](TServerMethodsClient& p) { return p.GetLerConfiguracao(); });
    for (int i = 0; tabela && i < tabela->QuantidadeLinhas(); ++i) {
        r.cache.insert(tabela->Valor(i, QStringLiteral("DSCHAVE")).toString().trimmed().toUpper(),
                       tabela->Valor(i, QStringLiteral("CDVALOR")).toString());
    }
    if (r.cache.isEmpty()) {
        // Reached but not ready (a service still starting): not connected yet.
        c.Fechar();
        r.recarga.erro =
            QString::fromUtf8("Erro de Conexão com Serviço do Termometro no IP:  %1 da porta: %2")
                .arg(parametros.host, QStringLiteral("Port=%1").arg(parametros.porta));
        return r;
    }
    r.recarga.conectou = r.recarga.configuracao = true;
    // Announced only after the configuration showed the service ready, before any write.
    c.Anunciar();
    const auto gravar = [&](const char* chave, const QString& valor) {
        c.Chamar(
            [&](TServerMethodsClient& p) { return p.SetGravarConfiguracao(QLatin1String(chave), valor); });
    };
    // The locale captured at start-up is written on every reload, replacing the service's stored
    // values.
    gravar("SHORTDATEFORMAT", local.formatoData);
    gravar("THOUSANDSEPARATOR", local.separadorMilhar);
    gravar("DECIMALSEPARATOR", local.separadorDecimal);
    gravar("SHORTTIMEFORMAT", local.formatoHora);
    // Loads one list into its destination, an empty table on failure; true only when the call
    // answered with at least one row.
    const auto lista = [&](TServerMethodsClient::Tabela (TServerMethodsClient::*metodo)(),
                           TTabelaRemota& destino) {
        const auto t = c.Chamar([&](TServerMethodsClient& p) { return (p.*metodo)(); });
        destino = t.value_or(TTabelaRemota());
        return t && t->QuantidadeLinhas() > 0;
    };
    r.recarga.listaSensores = lista(&TServerMethodsClient::GetListaSensor, r.sensores);
    r.recarga.listaEmail = lista(&TServerMethodsClient::GetListaEmail, r.emails);
    r.recarga.listaSms = lista(&TServerMethodsClient::GetListaSms, r.sms);
    r.recarga.listaProvedores = lista(&TServerMethodsClient::GetListaProvedorSms, r.provedores);
    r.recarga.grade = c.Chamar([](TServerMethodsClient& p) { return p.GetGridPrincipal(); });
    r.recarga.discador = c.Chamar([](TServerMethodsClient& p) { return p.GetStatusDiscador(); });
    r.recarga.moduloS1 = c.Chamar([](TServerMethodsClient& p) { return p.GetStatusModuloRemotoS1(); });
    r.recarga.moduloS2 = c.Chamar([](TServerMethodsClient& p) { return p.GetStatusModuloRemotoS2(); });
    r.recarga.saldoSms = c.Chamar([](TServerMethodsClient& p) { return p.GetSaldoSms(); });
    // Reading is switched on only when the caller asks, and the call's answer is not checked.
    if (ativarLeitura) {
        c.Chamar([](TServerMethodsClient& p) { return p.SetCtrlLeitura(QStringLiteral("1")); });
    }
    // Taken from the cache read before the writes below, so on a first reload the value is empty,
    // "24 H" is written, and the session takes the 24-hour pattern.
    r.horaMinuto = r.cache.value(QStringLiteral("HORAMINUTOPADRAO"));
    // The language file name is written on every reload, whatever the service held.
    gravar("IDIOMA", QStringLiteral("PT_BR.INI"));
    // The time format is the operator's choice (the dialog's "Formato de hora"): 24 H only when none.
    if (r.horaMinuto.trimmed().isEmpty()) {
        gravar("HORAMINUTOPADRAO", QStringLiteral("24 H"));
    }
    return r;
}

}  // namespace

TSessaoServico::TSessaoServico(const QString& pastaPrograma, QObject* pai)
    : QObject(pai), m_pasta(pastaPrograma), m_local(TLocalUsuario::Capturar()) {
    // Makes the ini file with its owner-only mode before the log object is pointed at it, so it
    // exists before anything writes to it.
    PastaPainel::GarantirArquivoIni(m_pasta);
    m_log.SetarCaminhoArquivo(m_pasta);
    m_log.SetTipoArquivoLog(2);
    m_log.SetarNomeArquivoIni(m_pasta + QLatin1String(UntConst::kArquivoIniPainel));
    // Set once here; Recarregar replaces host, port and key but keeps this value.
    m_parametros.tempoConexaoMs = 5000;
    // The worker's callback may run on another thread; posting it queued makes MudouConexao and
    // its signals run on this object's thread.
    m_trabalhador = std::make_unique<TTrabalhadorRemoto>([this](bool aberta) {
        QMetaObject::invokeMethod(
            this, [this, aberta] { MudouConexao(aberta); }, Qt::QueuedConnection);
    });
}

TSessaoServico::~TSessaoServico() {
    // Destroys the worker explicitly, so it goes before every other member whatever their
    // declaration order.
    m_trabalhador.reset();
}

void TSessaoServico::MudouConexao(bool aberta) {
    // A repeated report of the same state is ignored, so each signal fires only on a change.
    if (aberta == m_conectado) {
        return;
    }
    m_conectado = aberta;
    if (aberta) {
        m_desconectadoDesde = QDateTime();
        emit Conectou();
    } else {
        // The moment of the loss is kept until the next connection clears it.
        m_desconectadoDesde = QDateTime::currentDateTime();
        emit Desconectou();
    }
}

QFuture<void> TSessaoServico::Fechar() {
    return m_trabalhador->Executar([](TConexaoTrabalhador& c) { c.Fechar(); });
}

QString TSessaoServico::LerIni(const QString& chave) const {
    return m_log.LerArquivoConfiguracaoString(chave);
}

void TSessaoServico::GravarIni(const QString& chave, const QString& valor) {
    m_log.GravarArquivoConfiguracaoString(chave, valor);
}

void TSessaoServico::GanchoExcecao(const QString& mensagem) {
    try {
        // A failure to write the log is swallowed, so the exception hook itself never throws.
        m_log.GravarLog("[Exception]: " + mensagem +
                        QString::fromUtf8(" Aconteceu um erro durante a execução do sistema."));
    } catch (const std::exception&) {
        // The log cannot be written: nothing else to tell.
    }
}

void TSessaoServico::RegistrarFalha(const std::exception& e) {
    // Decided after the events already posted: the worker posts the closing of the connection before it
    // finishes the call, but a continuation attached to a call that had already failed runs at once.
    const QString mensagem = QString::fromUtf8(e.what());
    QMetaObject::invokeMethod(
        this,
        [this, mensagem] {
            // Checked when the queued call runs, after the connection change the worker posted
            // before, so a failure that dropped the connection is not logged as an exception.
            if (m_conectado) {
                GanchoExcecao(mensagem);
            }
        },
        Qt::QueuedConnection);
}

QFuture<TRecarga> TSessaoServico::Recarregar(bool pboAtivarLeitura) {
    // The ini name is set again on each reload, before any ini read.
    m_log.SetarNomeArquivoIni(m_pasta + QLatin1String(UntConst::kArquivoIniPainel));
    QString host = LerIni(QStringLiteral("IPSERVIDORAPPL"));
    // An empty host becomes the local address and is written back, so the ini holds it from then
    // on.
    if (host.isEmpty()) {
        host = QStringLiteral("127.0.0.1");
        GravarIni(QStringLiteral("IPSERVIDORAPPL"), host);
    }
    m_debugConexao = LerIni(QStringLiteral("DEBUGCONEXAO")).trimmed() == QLatin1String("1");
    const QString editarRel = LerIni(QStringLiteral("EDITARREL"));
    // True for any non-empty value other than "0", such as "1" or "S".
    tboEditarRel = !editarRel.isEmpty() && editarRel != QLatin1String("0");
    // Port and key come from the ini parser; the host comes from IPSERVIDORAPPL with its fallback.
    const TParametrosConexao lidos = TParametrosConexao::LerArquivoIni(m_pasta);
    m_parametros.host = host;
    m_parametros.porta = lidos.porta;
    m_parametros.chave = lidos.chave;
    // The worker lambda captures copies, so the worker thread reads none of the session's members.
    const TParametrosConexao parametros = m_parametros;
    const TLocalUsuario local = m_local;
    return m_trabalhador
        ->Executar([parametros, local, pboAtivarLeitura](TConexaoTrabalhador& c) {
            return RecarregarNoTrabalhador(c, parametros, local, pboAtivarLeitura);
        })
        .then(this, [this](const TRecargaCompleta& r) {
            // Set on every reload, so a reload that failed turns it off.
            tboAbreConfig = r.recarga.configuracao;
            if (r.recarga.configuracao && !r.recarga.identidade) {
                RegistrarIdentidadeRecusada();
            }
            // Without the configuration nothing is replaced: the previous cache, lists and balance
            // stay and no signal is sent.
            if (r.recarga.configuracao) {
                m_cache = r.cache;
                m_sensores = r.sensores;
                m_emails = r.emails;
                m_sms = r.sms;
                m_provedores = r.provedores;
                m_saldoSms = r.recarga.saldoSms;
                // Only the exact value "12 H" gives the 12-hour pattern; anything else, an empty
                // value included, gives "hh:nn".
                tstPadraoHoraMinuto = r.horaMinuto == QLatin1String("12 H") ? QStringLiteral("hh:nn am/pm")
                                                                            : QStringLiteral("hh:nn");
                emit Recarregou(r.recarga);
                emit SaldoSmsMudou();
            }
            return r.recarga;
        });
}

void TSessaoServico::RegistrarIdentidadeRecusada() {
    const QString usuario = IdentidadeCliente::Usuario();
    const QString host = IdentidadeCliente::Host();
    // The local identity rules name a reason when they find one; otherwise the message puts the
    // refusal on the service.
    QString motivo = RegrasReconhecimento::ChecarIdentidade(usuario, host);
    if (motivo.isEmpty()) {
        motivo = QString::fromUtf8("o serviço não aceitou a identificação (versão anterior do serviço?).");
    }
    try {
        m_log.GravarLog(
            QString::fromUtf8("Identificação do cliente (usuário '%1', host '%2') não registrada: "
                              "%3 As alterações desta conexão ficam na trilha de auditoria "
                              "sem usuário.")
                .arg(usuario, host, motivo));
    } catch (const std::exception&) {
        // The log cannot be written: nothing else to tell.
    }
}

QString TSessaoServico::LerArquivoConfiguracaoString(const QString& pstChave) const {
    // Keys are upper-cased as in the cache, so lookups ignore case; a missing key gives an empty
    // string.
    return m_cache.value(pstChave.toUpper());
}

bool TSessaoServico::Ligado(const QString& chave) const {
    // Only the exact upper-case value "SIM" counts as on, since values are not upper-cased.
    return LerArquivoConfiguracaoString(chave) == QLatin1String("SIM");
}

int TSessaoServico::Inteiro(const QString& chave) const {
    const QString v = LerArquivoConfiguracaoString(chave).trimmed();
    // A missing or blank value reads as 0; a non-numeric one such as "1a" throws, naming the value
    // and the key.
    if (v.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) {
        throw std::runtime_error(
            ("'" + v + "' não é um número inteiro válido (" + chave + ")").toStdString());
    }
    return n;
}

QString TSessaoServico::RetornaUrlSms(int pinCodProvSms) const {
    for (int i = 0; i < m_provedores.QuantidadeLinhas(); ++i) {
        // The first provider with a matching code wins; none matching gives an empty string.
        if (m_provedores.Valor(i, QStringLiteral("CdProvedor")).toInt() == pinCodProvSms) {
            return m_provedores.Valor(i, QStringLiteral("dsUrlProvedor")).toString();
        }
    }
    return {};
}

QFuture<QString> TSessaoServico::AtualizarSaldoSms() {
    return Chamar([](TServerMethodsClient& p) { return p.GetSaldoSms(); })
        .then(this, [this](const QString& s) {
            m_saldoSms = s;
            emit SaldoSmsMudou();
            return s;
        });
}

void TSessaoServico::DefinirDados(const QHash<QString, QString>& cache, const TTabelaRemota& sensores,
                                  const TTabelaRemota& emails, const TTabelaRemota& sms,
                                  const TTabelaRemota& provedores) {
    // The cache is replaced whole, with keys upper-cased as the reload does, so lookups behave the
    // same.
    m_cache.clear();
    for (auto i = cache.cbegin(); i != cache.cend(); ++i) {
        m_cache.insert(i.key().toUpper(), i.value());
    }
    m_sensores = sensores;
    m_emails = emails;
    m_sms = sms;
    m_provedores = provedores;
}

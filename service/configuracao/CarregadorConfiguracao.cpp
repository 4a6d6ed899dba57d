/*
 * Loads the service configuration in one fixed sequence and writes each result into the shared
 * TParametrosServico fields held in m_p. It first connects both databases, imports the old
 * settings file and upgrades the schemas. It then writes the missing defaults, so every later Ler
 * finds a value. Next it reads the keys group by group, builds the sensor list and the recipient
 * lists, and calls the IEtapasCarga hooks once the fields they depend on are set. Every step uses
 * the same m_ctx references, and a step that throws leaves the rest of the sequence unrun.
 */
#include "CarregadorConfiguracao.h"

#include <algorithm>

#include <QLocale>

#include "ArmazemConfiguracao.h"
#include "ConexaoBanco.h"
#include "ConfiguracaoLocal.h"
#include "EsquemaBanco.h"
#include "EtapasCarga.h"
#include "ImportadorIni.h"
#include "ListasDestinatarios.h"
#include "PadroesConfiguracao.h"
#include "RegrasConfiguracao.h"
#include "TabelaSensores.h"
#include "UntConfigIni.h"
#include "UntConst.h"

namespace {

using RegrasConfiguracao::Ligado;

// The text written back when LOGTEMPTXT is blank, so the stored key holds a value from then on;
// its meaning comes from RegrasConfiguracao::Ligado.
const QString kNao = QStringLiteral("NÃO");

// teSensor keeps the address, test mark, test result and status at its own field sizes.
TRegistroSensor NoTamanhoDeTeSensor(TRegistroSensor r) {
    // r is a copy, so only the published list is cut; truncate leaves shorter text alone, e.g. a
    // 300-character IP keeps its first 255 and a 12-character IP stays as it is.
    r.IP.truncate(255);
    r.Testar.truncate(1);
    r.Resultado.truncate(5);
    r.Status.truncate(1);
    return r;
}

}  // namespace

// The context is copied, but its members are references, so the loader works on the caller's
// database, store, sensor table and lists; the callback is moved in.
TCarregadorConfiguracao::TCarregadorConfiguracao(
    const TContextoCarga& contexto, TParametrosServico& parametros,
    std::function<void(const QList<TRegistroSensor>&)> publicarSensores)
    : m_ctx(contexto), m_p(parametros), m_publicarSensores(std::move(publicarSensores)) {}

// Every key is read from the configuration store at call time, so a value written earlier in the
// same load, such as a default, is what comes back.
QString TCarregadorConfiguracao::Ler(const QString& chave) {
    return m_ctx.chaves.LerArquivoConfiguracaoStringBD(chave);
}

// Trace: stored "7", forcar false: kept. Stored blank or only spaces: written. Stored "7", forcar
// true, padrao "7", key present: skipped. Stored "7", forcar true, padrao "9": overwritten.
void TCarregadorConfiguracao::DefinirPadrao(TArmazemConfiguracao& chaves, const QString& chave,
                                            const QString& padrao, bool forcar) {
    const QString valor = chaves.LerArquivoConfiguracaoStringBD(chave);
    if (!valor.trimmed().isEmpty() && !forcar) {
        return;
    }
    // The Contem test means a key that is not stored yet is still written, even when its read-back
    // text already equals padrao.
    if (valor == padrao && chaves.Contem(chave)) {
        return;  // writing would change nothing
    }
    chaves.GravarArquivoConfiguracaoStringBD(chave, padrao);
}

// Only sensor number 1 is seeded, and a column that holds only spaces counts as blank; a filled
// column is never overwritten.
void TCarregadorConfiguracao::DefinirPadraoSensor(TTabelaSensores& sensores, const QString& coluna,
                                                  const QString& padrao) {
    if (sensores.LerCampoSensor(1, coluna).trimmed().isEmpty()) {
        sensores.GravarArquivoConfiguracao2BD(1, coluna, padrao);
    }
}

// The order matters: the databases must be open before any Ler, and each IEtapasCarga hook runs
// after the fields it uses are set. An exception from any step skips everything after it.
void TCarregadorConfiguracao::CarregarConfiguracao() {
    AbrirBancoConfiguracao();
    PrepararBancoLeituras();
    LerGravacaoESms();
    LerEmailEDiscador();
    LerMensagensEServidorWeb();
    LerModuloRemoto();
    // The sensors, then what is built from them: the alert slots and the readings table.
    const QList<TRegistroSensor> teSensor = CarregarSensores();
    // ReconstruirTabelaLeituras receives the list and the count that CarregarSensores has just
    // set, not the count from PrepararBancoLeituras.
    m_ctx.etapas.ReiniciarAlertas();
    m_ctx.etapas.ReconstruirTabelaLeituras(teSensor, m_p.tinQtdeSensor);
    m_ctx.log.GravarLog(QStringLiteral("Lendo configuração de email"));
    m_ctx.listas.CarregarEmails();
    m_ctx.etapas.ReiniciarAlertas();
    m_ctx.etapas.ZerarContadoresDiscador();
    LogarEmail();
    LerSms();
    m_ctx.etapas.AplicarAjustesServidorWeb(m_p);
}

// The key store is opened before the import because the importer writes into it. It is opened
// again after the import and the schema upgrade. The e-mail, sensor and SMS tables are opened only
// after the upgrade, and SMS providers are reread once all tables are open.
void TCarregadorConfiguracao::AbrirBancoConfiguracao() {
    TConfigIni& log = m_ctx.log;
    const QString arquivoIni = m_ctx.pastaPrograma + QLatin1String(UntConst::kArquivoIniAntigo);
    // The log target is set before the first connection, so connection and migration messages go
    // to the file named here.
    log.GravarLog("Setando nome do arquivo de configuração para " + arquivoIni);
    log.SetarNomeArquivoIni(arquivoIni);
    m_ctx.bancoConfiguracao.Conectar(log, false);
    m_ctx.chaves.Abrir();
    TImportadorIni(log, m_ctx.chaves, m_ctx.sensores, m_ctx.listas).MigrarArquivoIni();
    TEsquemaBanco(m_ctx.bancoConfiguracao, log).AtualizarBancoConfiguracao();
    log.GravarLog(QStringLiteral("Abre Tabela de configuração-CONFIGSISTEMA.. "));
    m_ctx.chaves.Abrir();
    log.GravarLog(QStringLiteral("Abre Tabela de configuração-LISTAEMAIL.. "));
    m_ctx.listas.AbrirEmails();
    log.GravarLog(QStringLiteral("Abre Tabela de configuração-SENSOR.. "));
    m_ctx.sensores.AbrirLista();
    log.GravarLog(QStringLiteral("Abre Tabela de configuração-LISTASMS.. "));
    m_ctx.listas.AbrirSms();
    m_ctx.etapas.RelerProvedoresSms();
}

// The readings database is connected and upgraded before any defaults are written. The default
// loop then runs each entry of PadroesConfiguracao::Chaves through DefinirPadrao with its own
// forced flag.
void TCarregadorConfiguracao::PrepararBancoLeituras() {
    m_ctx.bancoLeituras.Conectar(m_ctx.log, true);
    TEsquemaBanco(m_ctx.bancoLeituras, m_ctx.log).AtualizarBancoLeituras();

    m_ctx.log.GravarLog(QStringLiteral("Inicilizando Parametros padrões do Sistema"));
    for (const TPadraoChave& p : PadroesConfiguracao::Chaves()) {
        DefinirPadrao(m_ctx.chaves, p.chave, p.padrao, p.forcado);
    }
    // A blank value or "1" seeds sensor 1 and then stores "0", so this branch runs only once. For
    // example, " 1 " is trimmed to "1" and seeds the sensor, while "0" or any other text skips it.
    const QString inicializar = Ler(QStringLiteral("INICILIZAR")).trimmed();
    if (inicializar.isEmpty() || inicializar == QLatin1String("1")) {
        for (const TPadraoSensor& p : PadroesConfiguracao::Sensor1()) {
            DefinirPadraoSensor(m_ctx.sensores, p.coluna, p.padrao);
        }
        m_ctx.chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("INICILIZAR"), QStringLiteral("0"));
        m_ctx.sensores.AbrirLista();  // so that the sensor list shows what was just written
    }
    // This is the table's own count, stored as QUANTIDADE; CarregarSensores later replaces
    // m_p.tinQtdeSensor with the count from the sensor rows.
    m_p.tinQtdeSensor = m_ctx.sensores.QuantidadeSensores();
    m_ctx.chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("QUANTIDADE"),
                                                   QString::number(m_p.tinQtdeSensor));
}

void TCarregadorConfiguracao::LerGravacaoESms() {
    // TEMPO falls back through InteiroOu with 5 as its default; unlike QTDEACIONARDIS, nothing is
    // written back here.
    m_p.tinQtAmostragem = RegrasConfiguracao::InteiroOu(Ler("TEMPO"), 5);
    bool qtdeValida = false;
    // An unreadable value such as "abc" or a blank becomes 1 and is stored. "0" parses, so it is
    // kept as 0.
    m_p.tinQtdeAcionarDisp = Ler("QTDEACIONARDIS").trimmed().toInt(&qtdeValida);
    if (!qtdeValida) {
        m_p.tinQtdeAcionarDisp = 1;
        m_ctx.chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("QTDEACIONARDIS"), QStringLiteral("1"));
    }
    m_p.tstSalvaEm = Ler("SALVAREM");
    // A blank path is replaced by a file under the program folder and stored, so later loads read
    // the stored path instead.
    if (m_p.tstSalvaEm.trimmed().isEmpty()) {
        m_p.tstSalvaEm = m_ctx.pastaPrograma + "Temperatura/Temperatura.txt";
        m_ctx.chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("SALVAREM"), m_p.tstSalvaEm);
    }
    m_p.tstSalvaEmUmidade = Ler("SALVAREMUMIDADE");
    if (m_p.tstSalvaEmUmidade.trimmed().isEmpty()) {
        m_p.tstSalvaEmUmidade = m_ctx.pastaPrograma + "Umidade/Umidade.txt";
        m_ctx.chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("SALVAREMUMIDADE"),
                                                       m_p.tstSalvaEmUmidade);
    }
    QString logTemp = Ler("LOGTEMPTXT");
    if (logTemp.trimmed().isEmpty()) {
        logTemp = kNao;
        m_ctx.chaves.GravarArquivoConfiguracaoStringBD(QStringLiteral("LOGTEMPTXT"), logTemp);
    }
    // Only LOGTEMPTXT gets a default here; the other flags below are read as they are and never
    // written back.
    m_p.tboLogTempTxt = Ligado(logTemp);
    m_p.tboLogEvento = Ligado(Ler("LOGEVENTOTXT"));
    m_p.tboAlertarUmidadeRel = Ligado(Ler("ALERTARUMIDADE"));
    m_p.tboNotificarSms = Ligado(Ler("NOTIFICARSMS"));
    m_p.tstUsuarioSMS = Ler("SMSUSUARIO");
    m_p.tstSenhaSMS = Ler("SMSSENHA");
    m_p.tstURLSMS = Ler("SMSURL");
    m_p.tstSmsCodProvedor = Ler("SMSCODPROVEDOR");
    // Called after every SMS field above is set, so the hook sees this load's values.
    m_ctx.etapas.AplicarAjustesSms(m_p);
}

void TCarregadorConfiguracao::LerEmailEDiscador() {
    m_p.tboNotificarEmail = Ligado(Ler("NOTIFICAREMAIL"));
    // && skips reading GRAUTEMPEXTENSO while e-mail notification is off, which forces the flag
    // off.
    m_p.tboGrauTempExtenso = m_p.tboNotificarEmail && Ligado(Ler("GRAUTEMPEXTENSO"));
    m_p.tboMensagemPadrao = Ligado(Ler("MENSAGEMPADRAO"));
    m_p.tboAcionarDiscador = Ligado(Ler("ACIONARDIS"));
    // The dialer timer follows the flag at once, before the dialer address below is read.
    m_ctx.etapas.LigarTimerDiscador(m_p.tboAcionarDiscador);
    m_p.tboAutServidorEmail = Ligado(Ler("AUTSERVIDOREMAIL"));
    m_p.tinSSLMode = RegrasConfiguracao::ModoSsl(Ler("AUTSSL"));
    m_p.tinTipoServidorEmail = RegrasConfiguracao::TipoServidorEmail(Ler("TIPOSERVIDOREMAIL"));
    // Only the exact text "TCP/IP" selects 2; any other text, including other letter case or added
    // spaces, gives 1.
    m_p.tinTipoComunicacao = Ler("TIPOCOMUNICACAO") == QLatin1String("TCP/IP") ? 2 : 1;
    // In TCP/IP mode the port is always the fixed constant and is never read from a key; in the
    // other mode both the address and the port are cleared so values from the previous load do not
    // remain.
    if (Ler("TIPOCOMUNICACAODISCADOR") == QLatin1String("TCP/IP")) {
        m_p.tinTipoComunicacaoDisc = 2;
        m_p.tstIpDiscador = Ler("IPDISCADOR");
        m_p.tstPortaIpDiscador = QString::number(UntConst::kPortaDiscador);
    } else {
        m_p.tinTipoComunicacaoDisc = 1;
        m_p.tstIpDiscador.clear();
        m_p.tstPortaIpDiscador.clear();
    }
    m_p.tstSMTPSERVER = Ler("SMTPSERVER");
    m_p.tstPORTASMTP = Ler("SMTPPORTA");
    m_p.tstEMAILDEPAD = Ler("EMAILDEPAD");
    m_p.tstUsuarioEMAILPAD = Ler("EMAILDEPADUSUARIO");
    m_p.tstSenhaEMAILPAD = Ler("EMAILDEPADSENHA");
    m_p.tboSensorUmidade = Ligado(Ler("SENSORUMIDADE"));
    m_ctx.etapas.AplicarAjustesEmail(m_p);
}

// Messages are split through DividirMensagemPadrao; the SMTP counters are reset during this step,
// before the web settings are read.
void TCarregadorConfiguracao::LerMensagensEServidorWeb() {
    m_p.ttyMsgEmailPad = RegrasConfiguracao::DividirMensagemPadrao(Ler("MENSAGEMEMAIL"));
    m_p.ttyMsgSmsPad = RegrasConfiguracao::DividirMensagemPadrao(Ler("MENSAGEMSMS"));
    m_ctx.etapas.ZerarContadoresSmtp();
    m_p.tboWebServer = Ligado(Ler("SERVIDORWWW"));
    m_p.tinPortaWeb =
        RegrasConfiguracao::InteiroObrigatorio(QStringLiteral("PORTASERVWWW"), Ler("PORTASERVWWW"));
    m_p.tboAutServidorWWW = Ligado(Ler("AUTSERVIDORWWW"));
    // Cleared first because m_p starts with the previous load's values; with authentication off,
    // the credentials stay empty.
    m_p.tstUsuarioWWW.clear();
    m_p.tstSenhaWWW.clear();
    if (m_p.tboAutServidorWWW) {
        m_p.tstUsuarioWWW = Ler("WWWUSUARIO");
        m_p.tstSenhaWWW = Ler("WWWSENHA");
    }
    m_p.tstPastaWeb = m_ctx.pastaPrograma + QLatin1String(UntConst::kPastaWeb);
    // TLS and HTTP-authentication come from the local ini file, not from the database keys.
    const TConfiguracaoLocal local(m_ctx.pastaPrograma);
    m_p.tboServidorWWWTls = local.ServidorWwwTls();
    m_p.tboAutServidorWWWHttp = local.AutServidorWwwHttp();
    m_p.tstCertificadoWWW = m_ctx.pastaPrograma + QLatin1String(UntConst::kCertificadoWeb);
    m_p.tstChaveWWW = m_ctx.pastaPrograma + QLatin1String(UntConst::kChaveWeb);
}

void TCarregadorConfiguracao::LerModuloRemoto() {
    m_p.tinRenviarEmail =
        RegrasConfiguracao::IntervaloReenvio(QStringLiteral("TEMPOREEMAIL"), Ler("TEMPOREEMAIL"));
    // Each value is clamped to 0 or more. For example, "-5" gives 0, while an unreadable value
    // gives the fallback passed to InteiroOu (10, 24 or 30).
    m_p.tinAlertaSemLeituraMin = std::max(0, RegrasConfiguracao::InteiroOu(Ler("ALERTASEMLEITURAMIN"), 10));
    m_p.tinEmailRetentativaHoras =
        std::max(0, RegrasConfiguracao::InteiroOu(Ler("EMAILRETENTATIVAHORAS"), 24));
    m_p.tinEscalonamentoMin = std::max(0, RegrasConfiguracao::InteiroOu(Ler("ESCALONAMENTOMIN"), 30));
    // The module fields are reset first, with the port set to its constant, so a switched-off
    // module leaves no address from the previous load; when the module is on, the port read from
    // PORTAMODULOREMOTOIP replaces the constant.
    m_p.tstIpModuloRemoto.clear();
    m_p.tstModuloRemotoEntrada01.clear();
    m_p.tstModuloRemotoEntrada02.clear();
    m_p.tstPortaModuloRemoto = QString::number(UntConst::kPortaModuloRemoto);
    m_ctx.etapas.ReiniciarAlertas();
    m_p.tboAcionarModuloRemoto = Ligado(Ler("ACIONARMODULOREMOTO"));
    if (m_p.tboAcionarModuloRemoto) {
        m_p.tstIpModuloRemoto = Ler("IPMODULOREMOTO");
        m_p.tstPortaModuloRemoto = Ler("PORTAMODULOREMOTOIP");
        m_p.tstModuloRemotoEntrada01 = Ler("MODULOREMOTOENTRADA01");
        m_p.tstModuloRemotoEntrada02 = Ler("MODULOREMOTOENTRADA02");
    }
}

// Warnings from SensoresPorNumero go to the log, and each record is cut to teSensor's field sizes.
// The list is published before it is returned, so the service holds it even if a later step
// throws.
QList<TRegistroSensor> TCarregadorConfiguracao::CarregarSensores() {
    const RegrasConfiguracao::TSensoresCarregados carga =
        RegrasConfiguracao::SensoresPorNumero(m_ctx.sensores.ListaSensor());
    for (const QString& aviso : carga.avisos) {
        m_ctx.log.GravarLog(aviso);
    }
    QList<TRegistroSensor> teSensor;
    for (const TRegistroSensor& r : carga.teSensor) {
        teSensor << NoTamanhoDeTeSensor(r);
    }
    // This count is the one used from here on; it overwrites the table count set in
    // PrepararBancoLeituras.
    m_p.tinQtdeSensor = carga.quantidade;
    m_publicarSensores(teSensor);
    return teSensor;
}

// Logs nothing while e-mail notification is off. AUTSSL and TIPOSERVIDOREMAIL are logged as their
// stored text, not as the parsed modes. The password is never logged, and the user name is logged
// only when authentication is on.
void TCarregadorConfiguracao::LogarEmail() {
    if (!m_p.tboNotificarEmail) {
        return;
    }
    TConfigIni& log = m_ctx.log;
    log.GravarLog(QStringLiteral("Envio de email ativado"));
    log.GravarLog(m_p.tboAutServidorEmail ? QStringLiteral("Autenticação de email ativada")
                                          : QStringLiteral("Autenticação de email desativada"));
    log.GravarLog(QStringLiteral("Autenticação SSL:") + Ler("AUTSSL"));
    log.GravarLog("Tipo Servidor email:" + Ler("TIPOSERVIDOREMAIL"));
    log.GravarLog("Smtp Server:" + m_p.tstSMTPSERVER);
    log.GravarLog("Porta Smtp:" + m_p.tstPORTASMTP);
    log.GravarLog("EmailPad:" + m_p.tstEMAILDEPAD);
    if (m_p.tboAutServidorEmail) {
        log.GravarLog("Usuario email:" + m_p.tstUsuarioEMAILPAD);
    }
}

// The SMS recipient list is loaded whether or not SMS notification is on; only the log lines
// depend on the flag.
void TCarregadorConfiguracao::LerSms() {
    m_p.tinRenviarSMS = RegrasConfiguracao::IntervaloReenvio(QStringLiteral("TEMPORESMS"), Ler("TEMPORESMS"));
    m_ctx.log.GravarLog(QStringLiteral("Lendo configuração de Sms"));
    m_ctx.listas.CarregarSms();
    if (m_p.tboNotificarSms) {
        m_ctx.log.GravarLog(QStringLiteral("Envio de sms ativado"));
        m_ctx.log.GravarLog("Url do Servidor:" + m_p.tstURLSMS);
    }
}

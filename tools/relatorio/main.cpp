// arvalis-relatorio [--host H] [--porta P] [--chave K] --tipo
// leituras|grafico-temperatura|grafico-umidade|eventos
//                   --sensor N --de dd/mm/yyyy --ate dd/mm/yyyy (--pdf F | --csv F | --txt F)
// arvalis-relatorio [--host H] [--porta P] [--chave K] --verificar F
// The report window's fetch, period checks, layouts and engine, without a window; and the check of a
// report file's data against the service. Exit status: 0 done (or the data is unchanged), 1 the
// service cannot be reached (or gave no table), 2 bad options or period, 3 no rows, 4 the layout, the
// output file or the file to check failed, 5 the data of the file checked has changed.

#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QDate>
#include <QFile>

#include "ArvalisVersao.h"
#include "BuscaRelatorio.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"
#include "FusoHorario.h"
#include "ImpressaoDigital.h"
#include "LeitorLayout.h"
#include "LocalUsuario.h"
#include "MotorRelatorio.h"
#include "PastaPainel.h"
#include "SeloRelatorio.h"
#include "UntClientMethods.h"
#include "UntControleVersao.h"
#include "UntIdioma.h"

namespace {

// Each value is the process exit status returned from main; Buscar also uses kOk in TBusca::falha
// to mean that nothing failed.
enum Saida { kOk = 0, kSemServico = 1, kUso = 2, kSemRegistro = 3, kFalhaDocumento = 4, kAlterado = 5 };

// Filled first from ArvalisPainel.ini and the environment, then overwritten by the command line.
// temTipo records whether --tipo was read, because tipo and leitura have defaults; sensor 0, an
// invalid QDate or an empty output path means that option was not given.
struct TOpcoes {
    TParametrosConexao conexao;
    TipoRelatorio tipo = TipoRelatorio::Leituras;
    TipoLeitura leitura = TipoLeitura::Temperatura;
    bool temTipo = false;
    int sensor = 0;
    QDate de, ate;
    QString pdf, csv, txt;
    QString verificar;
};

void Escrever(FILE* destino, const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), destino);
}

// Returns the code it is given, so callers can write "return Falha(...)" and report and exit in
// one step.
int Falha(int codigo, const QString& mensagem) {
    Escrever(stderr, "arvalis-relatorio: " + mensagem + '\n');
    return codigo;
}

// Prints the specific error, then the usage text, and always yields status 2.
int Uso(const QString& erro) {
    Escrever(stderr, "arvalis-relatorio: " + erro + '\n');
    Escrever(
        stderr,
        QStringLiteral(
            "uso: arvalis-relatorio [--host H] [--porta P] [--chave K] --tipo "
            "leituras|grafico-temperatura|grafico-umidade|eventos --sensor N --de dd/mm/aaaa --ate "
            "dd/mm/aaaa (--pdf ARQUIVO | --csv ARQUIVO | --txt ARQUIVO)\n"
            "     arvalis-relatorio [--host H] [--porta P] [--chave K] --verificar ARQUIVO.pdf|csv|txt\n"
            "     ARQUIVO \"-\" é a saída padrão; host, porta e chave vêm de ArvalisPainel.ini quando não "
            "dados; a chave também pode vir da variável ARVALIS_CHAVEACESSO\n"));
    return kUso;
}

// Reads one option and its value; false for a value that is not valid.
bool LerOpcao(const QString& op, const QString& v, TOpcoes* o, QString* erro) {
    // Starts true so that options with no parsing (host, key, output paths) are refused only by
    // the empty-value check at the end.
    bool ok = true;
    if (op == QLatin1String("--host")) {
        o->conexao.host = v;
    } else if (op == QLatin1String("--porta")) {
        const uint porta = v.toUInt(&ok);
        // Refuses a non-number and anything outside 1..65535; for example "70000" parses but fails
        // the range, so the option is refused even though the truncated value is stored.
        ok = ok && porta >= 1 && porta <= 65535;
        o->conexao.porta = static_cast<quint16>(porta);
    } else if (op == QLatin1String("--chave")) {
        o->conexao.chave = v;
    } else if (op == QLatin1String("--tipo")) {
        // An unrecognised type both refuses the option and leaves temTipo false.
        ok = o->temTipo = SeloRelatorio::LerTipo(v, &o->tipo, &o->leitura);
    } else if (op == QLatin1String("--sensor")) {
        o->sensor = v.toInt(&ok);
        // A given sensor must be 1..30, so a "0" is refused here and 0 in TOpcoes can only mean
        // "absent".
        ok = ok && o->sensor >= 1 && o->sensor <= 30;
    } else if (op == QLatin1String("--de") || op == QLatin1String("--ate")) {
        // Only the exact dd/MM/yyyy form is accepted; a day 32 or a missing leading zero gives an
        // invalid date and the option is refused.
        const QDate d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        (op == QLatin1String("--de") ? o->de : o->ate) = d;
    } else if (op == QLatin1String("--pdf")) {
        o->pdf = v;
    } else if (op == QLatin1String("--csv")) {
        o->csv = v;
    } else if (op == QLatin1String("--txt")) {
        o->txt = v;
    } else if (op == QLatin1String("--verificar")) {
        o->verificar = v;
    } else {
        *erro = QStringLiteral("opção desconhecida %1").arg(op);
        // Unknown options are refused here, before their value is looked at.
        return false;
    }
    // An empty value is refused for every known option, so for example --host "" cannot blank out
    // the host read from the ini file.
    if (!ok || v.isEmpty()) {
        *erro = QStringLiteral("valor inválido para %1: %2").arg(op, v);
        return false;
    }
    return true;
}

// Reads the options; returns an error text, or empty when they are usable.
QString LerOpcoes(const QStringList& a, TOpcoes* o) {
    // Precedence, lowest to highest: ini file, then ARVALIS_CHAVEACESSO for the key, then
    // command-line options, which are read afterwards.
    o->conexao = TParametrosConexao::LerArquivoIni(PastaPainel::Caminho());
    if (const QString chave = qEnvironmentVariable("ARVALIS_CHAVEACESSO"); !chave.isEmpty()) {
        o->conexao.chave = chave;
    }
    // Arguments are read as option/value pairs starting after the program name. With [prog,
    // --tipo], i is 1 and i+1 is 2, which equals the size, so the missing value is reported.
    for (int i = 1; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) {
            return QStringLiteral("falta o valor de %1").arg(a[i]);
        }
        QString erro;
        if (!LerOpcao(a[i], a[i + 1], o, &erro)) {
            return erro;
        }
    }
    // Counts how many of the three outputs were chosen.
    const int saidas = int(!o->pdf.isEmpty()) + int(!o->csv.isEmpty()) + int(!o->txt.isEmpty());
    if (!o->verificar.isEmpty()) {
        // In check mode the type, sensor and period come from the file itself, so only host, port
        // and key may be given alongside --verificar.
        if (o->temTipo || o->sensor != 0 || o->de.isValid() || o->ate.isValid() || saidas != 0) {
            return QStringLiteral(
                "--verificar lê tipo, sensor e período do próprio arquivo e não gera saída");
        }
        return {};
    }
    // The sensor may be left out only for the event list.
    if (!o->temTipo || (o->sensor == 0 && o->tipo != TipoRelatorio::Eventos) || !o->de.isValid() ||
        !o->ate.isValid()) {
        return QStringLiteral("--tipo, --sensor, --de e --ate são obrigatórios");
    }
    if (o->sensor == 0) {
        // Gives the event request a sensor value that passes the sensor range check.
        o->sensor = 1;  // the event list ignores the sensor
    }
    // Exactly one output is required; Executar relies on this when it picks the export.
    if (saidas != 1) {
        return QStringLiteral("escolha uma saída: --pdf, --csv ou --txt");
    }
    return {};
}

// Builds the service request from the user's locale plus the report choice. Both Executar and
// Verificar call it, so a check asks for the report with the same fields it was made from.
PedidoRelatorio::TParametros Parametros(const TLocalUsuario& local, TipoRelatorio tipo, TipoLeitura leitura,
                                        int sensor, const QDate& de, const QDate& ate) {
    PedidoRelatorio::TParametros p;
    p.separadorDecimal = local.separadorDecimal;
    p.formatoData = local.formatoData;
    p.formatoHora = local.formatoHora;
    p.sensor = sensor;
    p.leitura = leitura;
    p.tipo = tipo;
    p.inicio = de;
    p.fim = ate;
    return p;
}

// The rows and the configuration a report takes from the service; an exit status when it failed.
struct TBusca {
    // Left empty when the fetch failed; callers must check falha before using it.
    std::optional<TTabelaRemota> tabela;
    BuscaRelatorio::TConfiguracaoRelatorio configuracao;
    // The exit status of a failure that Falha has already written to stderr.
    int falha = kOk;
};

// Any std::exception while connecting, fetching the rows or reading the configuration becomes
// status 1 with host and port in the message. A fetch that returns no table without throwing is
// also status 1.
TBusca Buscar(const TParametrosConexao& conexao, const PedidoRelatorio::TParametros& p) {
    TBusca b;
    try {
        TConexaoRemotaCliente c(conexao);
        c.Conectar();
        TServerMethodsClient proxy(c);
        b.tabela = BuscaRelatorio::Buscar(proxy, p);
        b.configuracao = BuscaRelatorio::LerConfiguracao(proxy);
    } catch (const std::exception& e) {
        b.falha = Falha(kSemServico, QStringLiteral("serviço inacessível em %1:%2: %3")
                                         .arg(conexao.host)
                                         .arg(conexao.porta)
                                         .arg(QString::fromUtf8(e.what())));
        return b;
    }
    if (!b.tabela) {
        b.falha = Falha(kSemServico, QStringLiteral("o serviço não devolveu o relatório"));
    }
    return b;
}

int Executar(const TOpcoes& o) {
    // The period is checked before any connection is made; the message is looked up by key in the
    // loaded language file, with the built-in text as the default.
    if (const auto erro = PedidoRelatorio::VerificarPeriodo(o.de, o.ate)) {
        return Falha(
            kUso, UntIdioma::LerMensagemIdioma(QString::fromUtf8(erro->padrao), QLatin1String(erro->chave)));
    }
    const TLocalUsuario local = TLocalUsuario::Capturar();
    const TBusca busca = Buscar(o.conexao, Parametros(local, o.tipo, o.leitura, o.sensor, o.de, o.ate));
    if (busca.falha != kOk) {
        return busca.falha;
    }
    // An empty table is status 3 and stops before any layout is loaded or any file is written.
    if (busca.tabela->QuantidadeLinhas() == 0) {
        return Falha(kSemRegistro,
                     UntIdioma::LerMensagemIdioma(QStringLiteral("Nenhum Registro encontrado."),
                                                  QStringLiteral("cstNenhumRegistroEncontrado")));
    }
    // Layout loading and every export share one handler, so any std::exception from them is status
    // 4. With SIGPIPE ignored, this includes writing to a closed pipe.
    try {
        const QString arquivo = VariaveisRelatorio::ArquivoLayout(o.tipo, o.leitura);
        TMotorRelatorio::TPedido pedido;
        pedido.tipo = o.tipo;
        pedido.leitura = o.leitura;
        pedido.sensor = o.sensor;
        // The engine gets the bounds from PedidoRelatorio::Periodo, not the raw dates.
        const PedidoRelatorio::TPeriodo periodo = PedidoRelatorio::Periodo(o.de, o.ate);
        pedido.inicio = periodo.inicio;
        pedido.fim = periodo.fim;
        pedido.padraoData = local.formatoData;
        pedido.padraoHora = VariaveisRelatorio::PadraoHora(busca.configuracao.horaMinutoPadrao);
        pedido.local = local.local;
        pedido.intervaloGravacaoS = busca.configuracao.intervaloGravacaoS;
        pedido.usuario = VariaveisRelatorio::UsuarioSistema();
        pedido.versao = UntControleVersao::VersaoArquivo();
        TMotorRelatorio motor(LeitorLayout::Carregar(BuscaRelatorio::CaminhoLayout(
                                  PastaPainel::Caminho(), PastaPainel::PastaExecutavel(), arquivo)),
                              *busca.tabela, pedido);
        // LerOpcoes guarantees exactly one path is set, so the order of these tests only decides
        // which one is found.
        if (!o.pdf.isEmpty()) {
            motor.ExportarPdf(o.pdf);
        } else if (!o.csv.isEmpty()) {
            motor.ExportarCsv(o.csv);
        } else {
            motor.ExportarTexto(o.txt);
        }
    } catch (const std::exception& e) {
        return Falha(kFalhaDocumento, QString::fromUtf8(e.what()));
    }
    return kOk;
}

// The data of a report file against what the service holds now for the same report.
int Verificar(const TOpcoes& o) {
    // Verificar reads the stamp from the file, fetches the same report again, and compares the
    // fingerprint of the current table with the SHA-256 stored in the stamp.
    QFile f(o.verificar);
    if (!f.open(QIODevice::ReadOnly)) {
        return Falha(kFalhaDocumento,
                     QStringLiteral("não foi possível ler %1: %2").arg(o.verificar, f.errorString()));
    }
    QString erro;
    const auto selo = SeloRelatorio::Ler(f.readAll(), &erro);
    if (!selo) {
        return Falha(kFalhaDocumento, o.verificar + ": " + erro);
    }
    if (const auto e = PedidoRelatorio::VerificarPeriodo(selo->de, selo->ate)) {
        // Unlike Executar, this period message is printed in its built-in text, prefixed with the
        // file name.
        return Falha(kUso, o.verificar + ": " + QString::fromUtf8(e->padrao));
    }
    // The locale is captured now, not taken from the stamp.
    const TBusca busca = Buscar(o.conexao, Parametros(TLocalUsuario::Capturar(), selo->tipo, selo->leitura,
                                                      selo->sensor, selo->de, selo->ate));
    if (busca.falha != kOk) {
        return busca.falha;
    }
    // The comparison below is exact string equality, so DaTabela must produce the same textual
    // form as the one stored in the stamp.
    const QString atual = ImpressaoDigital::DaTabela(*busca.tabela);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    QString texto = QStringLiteral(
                        "arquivo: %1\nrelatório: %2, sensor %3, %4 a %5\nemitido em %6 por %7 (Arvalis %8)\n"
                        "SHA-256 do relatório: %9\n")
                        .arg(o.verificar, SeloRelatorio::NomeTipo(selo->tipo, selo->leitura))
                        .arg(selo->sensor)
                        .arg(selo->de.toString(formato), selo->ate.toString(formato),
                             selo->emitido.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss t")), selo->usuario,
                             selo->versao, selo->sha256);
    texto += QStringLiteral("SHA-256 no serviço:   %1 (%2 linhas)\n")
                 .arg(atual)
                 .arg(busca.tabela->QuantidadeLinhas());
    const bool igual = atual == selo->sha256;
    texto += igual ? QStringLiteral("resultado: dados inalterados\n")
                   : QString::fromUtf8("resultado: DADOS ALTERADOS desde a emissão do relatório\n");
    Escrever(stdout, texto);
    // Returns 0 when the data is unchanged and 5 when it has changed; the report is printed to
    // stdout in both cases.
    return igual ? kOk : kAlterado;
}

}  // namespace

int main(int argc, char* argv[]) {
    FusoHorario::LerUmaVez();  // a month of readings converts 44 640 local times
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // never shows a window; runs from cron
    }
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write (status 4), not a silent death
    // Created after QT_QPA_PLATFORM is set, because the application reads the platform name when
    // it is constructed.
    QApplication app(argc, argv);
    UntControleVersao::DefinirVersaoArquivo(QString::fromLatin1(arvalis::kVersaoPainel));
    // Loaded before any option handling, because Executar's period and no-rows messages are looked
    // up in it.
    UntIdioma::CarregarIdioma(PastaPainel::Caminho() + QStringLiteral("PT_BR.INI"));
    TOpcoes opcoes;
    if (const QString erro = LerOpcoes(app.arguments(), &opcoes); !erro.isEmpty()) {
        return Uso(erro);
    }
    // --verificar selects check mode; LerOpcoes has already refused any mix of the two modes.
    return opcoes.verificar.isEmpty() ? Executar(opcoes) : Verificar(opcoes);
}

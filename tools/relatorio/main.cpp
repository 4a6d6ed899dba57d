// arvalis-relatorio [--host H] [--porta P] [--chave K] --tipo
// leituras|grafico-temperatura|grafico-umidade|eventos
//                   --sensor N --de dd/mm/yyyy --ate dd/mm/yyyy (--pdf F | --csv F | --txt F)
// arvalis-relatorio [--host H] [--porta P] [--chave K] --auditoria --de dd/mm/yyyy --ate dd/mm/yyyy
//                   [--pdf F | --csv F | --txt F]
// The report window's fetch, period checks, layouts and engine, without a window. Exit status: 0 done,
// 1 the service cannot be reached (or gave no table), 2 bad options or period, 3 no rows, 4 the layout
// or the output file failed, 5 (--auditoria) the audit trail's chain is broken.

#include <cstdio>

#include <QApplication>
#include <QDate>

#include "BuscaRelatorio.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"
#include "ExportacaoTexto.h"
#include "LeitorLayout.h"
#include "LocalUsuario.h"
#include "MotorRelatorio.h"
#include "PastaPainel.h"
#include "TrilhaRelatorio.h"
#include "UntClientMethods.h"
#include "UntIdioma.h"

namespace {

enum Saida { kOk = 0, kSemServico = 1, kUso = 2, kSemRegistro = 3, kFalhaDocumento = 4, kCadeiaQuebrada = 5 };

struct TOpcoes {
    TParametrosConexao conexao;
    TipoRelatorio tipo = TipoRelatorio::Leituras;
    TipoLeitura leitura = TipoLeitura::Temperatura;
    int sensor = 0;
    QDate de, ate;
    QString pdf, csv, txt;
    bool auditoria = false;  // the audit trail of the period instead of a report of readings or events
};

void Escrever(FILE* destino, const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), destino);
}

int Falha(int codigo, const QString& mensagem) {
    Escrever(stderr, "arvalis-relatorio: " + mensagem + '\n');
    return codigo;
}

int Uso(const QString& erro) {
    Escrever(stderr, "arvalis-relatorio: " + erro + '\n');
    Escrever(
        stderr,
        QStringLiteral(
            "uso: arvalis-relatorio [--host H] [--porta P] [--chave K] --tipo "
            "leituras|grafico-temperatura|grafico-umidade|eventos --sensor N --de dd/mm/aaaa --ate "
            "dd/mm/aaaa (--pdf ARQUIVO | --csv ARQUIVO | --txt ARQUIVO)\n"
            "     arvalis-relatorio [--host H] [--porta P] [--chave K] --auditoria --de dd/mm/aaaa --ate "
            "dd/mm/aaaa [--pdf ARQUIVO | --csv ARQUIVO | --txt ARQUIVO]\n"
            "     (sem arquivo, a trilha e o estado da cadeia vão para a saída; cadeia quebrada: saída 5)\n"
            "     host, porta e chave vêm de ArvalisPainel.ini quando não dados; a chave também pode vir "
            "da variável ARVALIS_CHAVEACESSO\n"));
    return kUso;
}

bool LerTipo(const QString& v, TOpcoes* o) {
    if (v == QLatin1String("leituras")) {
        o->tipo = TipoRelatorio::Leituras;
    } else if (v == QLatin1String("grafico-temperatura") || v == QLatin1String("grafico-umidade")) {
        o->tipo = TipoRelatorio::Graficos;
        o->leitura = v.endsWith(QLatin1String("umidade")) ? TipoLeitura::Umidade : TipoLeitura::Temperatura;
    } else if (v == QLatin1String("eventos")) {
        o->tipo = TipoRelatorio::Eventos;
    } else {
        return false;
    }
    return true;
}

// Reads the options; returns an error text, or empty when they are usable.
QString LerOpcoes(QStringList a, TOpcoes* o) {
    o->auditoria = a.removeAll(QStringLiteral("--auditoria")) > 0;
    o->conexao = TParametrosConexao::LerArquivoIni(PastaPainel::Caminho());
    if (const QString chave = qEnvironmentVariable("ARVALIS_CHAVEACESSO"); !chave.isEmpty()) {
        o->conexao.chave = chave;
    }
    bool temTipo = false;
    for (int i = 1; i < a.size(); i += 2) {
        const QString& op = a[i];
        if (i + 1 >= a.size()) {
            return QStringLiteral("falta o valor de %1").arg(op);
        }
        const QString& v = a[i + 1];
        bool ok = true;
        if (op == QLatin1String("--host")) {
            o->conexao.host = v;
        } else if (op == QLatin1String("--porta")) {
            const uint porta = v.toUInt(&ok);
            ok = ok && porta >= 1 && porta <= 65535;
            o->conexao.porta = static_cast<quint16>(porta);
        } else if (op == QLatin1String("--chave")) {
            o->conexao.chave = v;
        } else if (op == QLatin1String("--tipo")) {
            ok = temTipo = LerTipo(v, o);
        } else if (op == QLatin1String("--sensor")) {
            o->sensor = v.toInt(&ok);
            ok = ok && o->sensor >= 1 && o->sensor <= 30;
        } else if (op == QLatin1String("--de") || op == QLatin1String("--ate")) {
            const QDate d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
            ok = d.isValid();
            (op == QLatin1String("--de") ? o->de : o->ate) = d;
        } else if (op == QLatin1String("--pdf")) {
            o->pdf = v;
        } else if (op == QLatin1String("--csv")) {
            o->csv = v;
        } else if (op == QLatin1String("--txt")) {
            o->txt = v;
        } else {
            return QStringLiteral("opção desconhecida %1").arg(op);
        }
        if (!ok) {
            return QStringLiteral("valor inválido para %1: %2").arg(op, v);
        }
    }
    const int saidas = int(!o->pdf.isEmpty()) + int(!o->csv.isEmpty()) + int(!o->txt.isEmpty());
    if (o->auditoria) {
        if (temTipo || o->sensor != 0 || !o->de.isValid() || !o->ate.isValid() || saidas > 1) {
            return QStringLiteral(
                "--auditoria pede --de e --ate, e no máximo uma saída, sem --tipo nem --sensor");
        }
        o->tipo = TipoRelatorio::Auditoria;
        return {};
    }
    if (!temTipo || (o->sensor == 0 && o->tipo != TipoRelatorio::Eventos) || !o->de.isValid() ||
        !o->ate.isValid()) {
        return QStringLiteral("--tipo, --sensor, --de e --ate são obrigatórios");
    }
    if (o->sensor == 0) {
        o->sensor = 1;  // the event list ignores the sensor
    }
    if (saidas != 1) {
        return QStringLiteral("escolha uma saída: --pdf, --csv ou --txt");
    }
    return {};
}

int Executar(const TOpcoes& o) {
    if (const auto erro = PedidoRelatorio::VerificarPeriodo(o.de, o.ate)) {
        return Falha(
            kUso, UntIdioma::LerMensagemIdioma(QString::fromUtf8(erro->padrao), QLatin1String(erro->chave)));
    }
    const TLocalUsuario local = TLocalUsuario::Capturar();
    PedidoRelatorio::TParametros p;
    p.separadorDecimal = local.separadorDecimal;
    p.formatoData = local.formatoData;
    p.formatoHora = local.formatoHora;
    p.sensor = o.sensor;
    p.leitura = o.leitura;
    p.tipo = o.tipo;
    p.inicio = o.de;
    p.fim = o.ate;

    std::optional<TTabelaRemota> tabela;
    std::optional<TrilhaRelatorio::TTrilha> trilha;
    QString horaMinuto;
    try {
        TConexaoRemotaCliente conexao(o.conexao);
        conexao.Conectar();
        TServerMethodsClient proxy(conexao);
        tabela = BuscaRelatorio::Buscar(proxy, p);
        horaMinuto = BuscaRelatorio::HoraMinutoPadrao(proxy);
        if (o.tipo == TipoRelatorio::Leituras) {
            trilha = TrilhaRelatorio::Buscar(proxy, o.de, o.ate);  // the limit changes of the period
        }
    } catch (const std::exception& e) {
        return Falha(kSemServico, QStringLiteral("serviço inacessível em %1:%2: %3")
                                      .arg(o.conexao.host)
                                      .arg(o.conexao.porta)
                                      .arg(QString::fromUtf8(e.what())));
    }
    if (!tabela) {
        return Falha(kSemServico, QStringLiteral("o serviço não devolveu o relatório"));
    }
    if (tabela->QuantidadeLinhas() == 0) {
        return Falha(kSemRegistro,
                     UntIdioma::LerMensagemIdioma(QStringLiteral("Nenhum Registro encontrado."),
                                                  QStringLiteral("cstNenhumRegistroEncontrado")));
    }
    try {
        const QString arquivo = VariaveisRelatorio::ArquivoLayout(o.tipo, o.leitura);
        TMotorRelatorio::TPedido pedido;
        pedido.tipo = o.tipo;
        pedido.leitura = o.leitura;
        const PedidoRelatorio::TPeriodo periodo = PedidoRelatorio::Periodo(o.de, o.ate);
        pedido.inicio = periodo.inicio;
        pedido.fim = periodo.fim;
        pedido.padraoData = local.formatoData;
        pedido.padraoHora = VariaveisRelatorio::PadraoHora(horaMinuto);
        pedido.local = local.local;
        if (trilha) {
            pedido.alteracoesLimites = TrilhaRelatorio::AlteracoesLimites(
                trilha->registros, o.sensor, pedido.padraoData, pedido.padraoHora, local.local);
        }
        TMotorRelatorio motor(LeitorLayout::Carregar(BuscaRelatorio::CaminhoLayout(
                                  PastaPainel::Caminho(), PastaPainel::PastaExecutavel(), arquivo)),
                              *tabela, pedido);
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

// The trail of the period and the chain's state: printed, or written with the trail's layout.
int ExecutarAuditoria(const TOpcoes& o) {
    if (o.de > o.ate) {
        return Falha(kUso, UntIdioma::LerMensagemIdioma(
                               QString::fromUtf8("Período Inicial é Maior que Período Final."),
                               QStringLiteral("cstErroPeriodoIniMaiorFim")));
    }
    const TLocalUsuario local = TLocalUsuario::Capturar();
    std::optional<TrilhaRelatorio::TTrilha> trilha;
    QString horaMinuto;
    try {
        TConexaoRemotaCliente conexao(o.conexao);
        conexao.Conectar();
        TServerMethodsClient proxy(conexao);
        trilha = TrilhaRelatorio::Buscar(proxy, o.de, o.ate);
        horaMinuto = BuscaRelatorio::HoraMinutoPadrao(proxy);
    } catch (const std::exception& e) {
        return Falha(kSemServico, QStringLiteral("serviço inacessível em %1:%2: %3")
                                      .arg(o.conexao.host)
                                      .arg(o.conexao.porta)
                                      .arg(QString::fromUtf8(e.what())));
    }
    if (!trilha) {
        return Falha(kSemServico, QStringLiteral("o serviço não devolveu a trilha de auditoria"));
    }
    const QString padraoHora = VariaveisRelatorio::PadraoHora(horaMinuto);
    const QString estado = TrilhaRelatorio::TextoEstado(trilha->verificacao, local.formatoData, padraoHora);
    const int saida = TrilhaRelatorio::Integra(trilha->verificacao) ? kOk : kCadeiaQuebrada;
    const TTabelaRemota linhas = TrilhaRelatorio::Linhas(trilha->registros);
    TMotorRelatorio::TPedido pedido;
    pedido.tipo = TipoRelatorio::Auditoria;
    const PedidoRelatorio::TPeriodo periodo = PedidoRelatorio::Periodo(o.de, o.ate);
    pedido.inicio = periodo.inicio;
    pedido.fim = periodo.fim;
    pedido.padraoData = local.formatoData;
    pedido.padraoHora = padraoHora;
    pedido.local = local.local;
    pedido.estadoTrilha = estado;
    try {
        TMotorRelatorio motor(
            LeitorLayout::Carregar(BuscaRelatorio::CaminhoLayout(
                PastaPainel::Caminho(), PastaPainel::PastaExecutavel(),
                VariaveisRelatorio::ArquivoLayout(TipoRelatorio::Auditoria, TipoLeitura::Temperatura))),
            linhas, pedido);
        if (!o.pdf.isEmpty()) {
            motor.ExportarPdf(o.pdf);
        } else if (!o.csv.isEmpty()) {
            motor.ExportarCsv(o.csv);
        } else if (!o.txt.isEmpty()) {
            motor.ExportarTexto(o.txt);
        } else {
            Escrever(stdout, ExportacaoTexto::Texto(motor.Layout(), motor.Dados()));
        }
    } catch (const std::exception& e) {
        return Falha(kFalhaDocumento, QString::fromUtf8(e.what()));
    }
    if (saida != kOk) {
        Escrever(stderr, "arvalis-relatorio: " + estado.section(u'\n', 0, 0) + '\n');
    }
    return saida;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // never shows a window; runs from cron
    }
    QApplication app(argc, argv);
    UntIdioma::CarregarIdioma(PastaPainel::Caminho() + QStringLiteral("PT_BR.INI"));
    TOpcoes opcoes;
    if (const QString erro = LerOpcoes(app.arguments(), &opcoes); !erro.isEmpty()) {
        return Uso(erro);
    }
    return opcoes.auditoria ? ExecutarAuditoria(opcoes) : Executar(opcoes);
}

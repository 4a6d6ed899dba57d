// The four layouts and arvalis-relatorio against a real ArvalisServico with real readings.
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"
#include "ExportacaoTexto.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "ProtocoloRemoto.h"
#include "ServicoComLeituras.h"
#include "UntClientMethods.h"

namespace {

// pt-BR formatting gives the comma decimals ("3,0", "40,0") that the rows rebuilt from the
// service's table are compared against in the CSV.
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);

// Each test gets its own temporary folder, `pasta`. It holds the exported files and is also handed
// to the tool as its program folder, after the base suite's own SetUp has run.
class ServicoReal : public TSuiteComLeituras {
  protected:
    void SetUp() override {
        TSuiteComLeituras::SetUp();
        // Setting ARVALIS_MANTER to any non-empty value keeps the folder after the test so its
        // PDFs and CSVs can be opened by hand.
        pasta.setAutoRemove(qEnvironmentVariableIsEmpty("ARVALIS_MANTER"));  // to look at the files
    }

    // Builds the request with the same comma decimal and day/month/year and hour:minute formats
    // the exports use, defaulting to January 2026. The result is whatever BuscarNoServico returns;
    // ServicoRecusaMaisDe31Dias shows that a refused period arrives here as a thrown TErroRemoto.
    static std::optional<TTabelaRemota> Buscar(TipoRelatorio tipo, TipoLeitura leitura, int sensor,
                                               QDate de = {2026, 1, 1}, QDate ate = {2026, 1, 31}) {
        PedidoRelatorio::TParametros p;
        p.separadorDecimal = ",";
        p.formatoData = "dd/mm/yyyy";
        p.formatoHora = "hh:nn";
        p.sensor = sensor;
        p.tipo = tipo;
        p.leitura = leitura;
        p.inicio = de;
        p.fim = ate;
        return BuscarNoServico(p);
    }

    // Exit code and captured streams of one run of the tool. stderr is decoded as UTF-8 because
    // the error messages are compared as Portuguese text.
    struct TSaida {
        int codigo = -1;
        QString err;
        QByteArray out;
    };
    // Runs the real executable under a pt_BR UTF-8 locale, with ARVALIS_CHAVEACESSO removed so no
    // key from the caller's environment reaches it. If the run exceeds 120 s, the expectation
    // fails but the exit code and output read so far are still returned.
    TSaida Ferramenta(QStringList args, const QString& pastaPrograma = {}) {
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert("LC_ALL", "pt_BR.UTF-8");
        // The folder is passed with a trailing slash. A caller's own folder must already carry
        // one, as FerramentaComModeloQuebradoNomeiaArquivoELinha does with programa.path() + '/'.
        amb.insert("ARVALIS_PASTA", pastaPrograma.isEmpty() ? pasta.path() + '/' : pastaPrograma);
        amb.remove("ARVALIS_CHAVEACESSO");
        p.setProcessEnvironment(amb);
        p.start(ARVALIS_RELATORIO_EXE, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), p.readAllStandardOutput()};
    }
    // Points the tool at the port of the service this fixture started; FerramentaSaidasDeErro uses
    // port 1 instead to get an unreachable service.
    QStringList Porta() const { return {"--porta", QString::number(servico->Porta())}; }
    QString Arquivo(const QString& nome) const { return pasta.filePath(nome); }

    QTemporaryDir pasta;
};

// The CSV lines of a file after its byte order mark, without the header and the seal at the end.
QStringList LinhasCsv(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // mid(3) drops the three-byte UTF-8 byte order mark, then rows are split on CRLF with empty
    // pieces skipped; an unreadable file gives an empty list, which then fails the size checks.
    QStringList l = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The first remaining row is the column header, not data.
    l.removeFirst();
    // Seal rows start with "#arvalis-relatorio;" and carry the report's parameters and
    // fingerprint; they are not data rows.
    l.removeIf([](const QString& linha) { return linha.startsWith(QLatin1String("#arvalis-relatorio;")); });
    return l;
}

QByteArray Conteudo(const QString& arquivo) {
    QFile f(arquivo);
    // An unreadable file reads as empty, so a comparison with expected content fails instead of
    // crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TCasoLayout {
    const char* nome;
    TipoRelatorio tipo;
    TipoLeitura leitura;
    const char* titulo;
    // Lower bound for the PDF's page count; the reading table spans many pages, the charts and
    // events at least one.
    int paginasMinimas;
};

TEST_F(ServicoReal, CadaModeloEmPdfECsvComAsLinhasDoServico) {
    const TCasoLayout casos[] = {
        {"RelTemperaturaUmidade.xml", TipoRelatorio::Leituras, TipoLeitura::Temperatura,
         "Relatório de temperatura e umidade no período: 01/01/2026 à 31/01/2026", 20},
        {"GraficoTemperatura.xml", TipoRelatorio::Graficos, TipoLeitura::Temperatura,
         "Gráfico de temperatura no período: 01/01/2026 à 31/01/2026", 1},
        {"GraficoUmidade.xml", TipoRelatorio::Graficos, TipoLeitura::Umidade,
         "Gráfico de umidade relativa no período: 01/01/2026 à 31/01/2026", 1},
        {"RelEvento.xml", TipoRelatorio::Eventos, TipoLeitura::Temperatura,
         "Relatório de eventos no período: 01/01/2026 à 31/01/2026", 1},
    };
    // For each layout: fetch its rows, render a PDF and check its text, then export CSV and
    // rebuild every row from the table to compare field by field.
    for (const TCasoLayout& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto tabela = Buscar(c.tipo, c.leitura, 1);
        ASSERT_TRUE(tabela);
        // The event layout reads the three events the base suite recorded; the others read the
        // whole of January's readings.
        const int esperadas = c.tipo == TipoRelatorio::Eventos ? 3 : TServicoComLeituras::kLeiturasJaneiro;
        ASSERT_EQ(tabela->QuantidadeLinhas(), esperadas);

        TMotorRelatorio::TPedido pedido;
        pedido.tipo = c.tipo;
        pedido.leitura = c.leitura;
        pedido.inicio = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        pedido.fim = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59));
        pedido.local = kPtBr;
        TMotorRelatorio motor(LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + c.nome), *tabela,
                              pedido);
        const int paginas = motor.ExportarPdf(Arquivo("r.pdf"));
        EXPECT_GE(paginas, c.paginasMinimas);
        // The page count the engine reports must match the count found in the written file.
        EXPECT_EQ(PaginasPdf(Arquivo("r.pdf")), paginas);
        const QString texto = TextoPdf(Arquivo("r.pdf"), c.tipo != TipoRelatorio::Graficos);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.titulo))) << texto.left(600).toStdString();
        if (c.tipo == TipoRelatorio::Eventos) {
            EXPECT_TRUE(texto.contains("05/01/2026 - 07:00"));
            EXPECT_TRUE(texto.contains(QString::fromUtf8("Câmara <A&B>;1 acima do limite")));
            EXPECT_TRUE(texto.contains("20/01/2026 - 12:00"));
        } else {
            EXPECT_TRUE(texto.contains("1 - " + TServicoComLeituras::NomeSensor1()));
        }
        if (c.tipo == TipoRelatorio::Leituras) {
            EXPECT_TRUE(texto.contains("01/01/2026 - 00:00"));
            EXPECT_TRUE(texto.contains("31/01/2026 - 23:50"));
            // The period ends at 31/01 23:59:59, so no reading of February may appear.
            EXPECT_FALSE(texto.contains("01/02/2026 - 00:00"));
        }

        motor.ExportarCsv(Arquivo("r.csv"));
        const QStringList linhas = LinhasCsv(Arquivo("r.csv"));
        ASSERT_EQ(linhas.size(), esperadas);
        for (int i = 0; i < esperadas; ++i) {
            const QDateTime quando = tabela->Valor(i, "DTGRAVACAO").toDateTime();
            // CSV timestamps keep seconds, unlike the PDF's "dd/MM/yyyy - HH:mm".
            QStringList campos{quando.toString("dd/MM/yyyy - HH:mm:ss")};
            if (c.tipo == TipoRelatorio::Eventos) {
                // Event rows are date, event type text, sensor and description. Text fields pass
                // through CampoCsv, which quotes names holding ';' such as "Câmara <A&B>;1".
                campos << VariaveisRelatorio::TextoTipoEvento(tabela->Valor(i, "TPEVENTO").toInt())
                       << ExportacaoTexto::CampoCsv(tabela->Valor(i, "SENSOREVENTO").toString())
                       << ExportacaoTexto::CampoCsv(tabela->Valor(i, "DSEVENTO").toString());
            } else {
                campos << ExportacaoTexto::CampoCsv(tabela->Valor(i, "TERMOMETRO").toString())
                       << kPtBr.toString(tabela->Valor(i, "VALOR").toDouble(), 'f', 1);
                if (c.tipo == TipoRelatorio::Leituras) {
                    // Reading-table rows add humidity and four fixed limits. The expected
                    // constants are the limits that appear in the tool's CSV for sensor 1 (see the
                    // first row checked in FerramentaExportaATabelaDe31Dias).
                    campos << kPtBr.toString(tabela->Valor(i, "VALOR1").toDouble(), 'f', 1) << "2,0"
                           << "8,0"
                           << "30,0"
                           << "80,0";
                } else {
                    // Chart rows carry only the pair of limits for their own reading: temperature
                    // 2..8 or humidity 30..80.
                    campos << (c.leitura == TipoLeitura::Temperatura ? QStringList{"2,0", "8,0"}
                                                                     : QStringList{"30,0", "80,0"});
                }
            }
            // ASSERT stops at the first differing row, so one shift in formatting does not report
            // thousands of failures.
            ASSERT_EQ(linhas[i], campos.join(';')) << i;
        }
    }
}

TEST_F(ServicoReal, SensorSemLeiturasNaoTemLinhas) {
    const auto t = Buscar(TipoRelatorio::Leituras, TipoLeitura::Temperatura, 3);
    ASSERT_TRUE(t);
    // A sensor without readings gets a table with zero rows rather than an empty optional, which
    // is what the tool turns into "Nenhum Registro encontrado."
    EXPECT_EQ(t->QuantidadeLinhas(), 0);
}

TEST_F(ServicoReal, FerramentaExportaATabelaDe31Dias) {
    const QStringList base = Porta() + QStringList{"--tipo", "leituras",   "--sensor", "1",
                                                   "--de",   "01/01/2026", "--ate",    "31/01/2026"};
    const TSaida csv = Ferramenta(base + QStringList{"--csv", Arquivo("jan.csv")});
    ASSERT_EQ(csv.codigo, 0) << csv.err.toStdString();
    const QStringList linhas = LinhasCsv(Arquivo("jan.csv"));
    ASSERT_EQ(linhas.size(), TServicoComLeituras::kLeiturasJaneiro);
    // The sensor name contains ';', so the field is quoted; this pins the exact field order and
    // formatting.
    EXPECT_EQ(linhas.first(),
              QString::fromUtf8("01/01/2026 - 00:00:00;\"1 - Câmara <A&B>;1\";3,0;40,0;2,0;8,0;30,0;80,0"));
    EXPECT_TRUE(linhas.last().startsWith("31/01/2026 - 23:50:00;"));

    const TSaida pdf = Ferramenta(base + QStringList{"--pdf", Arquivo("jan.pdf")});
    ASSERT_EQ(pdf.codigo, 0) << pdf.err.toStdString();
    const QString texto = TextoPdf(Arquivo("jan.pdf"));
    EXPECT_TRUE(texto.contains(
        QString::fromUtf8("Relatório de temperatura e umidade no período: 01/01/2026 à 31/01/2026")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Sensor: 1 - Câmara <A&B>;1")));
    EXPECT_TRUE(texto.contains("01/01/2026 - 00:00"));
    EXPECT_TRUE(texto.contains("31/01/2026 - 23:50"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("temperatura cinética média")));

    // A single-day humidity chart written as text must begin with its title line.
    const TSaida txt =
        Ferramenta(Porta() + QStringList{"--tipo", "grafico-umidade", "--sensor", "1", "--de", "10/01/2026",
                                         "--ate", "10/01/2026", "--txt", Arquivo("g.txt")});
    ASSERT_EQ(txt.codigo, 0) << txt.err.toStdString();
    QFile f(Arquivo("g.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll())
                    .startsWith(QString::fromUtf8(
                        "Gráfico de umidade relativa no período: 10/01/2026 à 10/01/2026")));
}

// Exit codes seen here: 1 service unreachable, 2 bad arguments or period, 3 no records. Each
// message must appear on stderr.
TEST_F(ServicoReal, FerramentaSaidasDeErro) {
    struct Caso {
        const char* nome;
        QStringList args;
        int codigo;
        const char* mensagem;
    };
    const QStringList saida{"--csv", Arquivo("x.csv")};
    const Caso casos[] = {
        {"32 dias",
         Porta() +
             QStringList{"--tipo", "leituras", "--sensor", "1", "--de", "01/01/2026", "--ate", "01/02/2026"} +
             saida,
         2, "Período superior a 31 Dias."},
        {"fim antes do inicio",
         Porta() + QStringList{"--tipo", "eventos", "--de", "02/01/2026", "--ate", "01/01/2026"} + saida, 2,
         "Período Inicial é Maior que Período Final."},
        {"sem registros",
         Porta() +
             QStringList{"--tipo", "leituras", "--sensor", "3", "--de", "01/01/2026", "--ate", "31/01/2026"} +
             saida,
         3, "Nenhum Registro encontrado."},
        {"servico ausente",
         QStringList{"--porta", "1", "--tipo", "eventos", "--de", "01/01/2026", "--ate", "31/01/2026"} +
             saida,
         1, "serviço inacessível em 127.0.0.1:1"},
        {"duas saidas",
         Porta() +
             QStringList{"--tipo", "eventos", "--de", "01/01/2026", "--ate", "02/01/2026", "--pdf", "a.pdf"} +
             saida,
         2, "escolha uma saída"},
        {"tipo invalido",
         Porta() + QStringList{"--tipo", "mensal", "--de", "01/01/2026", "--ate", "02/01/2026"}, 2,
         "valor inválido para --tipo: mensal"},
    };
    for (const Caso& c : casos) {
        const TSaida s = Ferramenta(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.nome << ": " << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensagem))) << c.nome << ": " << s.err.toStdString();
    }
    // None of the failing runs may leave the requested CSV behind.
    EXPECT_FALSE(QFile::exists(Arquivo("x.csv")));
}

// A broken template in a separate program folder must stop the tool with code 4 and a message
// naming that file.
TEST_F(ServicoReal, FerramentaComModeloQuebradoNomeiaArquivoELinha) {
    QTemporaryDir programa;
    QFile f(programa.filePath("RelEvento.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<relatorio>\n<banda tipo=\"detalhe\">\n<campo texto=\"[EVENTO]\"/>\n</banda>\n</relatorio>\n");
    f.close();
    const TSaida s = Ferramenta(Porta() + QStringList{"--tipo", "eventos", "--de", "01/01/2026", "--ate",
                                                      "31/01/2026", "--pdf", Arquivo("e.pdf")},
                                programa.path() + '/');
    EXPECT_EQ(s.codigo, 4);
    EXPECT_TRUE(s.err.contains(
        QString::fromUtf8("Modelo de relatório inválido: %1, linha 3: nome desconhecido [EVENTO]")
            .arg(programa.filePath("RelEvento.xml"))))
        << s.err.toStdString();
}

// The service answers a period of more than 31 days with a JSON-RPC error that says why, and sends no
// rows: five months of readings never leave it.
TEST_F(ServicoReal, ServicoRecusaMaisDe31Dias) {
    try {
        // Five months exceed the 31-day limit; returning at all, with or without rows, is a
        // failure.
        Buscar(TipoRelatorio::Leituras, TipoLeitura::Temperatura, 1, {2026, 1, 1}, {2026, 5, 31});
        ADD_FAILURE() << "five months were served";
    } catch (const TErroRemoto& e) {
        EXPECT_EQ(e.Codigo(), ProtocoloRemoto::kErroArgumentos);
        EXPECT_TRUE(
            e.Mensagem().startsWith(QString::fromUtf8("Período superior a 31 dias: 01/01/2026 a 31/05/2026")))
            << e.Mensagem().toStdString();
    }
    // The connection goes on serving.
    EXPECT_TRUE(Buscar(TipoRelatorio::Eventos, TipoLeitura::Temperatura, 1));
}

// A file that cannot be written whole is not written at all: on a full disk the previous report stays
// as it was and nothing else is left behind; a device is written, never replaced; "-" is stdout.
TEST_F(ServicoReal, FerramentaGravaArquivoInteiroOuNada) {
    const QStringList base = Porta() + QStringList{"--tipo", "leituras",   "--sensor", "1",
                                                   "--de",   "01/01/2026", "--ate",    "31/01/2026"};
    QTemporaryDir raiz;
    const QString montagem = raiz.filePath("disco");
    ASSERT_TRUE(QDir().mkpath(montagem));
    // Too small to hold the January report; without root it cannot be mounted and the test is
    // skipped.
    TDiscoPequeno disco(montagem, 256);
    if (!disco.Montado()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    for (const char* saida : {"--pdf", "--csv", "--txt"}) {
        SCOPED_TRACE(saida);
        const QString arquivo = montagem + "/relatorio";
        {
            QFile anterior(arquivo);
            ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
            anterior.write("o relatório do mês passado\n");
        }
        const TSaida s = Ferramenta(base + QStringList{saida, arquivo});
        EXPECT_EQ(s.codigo, 4) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8("Não foi possível gravar ") + arquivo))
            << s.err.toStdString();
        EXPECT_EQ(Conteudo(arquivo), QByteArray("o relatório do mês passado\n"));
        // Hidden files are listed too, so a partial or temporary file left next to the target is
        // caught.
        EXPECT_EQ(QDir(montagem).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"relatorio"});
    }

    // Every write to /dev/full fails. The tool must report code 4 and the path must still be the
    // character device, not a regular file put in its place.
    const TSaida cheio = Ferramenta(base + QStringList{"--csv", "/dev/full"});
    EXPECT_EQ(cheio.codigo, 4) << cheio.err.toStdString();
    struct stat s {};
    ASSERT_EQ(::stat("/dev/full", &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode)) << "/dev/full was replaced";

    const TSaida padrao = Ferramenta(base + QStringList{"--csv", "-"});
    // "-" sends the CSV to stdout with the same byte order mark, CRLF rows and closing seal as a
    // file.
    ASSERT_EQ(padrao.codigo, 0) << padrao.err.toStdString();
    EXPECT_TRUE(
        padrao.out.startsWith("\xEF\xBB\xBF"
                              "Data e hora;Sensor;"));
    EXPECT_TRUE(padrao.out.contains("\r\n31/01/2026 - 23:50:00;"));
    EXPECT_TRUE(
        padrao.out.contains("\r\n#arvalis-relatorio;tipo=leituras;sensor=1;de=2026-01-01;ate=2026-01-31;"));
}

// A report checked against the service: unchanged while its rows are, changed when they are not (an
// event added to its period, or a fingerprint edited in the file); a file without a seal is refused.
TEST_F(ServicoReal, VerificarComparaComOServico) {
    const QStringList janeiro = Porta() + QStringList{"--tipo", "leituras",   "--sensor", "1",
                                                      "--de",   "01/01/2026", "--ate",    "31/01/2026"};
    for (const char* saida : {"--pdf", "--csv"}) {
        // saida + 2 skips the leading "--", so the files are named jan.pdf and jan.csv.
        const QString arquivo = Arquivo(QStringLiteral("jan.%1").arg(QLatin1String(saida + 2)));
        ASSERT_EQ(Ferramenta(janeiro + QStringList{saida, arquivo}).codigo, 0) << saida;
        // Verifying a freshly written report against the unchanged service gives code 0 and names
        // the report's type, sensor and period.
        const TSaida v = Ferramenta(Porta() + QStringList{"--verificar", arquivo});
        EXPECT_EQ(v.codigo, 0) << saida << v.err.toStdString();
        EXPECT_TRUE(v.out.contains("resultado: dados inalterados")) << v.out.toStdString();
        EXPECT_TRUE(v.out.contains(
            QString::fromUtf8("relatório: leituras, sensor 1, 01/01/2026 a 31/01/2026").toUtf8()));
    }
    // The fingerprint in the file no longer matches the rows.
    QByteArray csv = Conteudo(Arquivo("jan.csv"));
    // Adding 7, the length of "sha256=", gives the fingerprint's first character. Swapping '0' and
    // '1' always changes it, whatever it held.
    const qsizetype sha = csv.indexOf("sha256=") + 7;
    csv[sha] = csv[sha] == '0' ? '1' : '0';
    {
        QFile f(Arquivo("alterado.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
    }
    const TSaida alterado = Ferramenta(Porta() + QStringList{"--verificar", Arquivo("alterado.csv")});
    // Code 5 means the rows behind the file no longer match it.
    EXPECT_EQ(alterado.codigo, 5) << alterado.err.toStdString();
    EXPECT_TRUE(alterado.out.contains("DADOS ALTERADOS")) << alterado.out.toStdString();

    // Today's events, then one more event: the report of before no longer matches.
    TConexaoRemotaCliente conexao({QStringLiteral("127.0.0.1"), servico->Porta(), QString()});
    conexao.Conectar();
    TServerMethodsClient proxy(conexao);
    ASSERT_EQ(proxy.SetGravarLogEventoPopUp("1", QStringLiteral("Alerta antes do relatório")), 200);
    // The report covers today so that the event written just before it, and the one written after,
    // fall inside its period.
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    ASSERT_EQ(Ferramenta(Porta() + QStringList{"--tipo", "eventos", "--de", hoje, "--ate", hoje, "--pdf",
                                               Arquivo("hoje.pdf")})
                  .codigo,
              0);
    EXPECT_EQ(Ferramenta(Porta() + QStringList{"--verificar", Arquivo("hoje.pdf")}).codigo, 0);
    ASSERT_EQ(proxy.SetGravarLogEventoPopUp("1", QStringLiteral("Alerta depois do relatório")), 200);
    const TSaida depois = Ferramenta(Porta() + QStringList{"--verificar", Arquivo("hoje.pdf")});
    // The second event, added after the PDF was issued, makes the same file fail verification.
    EXPECT_EQ(depois.codigo, 5) << depois.out.toStdString() << depois.err.toStdString();

    const TSaida semSelo =
        Ferramenta(Porta() + QStringList{"--verificar", QStringLiteral(ARVALIS_MODELOS) + "RelEvento.xml"});
    EXPECT_EQ(semSelo.codigo, 4);
    EXPECT_TRUE(semSelo.err.contains(QString::fromUtf8("não traz o selo de verificação")))
        << semSelo.err.toStdString();
}

}  // namespace

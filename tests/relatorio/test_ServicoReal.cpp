// The four layouts and arvalis-relatorio against a real ArvalisServico with real readings.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "ExportacaoTexto.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "ServicoComLeituras.h"

namespace {

const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);

class ServicoReal : public TSuiteComLeituras {
  protected:
    void SetUp() override {
        TSuiteComLeituras::SetUp();
        pasta.setAutoRemove(qEnvironmentVariableIsEmpty("ARVALIS_MANTER"));  // to look at the files
    }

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

    struct TSaida {
        int codigo = -1;
        QString err;
    };
    TSaida Ferramenta(QStringList args, const QString& pastaPrograma = {}) {
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert("LC_ALL", "pt_BR.UTF-8");
        amb.insert("ARVALIS_PASTA", pastaPrograma.isEmpty() ? pasta.path() + '/' : pastaPrograma);
        amb.remove("ARVALIS_CHAVEACESSO");
        p.setProcessEnvironment(amb);
        p.start(ARVALIS_RELATORIO_EXE, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    QStringList Porta() const { return {"--porta", QString::number(servico->Porta())}; }
    QString Arquivo(const QString& nome) const { return pasta.filePath(nome); }

    QTemporaryDir pasta;
};

// The CSV lines of a file after its byte order mark, without the header.
QStringList LinhasCsv(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList l = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    l.removeFirst();
    return l;
}

struct TCasoLayout {
    const char* nome;
    TipoRelatorio tipo;
    TipoLeitura leitura;
    const char* titulo;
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
    for (const TCasoLayout& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto tabela = Buscar(c.tipo, c.leitura, 1);
        ASSERT_TRUE(tabela);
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
        if (c.tipo == TipoRelatorio::Graficos) {
            EXPECT_EQ(paginas, 1);
        } else {
            EXPECT_GE(paginas, c.paginasMinimas);
        }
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
            EXPECT_FALSE(texto.contains("01/02/2026 - 00:00"));
        }

        motor.ExportarCsv(Arquivo("r.csv"));
        const QStringList linhas = LinhasCsv(Arquivo("r.csv"));
        ASSERT_EQ(linhas.size(), esperadas);
        for (int i = 0; i < esperadas; ++i) {
            const QDateTime quando = tabela->Valor(i, "DTGRAVACAO").toDateTime();
            QStringList campos{quando.toString("dd/MM/yyyy - HH:mm")};
            if (c.tipo == TipoRelatorio::Eventos) {
                campos << ExportacaoTexto::CampoCsv(tabela->Valor(i, "DSEVENTO").toString());
            } else {
                campos << ExportacaoTexto::CampoCsv(tabela->Valor(i, "TERMOMETRO").toString())
                       << kPtBr.toString(tabela->Valor(i, "VALOR").toDouble(), 'f', 1);
                if (c.tipo == TipoRelatorio::Leituras) {
                    campos << kPtBr.toString(tabela->Valor(i, "VALOR1").toDouble(), 'f', 1) << "2,0"
                           << "8,0"
                           << "30,0"
                           << "80,0";
                } else {
                    campos << (c.leitura == TipoLeitura::Temperatura ? QStringList{"2,0", "8,0"}
                                                                     : QStringList{"30,0", "80,0"});
                }
            }
            ASSERT_EQ(linhas[i], campos.join(';')) << i;
        }
    }
}

TEST_F(ServicoReal, SensorSemLeiturasNaoTemLinhas) {
    const auto t = Buscar(TipoRelatorio::Leituras, TipoLeitura::Temperatura, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->QuantidadeLinhas(), 0);
}

TEST_F(ServicoReal, FerramentaExportaATabelaDe31Dias) {
    const QStringList base = Porta() + QStringList{"--tipo", "leituras",   "--sensor", "1",
                                                   "--de",   "01/01/2026", "--ate",    "31/01/2026"};
    const TSaida csv = Ferramenta(base + QStringList{"--csv", Arquivo("jan.csv")});
    ASSERT_EQ(csv.codigo, 0) << csv.err.toStdString();
    const QStringList linhas = LinhasCsv(Arquivo("jan.csv"));
    ASSERT_EQ(linhas.size(), TServicoComLeituras::kLeiturasJaneiro);
    EXPECT_EQ(linhas.first(),
              QString::fromUtf8("01/01/2026 - 00:00;\"1 - Câmara <A&B>;1\";3,0;40,0;2,0;8,0;30,0;80,0"));
    EXPECT_TRUE(linhas.last().startsWith("31/01/2026 - 23:50;"));

    const TSaida pdf = Ferramenta(base + QStringList{"--pdf", Arquivo("jan.pdf")});
    ASSERT_EQ(pdf.codigo, 0) << pdf.err.toStdString();
    const QString texto = TextoPdf(Arquivo("jan.pdf"));
    EXPECT_TRUE(texto.contains(
        QString::fromUtf8("Relatório de temperatura e umidade no período: 01/01/2026 à 31/01/2026")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Sensor: 1 - Câmara <A&B>;1")));
    EXPECT_TRUE(texto.contains("01/01/2026 - 00:00"));
    EXPECT_TRUE(texto.contains("31/01/2026 - 23:50"));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("temperatura cinética média")));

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
    EXPECT_FALSE(QFile::exists(Arquivo("x.csv")));
}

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

}  // namespace

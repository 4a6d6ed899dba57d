// The whole system in one run, everything real on loopback: the device simulator with a sensor that drifts
// out of its range, ArvalisServico with its databases, aiosmtpd, a stand-in SMS provider, the client's main
// window offscreen and arvalis-relatorio. Then the service is stopped with SIGTERM and started again.
#include <set>
#include <utility>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "CertificadosTeste.h"
#include "ClienteHttpTeste.h"
#include "ConexaoBanco.h"
#include "EsquemaBanco.h"
#include "FRMPrincipal.h"
#include "PainelComServico.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ProvedoresSms.h"
#include "ServidorHttpFalso.h"
#include "ServidorSmtpTeste.h"
#include "Simulador.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"

// Texts in failure messages as text, not as arrays of UTF-16 units.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}

namespace {

const QByteArray kChave = "chave do sistema completo";

QString Texto(QTableView* g, int r, int c) {
    return TextoGrade(g, r, c);
}

// The "Subject" header of a message, unfolded, with its encoded words ("=?charset?Q?...?=") decoded.
QString Assunto(const QByteArray& mensagem) {
    const qsizetype inicio = mensagem.indexOf("\r\nSubject:");
    if (inicio < 0) {
        return {};
    }
    qsizetype fim = inicio + 2;
    do {
        fim = mensagem.indexOf("\r\n", fim + 1);
    } while (fim > 0 && fim + 2 < mensagem.size() && (mensagem[fim + 2] == ' ' || mensagem[fim + 2] == '\t'));
    QByteArray valor = mensagem.mid(inicio + 10, fim - inicio - 10).replace("\r\n", "").trimmed();
    static const QRegularExpression palavra(QStringLiteral(R"(=\?([^?]+)\?[Qq]\?([^?]*)\?=\s*)"));
    QString texto = QString::fromLatin1(valor);
    QString saida;
    qsizetype pos = 0;
    for (auto it = palavra.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        saida += texto.mid(pos, m.capturedStart() - pos);
        QByteArray bytes = m.captured(2).toLatin1().replace('_', ' ');
        bytes = QByteArray::fromPercentEncoding(bytes, '=');
        saida += m.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
                     ? QString::fromUtf8(bytes)
                     : QString::fromLatin1(bytes);
        pos = m.capturedEnd();
    }
    return saida + texto.mid(pos);
}

// The reading rows of the readings database: (moment, sensor) pairs, each with how often it occurs.
std::multiset<std::pair<QDateTime, QString>> Leituras(const TPastaTeste& pasta) {
    TConexaoBanco banco("sistema-leituras", {pasta.Arquivo("Termometro.gdb"), "SYSDBA", ""});
    std::multiset<std::pair<QDateTime, QString>> linhas;
    for (const QSqlRecord& r : banco.Consultar("SELECT DTGRAVACAO, TERMOMETRO FROM TEMPERATURA_UMIDADE")) {
        linhas.insert({r.value(0).toDateTime(), r.value(1).toString().trimmed()});
    }
    return linhas;
}

// The lines of the monthly temperature files (one line per recording moment).
QStringList LinhasArquivoTemperatura(const TPastaTeste& pasta) {
    QStringList linhas;
    const QDir dir(pasta.Arquivo("Temperatura"));
    for (const QString& nome : dir.entryList({"Temperatura-*.txt"}, QDir::Files, QDir::Name)) {
        linhas += pasta.LerLinhas("Temperatura/" + nome);
    }
    linhas.removeAll(QString());
    return linhas;
}

TEST(SistemaCompleto, DoSensorAoRelatorioEReinicioSemPerderLeituras) {
    Aplicacao();
    UntControleVersao::DefinirVersaoArquivo(QStringLiteral("4.35.0.23"));
    QLocale::setDefault(QLocale::c());

    // Sensor 1 stays in range; sensor 2 drifts one degree a second from 24 °C up to 33 °C (its range is
    // 18..30). The simulator's clock is held, so the test moves the drift step by step.
    TProcessoSimulador simulador;
    ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
        {"numero":1,"temperatura":23.5,"umidade":61},
        {"numero":2,"temperatura":{"tipo":"rampa","inicio":24,"por_segundo":1,"maximo":33},"umidade":50}]})"))
        << simulador.Erro().toStdString();
    ASSERT_TRUE(simulador.Executar("TEMPO 0"));

    TCertificadosTeste certificados;
    TServidorSmtpTeste smtp(certificados, {});
    ASSERT_TRUE(smtp.Iniciar()) << smtp.Stderr().toStdString();
    TServidorHttpFalso provedorSms;
    ASSERT_TRUE(provedorSms.Iniciar());
    const auto respostaTww = [](const QByteArray& elemento, const QByteArray& valor) {
        return TRespostaFalsa{200, "OK",
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<" + elemento + " xmlns=\"" +
                                  QByteArray(ProvedoresSms::kNamespaceTww) + "\">" + valor + "</" + elemento +
                                  ">"};
    };
    provedorSms.Responder("/EnviaSMS", respostaTww("string", "OK"));
    provedorSms.Responder("/VerCredito", respostaTww("int", "42"));

    TPastaTeste pasta;
    const quint16 portaWeb = PortaLivre();
    ASSERT_TRUE(portaWeb);
    QByteArray ini = QStringLiteral(
                         "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nJANELAPOPUP=SIM\r\n"
                         "LOGTEMPTXT=SIM\r\nSERVIDORWWW=SIM\r\nPORTASERVWWW=%1\r\n"
                         "NOTIFICAREMAIL=SIM\r\nSMTPSERVER=127.0.0.1\r\nSMTPPORTA=%2\r\n"
                         "EMAILDEPAD=arvalis@teste.local\r\n"
                         "NOTIFICARSMS=SIM\r\nSMSCODPROVEDOR=2\r\nSMSURL=%3\r\n"
                         "SMSUSUARIO=conta\r\nSMSSENHA=senha\r\n")
                         .arg(portaWeb)
                         .arg(smtp.Porta())
                         .arg(provedorSms.Base())
                         .toLatin1();
    ini += PreparoServico::SecoesSimulador(simulador, 2, QStringLiteral("Camara "));
    ini += "[Operador]\r\nPARA=operador@teste.local\r\n";
    ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
    {
        // One SMS recipient, in the table as the service's first load upgrades it (the e-mail account comes
        // with the old settings file, whose import replaces the e-mail list).
        TConexaoBanco config("sistema-config", {pasta.Arquivo("config.gdb"), "SYSDBA", ""});
        TConfigIni log;
        log.SetarCaminhoArquivo(pasta.Caminho());
        TEsquemaBanco(config, log).AtualizarBancoConfiguracao();
        config.Executar(
            "INSERT INTO LISTASMS (CONTA, TELEFONE1, NRDDD) VALUES ('Operador', '987654321', 11)");
    }
    // The balance query goes to the stand-in too, never to the provider's real address.
    TPainelComServico ligacao(pasta, kChave, "SMSURLTWW=" + provedorSms.Base().toLatin1() + "\r\n");
    ASSERT_TRUE(ligacao.Ok());
    const quint16 portaRemota = ligacao.Porta();
    qputenv("ARVALIS_PAINEL_GRADE_MS", "300");
    const auto restaurar = qScopeGuard([] { qunsetenv("ARVALIS_PAINEL_GRADE_MS"); });

    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->IniciarEEsperar(120000)) << servico->Stderr().toStdString();

    const auto principal = JanelaIniciada();
    ASSERT_TRUE(principal);
    TFRMPrincipal& janela = *principal;
    auto* grade = janela.findChild<QTableView*>("asgTemperatura");
    auto* status = janela.findChild<QLabel*>("StatusBar1");
    ASSERT_TRUE(grade && status);

    // The grid follows the drift while the value is in range; no alert is counted yet.
    const QString grau = QString::fromUtf8("°C");
    for (const auto& [segundo, valor] : {std::pair{0, "24.0"}, std::pair{3, "27.0"}, std::pair{5, "29.0"}}) {
        ASSERT_TRUE(simulador.Executar(QStringLiteral("TEMPO %1").arg(segundo)));
        ASSERT_TRUE(EsperarAte([&] { return Texto(grade, 1, 1) == valor + grau; }, 90000))
            << segundo << " s: " << Texto(grade, 1, 1).toStdString();
        EXPECT_EQ(Texto(grade, 0, 1), "23.5" + grau);
        EXPECT_EQ(janela.EstadoAlerta().confirmacoes, 0);
    }

    // Out of range: the alert window opens at the third refresh that sees the excursion.
    QList<int> confirmacoesAntes;
    bool abriu = false;
    QObject::connect(&janela, &TFRMPrincipal::GradePreenchida, [&] {
        if (!abriu && janela.JanelaAlerta()) {
            abriu = true;
        } else if (!abriu && Texto(grade, 1, 1) == "33.0" + grau) {
            confirmacoesAntes << janela.EstadoAlerta().confirmacoes;
        }
    });
    ASSERT_TRUE(simulador.Executar("TEMPO 20"));  // past the ramp's top: 33 °C from now on
    ASSERT_TRUE(EsperarAte([&] { return abriu; }, 120000)) << Texto(grade, 1, 1).toStdString();
    ASSERT_GE(confirmacoesAntes.size(), 2);
    EXPECT_EQ(confirmacoesAntes.first(), 1);
    EXPECT_EQ(confirmacoesAntes.last(), 2);
    auto* linhaAlerta = janela.JanelaAlerta()->findChild<QLabel*>("StaticText0");
    ASSERT_TRUE(linhaAlerta);
    EXPECT_TRUE(linhaAlerta->text().endsWith(
        QString::fromUtf8(" Sensor Camara 2 atingiu 33.0°C de temperatura (máxima 30.0°C).")))
        << linhaAlerta->text().toStdString();

    // The alert e-mail reaches the SMTP server, its subject the alert sentence.
    ASSERT_TRUE(EsperarAte([&] { return !smtp.Mensagens().empty(); }, 120000))
        << servico->Stderr().toStdString();
    const TEventoSmtp email = smtp.Mensagens().front();
    EXPECT_EQ(email.de, "arvalis@teste.local");
    EXPECT_EQ(email.para, QStringList{"operador@teste.local"});
    EXPECT_EQ(Assunto(email.dados), QString::fromUtf8("Sensor Camara 2 atingiu +33.0ºC de temperatura."));

    // The alert SMS reaches the provider.
    const auto pedidoSms = [&]() -> std::optional<TPedidoHttp> {
        for (const TPedidoHttp& p : provedorSms.Pedidos()) {
            if (p.caminho == "/EnviaSMS") {
                return p;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(EsperarAte([&] { return pedidoSms().has_value(); }, 120000));
    const QByteArray corpoSms = pedidoSms()->corpo;
    EXPECT_TRUE(corpoSms.contains("Celular=11987654321")) << corpoSms.toStdString();
    EXPECT_TRUE(corpoSms.contains("Alerta%21+Ha+sensor%28es%29") ||
                corpoSms.contains("Alerta!+Ha+sensor(es)"))
        << corpoSms.toStdString();

    // The status page, fetched over HTTP, shows the value.
    QByteArray pagina;
    ASSERT_TRUE(EsperarAte(
        [&] {
            const auto r = PedirUmaVez(portaWeb, "/index.html");
            pagina = r ? r->corpo : QByteArray();
            return r && r->status == 200 && pagina.contains("33.0 &deg;C");
        },
        120000))
        << pagina.left(2000).toStdString();
    EXPECT_TRUE(pagina.contains("Camara 2"));
    EXPECT_TRUE(pagina.contains("23.5 &deg;C"));

    // The events: e-mail (kind 1), SMS (6) and the client's pop-up (7), all for sensor 2.
    {
        TConexaoBanco leituras("sistema-eventos", {pasta.Arquivo("Termometro.gdb"), "SYSDBA", ""});
        const auto eventos = [&] {
            QMap<int, QStringList> porTipo;
            for (const QSqlRecord& r :
                 leituras.Consultar("SELECT TPEVENTO, DSEVENTO FROM EVENTO WHERE TERMOMETRO = '2'")) {
                porTipo[r.value(0).toInt()] << r.value(1).toString();
            }
            return porTipo;
        };
        ASSERT_TRUE(EsperarAte(
            [&] {
                const auto e = eventos();
                return e.contains(1) && e.contains(6) && e.contains(7);
            },
            60000));
        const auto e = eventos();
        EXPECT_EQ(e[1].first(),
                  QString::fromUtf8("Enviado e-mail: Sensor Camara 2 atingiu +33.0ºC de temperatura."));
        EXPECT_EQ(e[6].first(), "Enviado SMS: Sensor Camara 2 atingiu +33.0 graus Celsius de temperatura. ");
        EXPECT_EQ(e[7].first(), "Pop-Up ativado: Sensor Camara 2 quando atingiu +33.0 C de temperatura.");
    }

    // A report of the day exported to CSV holds the excursion: readings in range and out of range.
    {
        QTemporaryDir saida;
        QProcess relatorio;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("LC_ALL", "pt_BR.UTF-8");
        ambiente.insert("ARVALIS_PASTA", pasta.Caminho());
        ambiente.insert("ARVALIS_CHAVEACESSO", QString::fromLatin1(kChave));
        relatorio.setProcessEnvironment(ambiente);
        const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
        relatorio.start(ARVALIS_RELATORIO_EXE,
                        {"--porta", QString::number(portaRemota), "--tipo", "leituras", "--sensor", "2",
                         "--de", hoje, "--ate", hoje, "--csv", saida.filePath("dia.csv")});
        ASSERT_TRUE(relatorio.waitForFinished(120000));
        ASSERT_EQ(relatorio.exitCode(), 0) << relatorio.readAllStandardError().toStdString();
        QFile csv(saida.filePath("dia.csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        EXPECT_TRUE(texto.contains(";2 - Camara 2;24,0;")) << texto.left(2000).toStdString();
        EXPECT_TRUE(texto.contains(";2 - Camara 2;33,0;")) << texto.left(2000).toStdString();
    }
    EXPECT_TRUE(ligacao.Mensagens().isEmpty()) << ligacao.Mensagens().join('|').toStdString();

    // SIGTERM: the client notices, and comes back on its own once the service is running again.
    EXPECT_EQ(servico->Terminar(), 0) << servico->Stderr().toStdString();
    servico.reset();
    const auto antes = Leituras(pasta);
    ASSERT_FALSE(antes.empty());
    ASSERT_TRUE(EsperarAte([&] { return status->text().startsWith("Desconectado"); }, 60000))
        << status->text().toStdString();
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->Iniciar());
    ASSERT_TRUE(
        EsperarAte([&] { return janela.Conectado() && status->text().startsWith("Conectado"); }, 120000))
        << status->text().toStdString();
    ASSERT_TRUE(EsperarAte([&] { return Texto(grade, 1, 1) == "33.0" + grau; }, 60000));
    // A few recording cycles of the new run.
    const QDateTime ultimaAntes = antes.empty() ? QDateTime() : antes.rbegin()->first;
    ASSERT_TRUE(EsperarAte(
        [&] {
            int novas = 0;
            for (const auto& [momento, sensor] : Leituras(pasta)) {
                novas += momento > ultimaAntes ? 1 : 0;
            }
            return novas >= 6;
        },
        120000));
    EXPECT_EQ(servico->Terminar(), 0) << servico->Stderr().toStdString();
    servico.reset();

    // Nothing lost, nothing twice: every row of the first run is still there, every recording moment has
    // exactly one row per sensor, and the monthly file has one line per moment.
    const auto depois = Leituras(pasta);
    for (const auto& linha : antes) {
        EXPECT_EQ(depois.count(linha), 1u)
            << linha.first.toString(Qt::ISODate).toStdString() << " " << linha.second.toStdString();
    }
    std::map<QDateTime, QStringList> porMomento;
    for (const auto& [momento, sensor] : depois) {
        porMomento[momento] << sensor;
    }
    for (const auto& [momento, sensores] : porMomento) {
        EXPECT_EQ(sensores, QStringList({"1", "2"})) << momento.toString(Qt::ISODate).toStdString();
    }
    const QStringList arquivo = LinhasArquivoTemperatura(pasta);
    EXPECT_EQ(static_cast<size_t>(arquivo.size()), porMomento.size()) << arquivo.join('\n').toStdString();
    EXPECT_EQ(static_cast<size_t>(QSet<QString>(arquivo.begin(), arquivo.end()).size()),
              static_cast<size_t>(arquivo.size()));
}

}  // namespace

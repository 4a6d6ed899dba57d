// An excursion end to end against the real service, the device simulator and aiosmtpd: the alarm goes
// to level 1, nobody answers, it escalates to level 2 after ESCALONAMENTOMIN, an operator acknowledges
// it with a comment from the client's alert window (offscreen), whoever it reached is told, the resends
// stop and level 3 never comes; the audit trail holds the limit change made before (arvalis-remoto, as
// "Maria Operadora") and the acknowledgement with the user and host the client declared, and the reading
// report shows the limit change; a reading changed behind the service's back (isql-fb) makes
// arvalis-relatorio --auditoria name the broken link.

#include <memory>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "CertificadosTeste.h"
#include "ControladorAlerta.h"
#include "FRMMensAlerta.h"
#include "FRMPrincipal.h"
#include "FRMReconhecerAlarme.h"
#include "IdentidadeCliente.h"
#include "PainelComServico.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorSmtpTeste.h"
#include "Simulador.h"

namespace {

const QByteArray kChave = "chave do reconhecimento";

struct TSaida {
    int codigo = -1;
    QString texto;     // standard output, then standard error
    QByteArray saida;  // standard output alone (the JSON of --json)
};

// The message as text: quoted-printable soft line breaks removed, so phrases are whole.
QByteArray Texto(const TEventoSmtp& m) {
    QByteArray d = m.dados;
    d.replace("=\r\n", "");
    return d;
}

class ReconhecimentoEscalonamento : public testing::Test {
  protected:
    void SetUp() override {
        Aplicacao();
        ASSERT_FALSE(qEnvironmentVariable("FIREBIRD").isEmpty())
            << "rode com scripts/ambiente-firebird.sh: o isql-fb abre o banco junto com o serviço";
        ASSERT_TRUE(
            simulador.Iniciar(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":23.5,"umidade":61}]})"))
            << simulador.Erro().toStdString();
        smtp = std::make_unique<TServidorSmtpTeste>(certificados, TServidorSmtpTeste::TOpcoes{});
        ASSERT_TRUE(smtp->Iniciar());
        const QByteArray ini =
            QStringLiteral(
                "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nNOTIFICAREMAIL=SIM\r\nTEMPOREEMAIL=1\r\n"
                "SMTPSERVER=127.0.0.1\r\nSMTPPORTA=%1\r\nEMAILDEPAD=alarme@exemplo.com\r\nJANELAPOPUP=SIM\r\n"
                "ESCALONAMENTOMIN=1\r\nALERTASEMLEITURAMIN=0\r\nALERTARUMIDADE=NÃO\r\n"
                "[SENSOR1]\r\nNOMESENSOR=Camara 1\r\nTEMPERATURAMINIMA=18\r\nTEMPERATURAMAXIMA=30\r\n"
                "UMIDADEMINIMA=1\r\nUMIDADEMAXIMA=99\r\nIP=%2\r\nPORTA=8204\r\nSTATUS=S\r\n"
                "[Ana]\r\nEMAIL=ana@exemplo.com\r\n[Bia]\r\nEMAIL=bia@exemplo.com\r\n[Caio]\r\nEMAIL=caio@"
                "exemplo.com\r\n")
                .arg(smtp->Porta())
                .arg(simulador.EnderecoSensor(1))
                .toLatin1();
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
        ligacao = std::make_unique<TPainelComServico>(pasta, kChave);  // the client's settings too
        ASSERT_TRUE(ligacao->Ok());
        porta = ligacao->Porta();
        servico = std::make_unique<TProcessoServico>(pasta);
        ASSERT_TRUE(servico->IniciarEEsperar()) << servico->Stderr().toStdString();
    }

    // arvalis-remoto against the service, as the operator "Maria Operadora" ("--json" for tables).
    TSaida Remoto(const QStringList& argumentos, bool json = false) {
        QProcess p;
        QStringList opcoes{"--porta",   QString::number(porta), "--chave", QString::fromLatin1(kChave),
                           "--usuario", "Maria Operadora"};
        if (json) {
            opcoes << "--json";
        }
        p.start(QStringLiteral(ARVALIS_REMOTO_EXE), opcoes + argumentos);
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
        }
        const QByteArray saida = p.readAllStandardOutput();
        return {p.exitCode(), QString::fromUtf8(saida + p.readAllStandardError()), saida};
    }
    int Mensagens(const QString& para, const QByteArray& trecho) const {
        int n = 0;
        for (const TEventoSmtp& m : smtp->Mensagens()) {
            n += m.para.contains(para) && Texto(m).contains(trecho) ? 1 : 0;
        }
        return n;
    }
    // The rows of a table method called with "--json".
    // arvalis-relatorio against the service.
    TSaida Relatorio(const QStringList& argumentos) {
        QProcess p;
        p.start(QStringLiteral(ARVALIS_RELATORIO_EXE),
                QStringList{"--host", "127.0.0.1", "--porta", QString::number(porta), "--chave",
                            QString::fromLatin1(kChave)} +
                    argumentos);
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
        }
        const QByteArray saida = p.readAllStandardOutput();
        return {p.exitCode(), QString::fromUtf8(saida + p.readAllStandardError()), saida};
    }
    // A warning on standard error (a loaded machine's Qt messages) never spoils the JSON.
    QJsonArray Linhas(const QStringList& argumentos) {
        const TSaida s = Remoto(argumentos, true);
        const QJsonArray linhas =
            QJsonDocument::fromJson(s.saida).object().value("resultado").toObject().value("linhas").toArray();
        EXPECT_FALSE(linhas.isEmpty())
            << argumentos.join(' ').toStdString() << ": " << s.codigo << " " << s.texto.toStdString();
        return linhas;
    }

    TPastaTeste pasta;
    TProcessoSimulador simulador;
    TCertificadosTeste certificados;
    std::unique_ptr<TServidorSmtpTeste> smtp;
    std::unique_ptr<TPainelComServico> ligacao;
    std::unique_ptr<TProcessoServico> servico;
    quint16 porta = 0;
};

TEST_F(ReconhecimentoEscalonamento, NivelUmEscalonaReconheceEParaEATrilhaGuardaTudo) {
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    // Levels: Bia 2 and Caio 3 (Ana stays 1, as every imported recipient); the maximum down to 28 °C.
    ASSERT_EQ(Remoto({"SetGravarConfiguracao2", "Bia", "2", "bia@exemplo.com"}).texto.trimmed(), "200");
    ASSERT_EQ(Remoto({"SetGravarConfiguracao2", "Caio", "3", "caio@exemplo.com"}).texto.trimmed(), "200");
    ASSERT_EQ(Remoto({"SetGravarDadosSensor", "E", "", "", "", "", "", "", "", "", "", ""}).texto.trimmed(),
              "200");
    ASSERT_EQ(Remoto({"SetGravarDadosSensor", "I", "1", "Camara 1", "18", "28", "1", "99",
                      simulador.EnderecoSensor(1), "8204", "", "S"})
                  .texto.trimmed(),
              "200");
    ASSERT_EQ(Remoto({"SetGravarDadosSensor", "R", "", "", "", "", "", "", "", "", "", ""}).texto.trimmed(),
              "200");

    ASSERT_TRUE(simulador.Executar("SENSOR 1 VALOR 29.0 61"));  // above the new maximum only
    ASSERT_TRUE(
        EsperarAte([&] { return Mensagens("ana@exemplo.com", "Sensor Camara 1 atingiu") > 0; }, 120000))
        << smtp->Stderr().toStdString();
    EXPECT_EQ(Mensagens("bia@exemplo.com", "Camara 1"), 0);  // level 2 waits for the minute

    ASSERT_TRUE(
        EsperarAte([&] { return Mensagens("bia@exemplo.com", "alarme sem reconhecimento") > 0; }, 150000));
    EXPECT_EQ(Mensagens("caio@exemplo.com", "Camara 1"), 0);
    const QJsonArray abertos = Linhas({"GetAlarmesAbertos"});
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].toArray()[0].toString(), "T1");

    // The operator's client: its alert window opens for the excursion; "Reconhecer…", a comment, and
    // the service has it under the identity the client declared when it connected.
    const QString usuario = IdentidadeCliente::Usuario();
    const QString host = IdentidadeCliente::Host();
    auto principal = JanelaIniciada();
    ASSERT_TRUE(principal);
    ASSERT_TRUE(EsperarAte([&] { return principal->JanelaAlerta() != nullptr; }, 120000));
    QPointer<TFRMMensAlerta> alerta = principal->JanelaAlerta();
    ASSERT_TRUE(alerta->BotaoReconhecer()->isEnabled());
    QTest::mouseClick(alerta->BotaoReconhecer(), Qt::LeftButton);
    QPointer<TFRMReconhecerAlarme> dialogo = principal->Alerta().DialogoReconhecimento();
    ASSERT_TRUE(dialogo);
    auto* alarme = dialogo->findChild<QComboBox*>("cbxAlarme");
    ASSERT_EQ(alarme->count(), 1);  // one alarm line: no "all"
    EXPECT_EQ(alarme->currentData().toString(), "T1");
    dialogo->findChild<QPlainTextEdit*>("memComentario")
        ->setPlainText("Porta da camara fechada, ventilador ok");
    QTest::mouseClick(dialogo->findChild<QPushButton*>("abnReconhecer"), Qt::LeftButton);
    ASSERT_TRUE(EsperarAte([&] { return dialogo.isNull() || !dialogo->isVisible(); }, 60000))
        << dialogo->Aviso().toStdString();
    ASSERT_TRUE(alerta);
    EXPECT_TRUE(EsperarAte(
        [&] {
            return alerta &&
                   alerta->findChild<QLabel*>("StaticText0")->text().contains("Reconhecido por " + usuario);
        },
        60000));
    const QByteArray aviso =
        "Alarme de Camara 1 reconhecido por " + usuario.toLatin1() + ": Porta da camara fechada";
    ASSERT_TRUE(EsperarAte(
        [&] { return Mensagens("ana@exemplo.com", aviso) == 1 && Mensagens("bia@exemplo.com", aviso) == 1; },
        60000));
    EXPECT_EQ(Mensagens("caio@exemplo.com", aviso), 0);  // level 3 was never reached
    const int alertasAna = Mensagens("ana@exemplo.com", "Sensor Camara 1 atingiu");

    // Acknowledging again is refused, and the dialog says so.
    QTest::mouseClick(alerta->BotaoReconhecer(), Qt::LeftButton);
    dialogo = principal->Alerta().DialogoReconhecimento();
    ASSERT_TRUE(dialogo);
    dialogo->findChild<QPlainTextEdit*>("memComentario")->setPlainText("de novo");
    QTest::mouseClick(dialogo->findChild<QPushButton*>("abnReconhecer"), Qt::LeftButton);
    EXPECT_TRUE(EsperarAte([&] { return dialogo && !dialogo->Aguardando(); }, 60000));
    EXPECT_TRUE(dialogo && dialogo->Aviso().contains(QString::fromUtf8("já foi reconhecido")));
    principal.reset();

    // A resend was due every minute and level 3 after two: neither comes once acknowledged.
    QThread::sleep(75);
    EXPECT_EQ(Mensagens("ana@exemplo.com", "Sensor Camara 1 atingiu"), alertasAna);
    EXPECT_EQ(Mensagens("caio@exemplo.com", "Camara 1"), 0);

    // The trail: the new maximum with its old value, and the acknowledgement with who made it.
    const QJsonArray trilha = Linhas({"GetTrilhaAuditoria", hoje, hoje});
    bool limite = false;
    bool reconhecimento = false;
    for (const QJsonValue& v : trilha) {
        const QJsonArray r = v.toArray();
        const QString tipo = r[5].toString();
        if (tipo == "SENSOR" && r[6].toString() == "1") {
            limite = r[7].toString().contains("TEMPERATURAMAXIMA=30.00") &&
                     r[8].toString().contains("TEMPERATURAMAXIMA=28.00") &&
                     r[2].toString() == "Maria Operadora";
        }
        if (tipo == "RECONHECIMENTO") {
            reconhecimento = r[6].toString() == "T1" && r[2].toString() == usuario &&
                             r[3].toString() == host && r[8].toString().contains("Porta da camara fechada");
        }
    }
    EXPECT_TRUE(limite) << QJsonDocument(trilha).toJson().toStdString();
    EXPECT_TRUE(reconhecimento) << QJsonDocument(trilha).toJson().toStdString();
    const TSaida integra = Relatorio({"--auditoria", "--de", hoje, "--ate", hoje});
    EXPECT_EQ(integra.codigo, 0) << integra.texto.toStdString();
    EXPECT_TRUE(integra.texto.contains(QString::fromUtf8("Cadeia íntegra"))) << integra.texto.toStdString();
    EXPECT_TRUE(integra.texto.contains("RECONHECIMENTO T1"));
    EXPECT_TRUE(integra.texto.contains("Maria Operadora"));
    EXPECT_TRUE(integra.texto.contains(usuario));

    // The reading report of the day says when the maximum changed, and from what.
    const QString arquivo = pasta.Arquivo("leituras.txt");
    const TSaida leituras =
        Relatorio({"--tipo", "leituras", "--sensor", "1", "--de", hoje, "--ate", hoje, "--txt", arquivo});
    ASSERT_EQ(leituras.codigo, 0) << leituras.texto.toStdString();
    const QString relatorio = QString::fromUtf8(pasta.LerBytes("leituras.txt"));
    EXPECT_TRUE(relatorio.contains(QString::fromUtf8("Alterações de limites no período:")))
        << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains("(Maria Operadora, ")) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains("30.00 °C para 18.00 a 28.00") ||
                relatorio.contains("30,00 °C para 18,00 a 28,00"))
        << relatorio.toStdString();

    // A reading changed with isql-fb, as someone with the database file could.
    QProcess isql;
    isql.start("isql-fb", {"-q", "-u", "SYSDBA", "-p", "x", "-ch", "UTF8", pasta.Arquivo("Termometro.gdb")});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("UPDATE TEMPERATURA_UMIDADE SET TEMPERATURA = 4.5 ROWS 1;\nCOMMIT;\nQUIT;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    const TSaida quebrada = Relatorio({"--auditoria", "--de", hoje, "--ate", hoje});
    EXPECT_EQ(quebrada.codigo, 5) << quebrada.texto.toStdString();
    EXPECT_TRUE(quebrada.texto.contains("Cadeia QUEBRADA no registro ")) << quebrada.texto.toStdString();
    EXPECT_TRUE(quebrada.texto.contains("foram alteradas depois de gravadas"))
        << quebrada.texto.toStdString();

    EXPECT_EQ(servico->Terminar(), 0);
}

}  // namespace

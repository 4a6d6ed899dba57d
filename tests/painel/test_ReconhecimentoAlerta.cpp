// The acknowledgement from the alert window without a service: which alarm each line is, what the
// comment dialog offers and refuses, and how acknowledged lines are marked.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "FRMMensAlerta.h"
#include "FRMReconhecerAlarme.h"
#include "RegrasMetodos.h"
#include "ReconhecimentoAlerta.h"

namespace {

using ReconhecimentoAlerta::TOpcao;
using VerificacaoAlerta::TipoAlerta;
using VerificacaoAlerta::TLinhaAlerta;

TLinhaAlerta Linha(const char* sensor, TipoAlerta tipo, const char* texto) {
    return {QString::fromUtf8(sensor), tipo, QString::fromUtf8(texto), QString()};
}

// The keys are the service's: a line the client shows and the alarm the service keeps must meet.
TEST(ReconhecimentoAlerta, ChaveDeCadaTipoDeLinha) {
    struct TCaso {
        TLinhaAlerta linha;
        const char* chave;
    };
    const TCaso casos[] = {
        {Linha("2", TipoAlerta::Temperatura, "x"), "T2"},
        {Linha("12", TipoAlerta::Umidade, "x"), "U12"},
        {Linha(" 3 ", TipoAlerta::SemLeitura, "x"), "S3"},
        {Linha("0", TipoAlerta::Conexao, "x"), ""},     // the lost connection is no alarm of the service
        {Linha("", TipoAlerta::Temperatura, "x"), ""},  // a bare text line (SetarTexto)
    };
    for (const TCaso& c : casos) {
        EXPECT_EQ(ReconhecimentoAlerta::Chave(c.linha), QString::fromUtf8(c.chave))
            << c.linha.texto.toStdString();
    }
}

TEST(ReconhecimentoAlerta, OpcoesUmaPorAlarmeETodosSoComMaisDeUm) {
    using L = QList<TLinhaAlerta>;
    EXPECT_TRUE(ReconhecimentoAlerta::Opcoes(L{Linha("0", TipoAlerta::Conexao, "Sem conexão")}).isEmpty());
    EXPECT_EQ(ReconhecimentoAlerta::Opcoes(L{Linha("2", TipoAlerta::Temperatura, "Camara 2  9,5")}),
              (QList<TOpcao>{{"T2", "Camara 2 9,5"}}));
    // The same alarm on two lines (a repeated check) is offered once; the connection line not at all.
    EXPECT_EQ(ReconhecimentoAlerta::Opcoes(
                  L{Linha("2", TipoAlerta::Temperatura, "A"), Linha("0", TipoAlerta::Conexao, "C"),
                    Linha("2", TipoAlerta::Umidade, "B"), Linha("2", TipoAlerta::Temperatura, "A de novo")}),
              (QList<TOpcao>{{"*", "Todos os alarmes abertos"}, {"T2", "A"}, {"U2", "B"}}));
}

TEST(ReconhecimentoAlerta, MarcasSoDosReconhecidos) {
    TTabelaRemota t(RegrasMetodos::ColunasAlarmes());
    const QDateTime aberto(QDate(2026, 3, 1), QTime(10, 0));
    const QDateTime em(QDate(2026, 3, 1), QTime(14, 5));
    t.AdicionarLinha({"T2", "2", "Camara 2", "f", aberto, 2, 0, "S", em, "ana", "posto1", "porta fechada"});
    t.AdicionarLinha({"U2", "2", "Camara 2", "f", aberto, 1, 0, "N", QVariant(), "", "", ""});
    t.AdicionarLinha({"S3", "3", "Camara 3", "f", aberto, 1, 0, "S", em, "", "", "sensor trocado"});
    const auto r = ReconhecimentoAlerta::Reconhecidos(t, "hh:nn");
    EXPECT_EQ(r.size(), 2);
    EXPECT_EQ(r.value("T2"), QString::fromUtf8("Reconhecido por ana (posto1) às 14:05"));
    EXPECT_EQ(r.value("S3"), QString::fromUtf8("Reconhecido por usuário não declarado às 14:05"));
    EXPECT_FALSE(r.contains("U2"));
}

QPushButton* BotaoReconhecer(TFRMReconhecerAlarme& d) {
    return d.findChild<QPushButton*>("abnReconhecer");
}

// The comment is checked as the service checks it, and the offending character is named before
// anything is sent; "Reconhecer" sends the chosen key once and waits for the answer.
TEST(DialogoReconhecimento, ComentarioConferidoAntesDeEnviar) {
    Aplicacao();
    auto* d = new TFRMReconhecerAlarme({{"*", "Todos os alarmes abertos"}, {"T2", "Camara 2"}});
    QPointer<TFRMReconhecerAlarme> vivo(d);
    d->show();
    QSignalSpy confirmado(d, &TFRMReconhecerAlarme::Confirmado);
    auto* texto = d->findChild<QPlainTextEdit*>("memComentario");
    EXPECT_FALSE(BotaoReconhecer(*d)->isEnabled());  // required

    struct TCaso {
        QString comentario;
        const char* aviso;  // part of the reason shown; "" when it may be sent
    };
    const TCaso casos[] = {
        {"   \n ", "obrigatório"},
        {QString::fromUtf8("Porta aberta → fechada"), "'→' (posição 14)"},
        {QString::fromUtf8("Gelo 🧊"), "'🧊' (posição 6)"},
        {QString(501, u'a'), "501 caracteres"},
        {QString::fromUtf8("Linha 1\nlinha 2: Ação corretiva às 14h"), ""},
    };
    for (const TCaso& c : casos) {
        texto->setPlainText(c.comentario);
        EXPECT_EQ(BotaoReconhecer(*d)->isEnabled(), !*c.aviso) << c.comentario.toStdString();
        EXPECT_TRUE(d->Aviso().contains(QString::fromUtf8(c.aviso))) << d->Aviso().toStdString();
    }
    d->findChild<QComboBox*>("cbxAlarme")->setCurrentIndex(1);
    QTest::mouseClick(BotaoReconhecer(*d), Qt::LeftButton);
    ASSERT_EQ(confirmado.size(), 1);
    EXPECT_EQ(confirmado.at(0).at(0).toString(), "T2");
    EXPECT_EQ(confirmado.at(0).at(1).toString(),
              QString::fromUtf8("Linha 1\nlinha 2: Ação corretiva às 14h"));
    EXPECT_TRUE(d->Aguardando());
    EXPECT_FALSE(BotaoReconhecer(*d)->isEnabled());  // no second call while the first is out

    // Refused: the reason is shown, the operator may try again; done: the dialog closes.
    d->Concluir("recusado pelo serviço");
    EXPECT_EQ(d->Aviso(), "recusado pelo serviço");
    EXPECT_TRUE(BotaoReconhecer(*d)->isEnabled());
    d->Concluir({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

// "Reconhecer…" beside "OK", enabled only when a line is an alarm of the service; a mark says who
// acknowledged a line, and the buttons stay inside the window.
TEST(JanelaAlerta, ReconhecerAoLadoDoOkEMarcas) {
    Aplicacao();
    auto* j = new TFRMMensAlerta;
    j->SetarLinhas({Linha("0", TipoAlerta::Conexao, "Sem conexão com o serviço")});
    EXPECT_FALSE(j->BotaoReconhecer()->isEnabled());
    j->SetarLinhas({Linha("2", TipoAlerta::Temperatura, "Camara 2 atingiu 9,5°C"),
                    Linha("2", TipoAlerta::Umidade, "Camara 2 atingiu 81%")});
    j->show();
    EXPECT_TRUE(j->BotaoReconhecer()->isEnabled());
    EXPECT_EQ(j->BotaoReconhecer()->y(), j->BotaoOk()->y());
    EXPECT_GT(j->BotaoReconhecer()->x(), j->BotaoOk()->x() + j->BotaoOk()->width());
    QSignalSpy pedido(j, &TFRMMensAlerta::PedidoReconhecimento);
    QTest::mouseClick(j->BotaoReconhecer(), Qt::LeftButton);
    EXPECT_EQ(pedido.size(), 1);
    EXPECT_TRUE(j->isVisible());  // asking is not closing

    const QString marca =
        QString::fromUtf8("Reconhecido por ana (posto1) às 14:05 com um texto bem comprido");
    j->MarcarReconhecidos({{"T2", marca}});
    auto* l0 = j->findChild<QLabel*>("StaticText0");
    auto* l1 = j->findChild<QLabel*>("StaticText1");
    EXPECT_TRUE(l0->text().contains(marca));
    EXPECT_FALSE(l1->text().contains("Reconhecido"));
    EXPECT_LE(l0->x() + l0->width(), j->width());
    EXPECT_LE(j->BotaoReconhecer()->x() + j->BotaoReconhecer()->width(), j->width());
    delete j;
}

}  // namespace

/*
 * Tests CadeiaHash, the hashing behind the audit trail. A row's hash must cover every field except
 * the stored hash, and must keep field boundaries apart. A digest of one moment's readings must
 * not depend on their order. The batch text holding a reading count and a digest must read back
 * exactly and reject malformed input.
 */
#include <functional>

#include <gtest/gtest.h>

#include "CadeiaHash.h"

namespace {

// A fixed row whose previous-row hash is 64 characters long and whose own hash is left empty.
TRegistroTrilha Exemplo() {
    return {7,
            QDateTime(QDate(2024, 3, 10), QTime(10, 0, 5)),
            "maria",
            "estacao-2",
            "127.0.0.1 (local)",
            "SENSOR",
            "3",
            "TEMPERATURAMAXIMA=8,00",
            "TEMPERATURAMAXIMA=10,00",
            QString(64, u'a'),
            QString()};
}

// Every field a row holds is covered by its hash: changing any one of them changes the hash.
TEST(CadeiaHash, CadaCampoMudaOHash) {
    const QString original = CadeiaHash::Calcular(Exemplo());
    // Each entry changes just one field by the smallest step, such as one second, one case change
    // or one trailing space.
    const std::pair<const char*, std::function<void(TRegistroTrilha&)>> mudancas[] = {
        {"id", [](TRegistroTrilha& r) { r.id = 8; }},
        {"momento", [](TRegistroTrilha& r) { r.momento = r.momento.addSecs(1); }},
        {"usuario", [](TRegistroTrilha& r) { r.usuario = "Maria"; }},
        {"host", [](TRegistroTrilha& r) { r.host += ' '; }},
        {"origem", [](TRegistroTrilha& r) { r.origem = "10.0.0.9 (chave)"; }},
        {"tipo", [](TRegistroTrilha& r) { r.tipo = "EMAIL"; }},
        {"objeto", [](TRegistroTrilha& r) { r.objeto = "4"; }},
        {"anterior", [](TRegistroTrilha& r) { r.anterior = "TEMPERATURAMAXIMA=8,01"; }},
        {"novo", [](TRegistroTrilha& r) { r.novo.clear(); }},
        {"hashAnterior", [](TRegistroTrilha& r) { r.hashAnterior[0] = u'b'; }},
    };
    for (const auto& [campo, mudar] : mudancas) {
        TRegistroTrilha r = Exemplo();
        mudar(r);
        EXPECT_NE(CadeiaHash::Calcular(r), original) << campo;
    }
    TRegistroTrilha comHash = Exemplo();
    comHash.hash = "qualquer";
    EXPECT_EQ(CadeiaHash::Calcular(comHash), original);  // the stored hash is not part of its own input
    // The hash is text of 64 characters.
    EXPECT_EQ(original.size(), 64);
}

// Text moved from one field to the next never yields the same hash.
TEST(CadeiaHash, FronteiraEntreCamposConta) {
    TRegistroTrilha a = Exemplo();
    TRegistroTrilha b = Exemplo();
    a.usuario = "ab";
    a.host = "c";
    b.usuario = "a";
    b.host = "bc";
    EXPECT_NE(CadeiaHash::Calcular(a), CadeiaHash::Calcular(b));
}

TEST(CadeiaHash, DigestoDeUmMomentoNaoDependeDaOrdem) {
    const QDateTime m(QDate(2024, 3, 10), QTime(10, 2));
    // The same three readings, given in a different order, must yield the same digest; changing
    // one temperature by 0.1 must change it.
    const QList<CadeiaHash::TLeitura> a = {{m, "1", 23.5, 61}, {m, "10", -18.2, 40}, {m, "2", 4.1, 90}};
    const QList<CadeiaHash::TLeitura> b = {a[2], a[0], a[1]};
    CadeiaHash::TDigestoLeituras da, db, dc;
    da.AdicionarMomento(a);
    db.AdicionarMomento(b);
    QList<CadeiaHash::TLeitura> alterada = a;
    alterada[1].temperatura = -18.1;
    dc.AdicionarMomento(alterada);
    EXPECT_EQ(da.Hex(), db.Hex());
    EXPECT_NE(da.Hex(), dc.Hex());
    EXPECT_EQ(da.Quantidade(), 3);
}

TEST(CadeiaHash, TextoDoLote) {
    const QString digesto(64, u'f');
    EXPECT_EQ(CadeiaHash::TextoLote(30, digesto), "30 leituras; sha256 " + digesto);
    const auto lote = CadeiaHash::LerLote(CadeiaHash::TextoLote(30, digesto));
    ASSERT_TRUE(lote);
    EXPECT_EQ(lote->quantidade, 30);
    EXPECT_EQ(lote->digesto, digesto);
    // Each of these malformed texts must give an empty result rather than a partial batch.
    for (const char* ruim : {"", "30 leituras", "x leituras; sha256 ffff", "30 leituras; sha256 FFFF"}) {
        EXPECT_FALSE(CadeiaHash::LerLote(QString::fromLatin1(ruim))) << ruim;
    }
}

}  // namespace

#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

#include "ExpressaoCampo.h"
#include "LayoutRelatorio.h"
#include "ResumoPeriodo.h"
#include "TabelaRemota.h"

// The data one report is made from: the fetched rows, the variables, the patterns and the locale,
// with the summaries the layout asks for. Resolves every name a layout field may use. Plain value.
//
//   TDadosRelatorio d(tabela, layout);
//   d.titrel = VariaveisRelatorio::Titulo(...);
//   QString s = d.Resolver(3, "VALOR", "0.0");
class TDadosRelatorio {
  public:
    TDadosRelatorio() = default;
    TDadosRelatorio(TTabelaRemota tabela, const LayoutRelatorio::TLayout& layout);

    TTabelaRemota tabela;
    QString titrel;
    QString diaAtual;
    QString padraoData = QStringLiteral("dd/mm/yyyy");
    QString padraoHora = QStringLiteral("hh:nn");
    QLocale local = QLocale::c();
    int pagina = 0;
    int paginas = 0;
    QString alteracoesLimites;  // ALTERACOESLIMITES (TrilhaRelatorio::AlteracoesLimites)
    QString estadoTrilha;       // ESTADOTRILHA (TrilhaRelatorio::TextoEstado)

    int Linhas() const { return tabela.QuantidadeLinhas(); }
    // The text of "nome" for row "linha" (-1: no row; row fields then come from the first row).
    QString Resolver(int linha, const QString& nome, const QString& formato) const;
    QString Avaliar(int linha, const QString& texto) const;
    QString Numero(double v, const QString& formato) const;
    // VARSENSOR: the first row's TERMOMETRO.
    QString Sensor() const;

    // Summaries by prefix (absent when there are no rows).
    QHash<QString, ResumoPeriodo::TResumo> resumos;

  private:
    mutable QHash<QString, ExpressaoCampo::TExpressao> m_expressoes;  // parsed texts, by text
    QString ValorCampo(int linha, const QString& nome, const QString& formato) const;
    QString FiguraResumo(const QString& nome, const QString& formato) const;
};

#pragma once

#include <optional>
#include <utility>

#include <QHash>
#include <QLocale>
#include <QString>

#include "ExpressaoCampo.h"
#include "LayoutRelatorio.h"
#include "ResumoPeriodo.h"
#include "TabelaRemota.h"

// The data one report is made from: the fetched rows, the variables, the patterns and the locale,
// with the summaries the layout asks for and their excursion and gap lists. Resolves every name a
// layout field may use. Plain value.
//
//   TDadosRelatorio d(tabela, layout, periodo);
//   d.titrel = VariaveisRelatorio::Titulo(...);
//   QString s = d.Resolver(3, "VALOR", "0.0");
class TDadosRelatorio {
  public:
    TDadosRelatorio() = default;
    TDadosRelatorio(TTabelaRemota tabela, const LayoutRelatorio::TLayout& layout,
                    const ResumoPeriodo::TPeriodo& periodo);

    // One excursion of the list, with the name and unit of the value it belongs to.
    struct TItemExcursao {
        ResumoPeriodo::TExcursao excursao;
        QString grandeza;
        QString unidade;
    };

    TTabelaRemota tabela;
    ResumoPeriodo::TPeriodo periodo;
    QString titrel;
    QString diaAtual;
    QString periodoTexto;  // PERIODO: "01/01/2026 a 31/01/2026"
    QString versao;
    QString usuario;
    QString sha256;
    QString padraoData = QStringLiteral("dd/mm/yyyy");
    QString padraoHora = QStringLiteral("hh:nn:ss");
    QLocale local = QLocale::c();
    int pagina = 0;
    int paginas = 0;

    int Linhas() const { return tabela.QuantidadeLinhas(); }
    // The text of "nome" for row "linha" (-1: no row; row fields then come from the first row) and
    // item "item" of the excursion or gap list (-1: none).
    QString Resolver(int linha, const QString& nome, const QString& formato, int item = -1) const;
    QString Avaliar(int linha, const QString& texto, int item = -1) const;
    QString Numero(double v, const QString& formato) const;
    // VARSENSOR: the first row's TERMOMETRO.
    QString Sensor() const;
    // A moment of the lists (milliseconds since the epoch) as the rows show theirs.
    QString Momento(qint64 instanteMs) const;

    // Summaries by prefix (absent when there are no rows).
    QHash<QString, ResumoPeriodo::TResumo> resumos;
    // Every summary's excursions by start; the gaps of the first summary (the rows' own).
    QList<TItemExcursao> excursoes;
    QList<ResumoPeriodo::TLacuna> lacunas;

  private:
    mutable QHash<QString, ExpressaoCampo::TExpressao> m_expressoes;    // parsed texts, by text
    mutable std::optional<std::pair<QLocale, QLocale>> m_localNumeros;  // "local", and it for numbers
    QString ValorCampo(int linha, const QString& nome, const QString& formato) const;
    QString FiguraResumo(const QString& nome, const QString& formato) const;
    QString CampoExcursao(int item, const QString& nome, const QString& formato) const;
    QString CampoLacuna(int item, const QString& nome) const;
};

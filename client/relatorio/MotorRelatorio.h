#pragma once

#include <memory>

#include <QDateTime>
#include <QString>

#include "DadosRelatorio.h"
#include "LayoutRelatorio.h"
#include "SeloRelatorio.h"
#include "VariaveisRelatorio.h"

class QPagedPaintDevice;
class QPrinter;
class TDesenhoRelatorio;

// The report engine: one layout and one set of rows, rendered to the printer (and so to the preview),
// to PDF, to CSV and to plain text. Every paged output runs the two passes of TDesenhoRelatorio.
// Files are written through TArquivoSaida (whole or absent) and carry the report's seal (SeloRelatorio)
// for a later check of their data; failures to write raise std::runtime_error with the file's name.
// UI thread.
//
//   TMotorRelatorio motor(LeitorLayout::Carregar(pasta + "RelEvento.xml"),
//                         TMotorRelatorio::Dados(tabela, layout, pedido));
//   motor.ExportarPdf("/tmp/eventos.pdf");
class TMotorRelatorio {
  public:
    // What the variables are made of.
    struct TPedido {
        TipoRelatorio tipo = TipoRelatorio::Leituras;
        TipoLeitura leitura = TipoLeitura::Temperatura;
        QDateTime inicio;
        QDateTime fim;
        int sensor = 1;  // the number sent to the service
        QString padraoData = QStringLiteral("dd/mm/yyyy");
        QString padraoHora = QStringLiteral("hh:nn:ss");
        QLocale local = QLocale::c();
        QDateTime agora;  // DIAATUAL, the moment of issue (now when invalid)
        QTimeZone fuso = QTimeZone::systemTimeZone();
        qint64 intervaloGravacaoS = 0;  // TEMPO in seconds, 0 when unknown
        QString usuario;                // who issues the report
        QString versao;                 // of the program that issues it
    };

    TMotorRelatorio(LayoutRelatorio::TLayout layout, const TTabelaRemota& tabela, const TPedido& pedido);

    const LayoutRelatorio::TLayout& Layout() const { return m_layout; }
    // The same rows and variables under another layout (the designer's preview).
    TMotorRelatorio ComLayout(LayoutRelatorio::TLayout layout) const;
    const TDadosRelatorio& Dados() const { return m_dados; }
    const TSeloRelatorio& Selo() const { return m_selo; }

    // The first pass alone, for a view that draws each page when it is looked at: the pages laid out
    // as the PDF export lays them out. The result uses this engine's layout and rows.
    std::unique_ptr<TDesenhoRelatorio> Paginar();

    // Returns the number of pages. "-" for a file is the standard output.
    int Imprimir(QPrinter& impressora);
    int ExportarPdf(const QString& arquivo);
    void ExportarCsv(const QString& arquivo) const;
    void ExportarTexto(const QString& arquivo) const;
    // The CSV and the text as they are written (with the seal line at their end).
    QByteArray Csv() const;
    QByteArray Texto() const;

  private:
    int Desenhar(QPagedPaintDevice& dispositivo);

    LayoutRelatorio::TLayout m_layout;
    TDadosRelatorio m_dados;
    TSeloRelatorio m_selo;
};

/*
 * Builds a report from a layout, a remote table and a request, then prints it, writes it as PDF or
 * exports it as CSV or text. The constructor fills TDadosRelatorio with the period, the formatted
 * texts and the data's SHA-256, and builds a seal (m_selo). The seal is appended as a line to the
 * CSV and text and embedded as XMP in the PDF. Desenhar sets an A4 page with no margins, paginates
 * with TDesenhoRelatorio, then draws each page. ComLayout reuses the computed texts with another
 * layout.
 */
#include "MotorRelatorio.h"

#include <malloc.h>

#include <mutex>
#include <stdexcept>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "ArquivoSaida.h"
#include "DesenhoRelatorio.h"
#include "ExportacaoTexto.h"
#include "ImpressaoDigital.h"

namespace {

// Dots per inch of the PDF. Paginar measures at the same resolution so its page breaks match the
// PDF's.
constexpr int kResolucaoPdf = 600;

void Gravar(const QString& arquivo, const QByteArray& bytes) {
    TArquivoSaida saida(arquivo);
    saida.Gravar(bytes);
    saida.Concluir();
}

ResumoPeriodo::TPeriodo PeriodoDe(const TMotorRelatorio::TPedido& p, const QDateTime& agora) {
    // The braced list follows TPeriodo's member order.
    return {p.inicio, p.fim, agora, p.fuso, p.intervaloGravacaoS};
}

// Qt's PDF engine compresses every page through freshly allocated buffers of some megabytes (its
// chunk size), of which a page uses a few kilobytes; with glibc's defaults each one is a new mapping
// of zero-filled pages, mapped and unmapped again for every page. Serving them from the heap (up to the
// largest threshold glibc takes) and keeping up to 64 MiB of freed memory avoids that; only the pages
// actually written count as resident.
void ManterMemoriaLiberada() {
    static std::once_flag feito;
    // call_once applies these process-wide settings only on the first drawing.
    std::call_once(feito, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
}

}  // namespace

TMotorRelatorio::TMotorRelatorio(LayoutRelatorio::TLayout layout, const TTabelaRemota& tabela,
                                 const TPedido& p)
    : m_layout(std::move(layout)),
      m_dados(tabela, m_layout, PeriodoDe(p, p.agora.isValid() ? p.agora : QDateTime::currentDateTime())) {
    // Read back from m_dados because the member initialiser already resolved the moment to use.
    const QDateTime agora = m_dados.periodo.agora;
    m_dados.padraoData = p.padraoData;
    m_dados.padraoHora = p.padraoHora;
    m_dados.local = p.local;
    m_dados.titrel = VariaveisRelatorio::Titulo(p.tipo, p.leitura, p.inicio, p.fim, p.padraoData);
    m_dados.diaAtual = VariaveisRelatorio::DataHora(agora, p.padraoData, p.padraoHora);
    m_dados.periodoTexto = VariaveisRelatorio::Periodo(p.inicio, p.fim, p.padraoData);
    m_dados.usuario = p.usuario;
    m_dados.versao = p.versao;
    // The same fingerprint goes into the printed variables and the seal.
    m_dados.sha256 = ImpressaoDigital::DaTabela(tabela);
    m_selo = {p.tipo,         p.leitura, p.sensor,  p.inicio.date(), p.fim.date(),
              m_dados.sha256, agora,     p.usuario, p.versao};
}

TMotorRelatorio TMotorRelatorio::ComLayout(LayoutRelatorio::TLayout layout) const {
    TMotorRelatorio outro(*this);
    outro.m_layout = std::move(layout);
    // TDadosRelatorio is built against the copy's own layout, not this one's. The texts are copied
    // rather than recomputed, so both reports show the same moment and hash, and m_selo stays as
    // it was.
    TDadosRelatorio dados(m_dados.tabela, outro.m_layout, m_dados.periodo);
    dados.titrel = m_dados.titrel;
    dados.diaAtual = m_dados.diaAtual;
    dados.periodoTexto = m_dados.periodoTexto;
    dados.usuario = m_dados.usuario;
    dados.versao = m_dados.versao;
    dados.sha256 = m_dados.sha256;
    dados.padraoData = m_dados.padraoData;
    dados.padraoHora = m_dados.padraoHora;
    dados.local = m_dados.local;
    outro.m_dados = std::move(dados);
    return outro;
}

int TMotorRelatorio::Desenhar(QPagedPaintDevice& dispositivo) {
    ManterMemoriaLiberada();
    TDesenhoRelatorio desenho(m_layout, m_dados);
    // The page must be set before Paginar so the pagination measures the final page size.
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          m_layout.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const int paginas = desenho.Paginar(dispositivo);
    QPainter painter;
    if (!painter.begin(&dispositivo)) {
        throw std::runtime_error("Não foi possível iniciar o desenho do relatório");
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (int p = 0; p < paginas; ++p) {
        if (p > 0) {
            // A new page is opened before every page except the first, which exists once painting
            // begins.
            dispositivo.newPage();
        }
        desenho.DesenharPagina(painter, p);
    }
    painter.end();
    return paginas;
}

std::unique_ptr<TDesenhoRelatorio> TMotorRelatorio::Paginar() {
    // Only measured on: a device of one pixel with the PDF's resolution.
    QImage medida(1, 1, QImage::Format_RGB32);
    // 600 / 0.0254 gives about 23622 dots per metre.
    const int pontosPorMetro = qRound(kResolucaoPdf / 0.0254);
    medida.setDotsPerMeterX(pontosPorMetro);
    medida.setDotsPerMeterY(pontosPorMetro);
    auto desenho = std::make_unique<TDesenhoRelatorio>(m_layout, m_dados);
    desenho->Paginar(medida);
    return desenho;
}

int TMotorRelatorio::Imprimir(QPrinter& impressora) {
    // Full-page mode puts the origin at the paper's edge instead of at the printable area.
    impressora.setFullPage(true);
    return Desenhar(impressora);
}

int TMotorRelatorio::ExportarPdf(const QString& arquivo) {
    TArquivoSaida saida(arquivo);
    int paginas = 0;
    {
        QPdfWriter pdf(&saida.Dispositivo());
        pdf.setResolution(kResolucaoPdf);
        pdf.setTitle(m_dados.titrel);
        pdf.setCreator(QStringLiteral("Arvalis ") + m_dados.versao);
        pdf.setDocumentXmpMetadata(SeloRelatorio::Xmp(m_selo, m_dados.titrel));
        paginas = Desenhar(pdf);
    }
    saida.Concluir();
    return paginas;
}

QByteArray TMotorRelatorio::Csv() const {
    // CSV output uses CRLF line endings, including the seal line.
    return ExportacaoTexto::Csv(m_layout, m_dados) + "\r\n" + SeloRelatorio::Linha(m_selo).toUtf8() + "\r\n";
}

QByteArray TMotorRelatorio::Texto() const {
    // The text export ends its lines with LF only.
    return (ExportacaoTexto::Texto(m_layout, m_dados) + '\n' + SeloRelatorio::Linha(m_selo) + '\n').toUtf8();
}

void TMotorRelatorio::ExportarCsv(const QString& arquivo) const {
    Gravar(arquivo, Csv());
}

void TMotorRelatorio::ExportarTexto(const QString& arquivo) const {
    Gravar(arquivo, Texto());
}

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
#include <QSaveFile>

#include "DesenhoRelatorio.h"
#include "ExportacaoTexto.h"

namespace {

constexpr int kResolucaoPdf = 600;

void Gravar(const QString& arquivo, const QByteArray& bytes) {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()).toStdString());
    }
}

// Qt's PDF engine compresses every page through freshly allocated buffers of 64 KiB and more; with
// glibc's defaults each one is a new mapping of zero-filled pages, which made a month's table half
// again slower. Serving them from the heap and keeping up to 64 MiB of freed memory avoids that.
void ManterMemoriaLiberada() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
}

}  // namespace

TMotorRelatorio::TMotorRelatorio(LayoutRelatorio::TLayout layout, const TTabelaRemota& tabela,
                                 const TPedido& p)
    : m_layout(std::move(layout)), m_dados(tabela, m_layout) {
    m_dados.padraoData = p.padraoData;
    m_dados.padraoHora = p.padraoHora;
    m_dados.local = p.local;
    m_dados.titrel = VariaveisRelatorio::Titulo(p.tipo, p.leitura, p.inicio, p.fim, p.padraoData);
    m_dados.diaAtual = VariaveisRelatorio::DataHora(
        p.agora.isValid() ? p.agora : QDateTime::currentDateTime(), p.padraoData, p.padraoHora);
    m_dados.alteracoesLimites = p.alteracoesLimites;
    m_dados.estadoTrilha = p.estadoTrilha;
}

TMotorRelatorio TMotorRelatorio::ComLayout(LayoutRelatorio::TLayout layout) const {
    TMotorRelatorio outro(*this);
    outro.m_layout = std::move(layout);
    TDadosRelatorio dados(m_dados.tabela, outro.m_layout);
    dados.titrel = m_dados.titrel;
    dados.diaAtual = m_dados.diaAtual;
    dados.padraoData = m_dados.padraoData;
    dados.padraoHora = m_dados.padraoHora;
    dados.local = m_dados.local;
    outro.m_dados = std::move(dados);
    return outro;
}

int TMotorRelatorio::Desenhar(QPagedPaintDevice& dispositivo) {
    ManterMemoriaLiberada();
    TDesenhoRelatorio desenho(m_layout, m_dados);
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
    const int pontosPorMetro = qRound(kResolucaoPdf / 0.0254);
    medida.setDotsPerMeterX(pontosPorMetro);
    medida.setDotsPerMeterY(pontosPorMetro);
    auto desenho = std::make_unique<TDesenhoRelatorio>(m_layout, m_dados);
    desenho->Paginar(medida);
    return desenho;
}

int TMotorRelatorio::Imprimir(QPrinter& impressora) {
    impressora.setFullPage(true);
    return Desenhar(impressora);
}

int TMotorRelatorio::ExportarPdf(const QString& arquivo) {
    {
        QFile teste(arquivo);
        if (!teste.open(QIODevice::WriteOnly)) {
            throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2")
                                         .arg(arquivo, teste.errorString())
                                         .toStdString());
        }
    }
    QPdfWriter pdf(arquivo);
    pdf.setResolution(kResolucaoPdf);
    pdf.setTitle(m_dados.titrel);
    pdf.setCreator(QStringLiteral("Arvalis"));
    return Desenhar(pdf);
}

void TMotorRelatorio::ExportarCsv(const QString& arquivo) const {
    Gravar(arquivo, ExportacaoTexto::Csv(m_layout, m_dados));
}

void TMotorRelatorio::ExportarTexto(const QString& arquivo) const {
    Gravar(arquivo, ExportacaoTexto::Texto(m_layout, m_dados).toUtf8());
}

/*
 * Parses a layout XML into a TLayout in one forward pass with QXmlStreamReader and throws
 * TErroLayout at the first fault. Ler reads the <relatorio> root and hands each child to LerFonte,
 * LerResumo, LerBanda or LerCsv. Each of these first rejects unknown attributes, then reads its
 * values with format and range checks, then consumes its children so the reader stops at its end
 * tag. Band field texts are checked only after the whole document is read, because they may name
 * figures of a <resumo> that comes later. CSV column texts are checked as they are read, so they
 * see only the resumos above them.
 */
#include "LeitorLayout.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include "ExpressaoCampo.h"
#include "NomesRelatorio.h"

namespace LeitorLayout {

namespace {

using namespace LayoutRelatorio;

// Walks the document once; every fault becomes a TErroLayout with the reader's line.
class TLeitor {
  public:
    TLeitor(const QByteArray& xml, const QString& arquivo) : m_xml(xml), m_arquivo(arquivo) {}

    TLayout Ler() {
        // The first start element must be the root. A document with no element either fails here
        // or, when the reader flags a parse error, fails in ProximoElemento with that error.
        if (!ProximoElemento() || m_xml.name() != QLatin1String("relatorio")) {
            Falhar(QStringLiteral("o elemento raiz deve ser <relatorio>"));
        }
        // Checked before any value is read, so a misspelled attribute fails instead of being
        // silently ignored.
        Atributos({"titulo", "orientacao", "margem"});
        m_layout.titulo = Texto("titulo");
        const QString orientacao = Texto("orientacao", QStringLiteral("retrato"));
        if (orientacao != QLatin1String("retrato") && orientacao != QLatin1String("paisagem")) {
            Falhar(QStringLiteral("orientacao deve ser retrato ou paisagem"));
        }
        m_layout.paisagem = orientacao == QLatin1String("paisagem");
        // An absent or empty margem gives 12; "-1" or "61" fail.
        m_layout.margem = Numero("margem", 12, 0, 60);
        while (ProximoFilho()) {
            const QStringView nome = m_xml.name();
            if (nome == QLatin1String("fonte")) {
                // LerFonte starts from the current report font, so a later <fonte> changes only
                // the attributes it gives.
                m_layout.fonte = LerFonte(m_layout.fonte);
            } else if (nome == QLatin1String("resumo")) {
                LerResumo();
            } else if (nome == QLatin1String("banda")) {
                m_layout.bandas.append(LerBanda());
            } else if (nome == QLatin1String("csv")) {
                LerCsv();
            } else {
                Falhar(QStringLiteral("elemento desconhecido <%1>").arg(nome));
            }
        }
        if (m_xml.hasError()) {
            Falhar(m_xml.errorString());
        }
        // Deferred until the end so that every <resumo> is known, wherever it appears.
        VerificarReferencias();
        return m_layout;
    }

  private:
    // A line of -1 means the reader's current line. Checks made after the reader has moved on pass
    // the element's saved line instead.
    [[noreturn]] void Falhar(const QString& motivo, qint64 linha = -1) const {
        throw TErroLayout(QStringLiteral("Modelo de relatório inválido: %1, linha %2: %3")
                              .arg(m_arquivo)
                              .arg(linha < 0 ? m_xml.lineNumber() : linha)
                              .arg(motivo));
    }

    // Skips everything before the first start element, such as the XML declaration and comments.
    bool ProximoElemento() {
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() == QXmlStreamReader::StartElement) {
                return true;
            }
        }
        if (m_xml.hasError()) {
            Falhar(m_xml.errorString());
        }
        return false;
    }

    // The next child element of the current one; false at its end tag.
    bool ProximoFilho() {
        // Returns false at the current element's end tag; text and comments between children are
        // skipped.
        const bool ok = m_xml.readNextStartElement();
        if (m_xml.hasError()) {
            Falhar(m_xml.errorString());
        }
        return ok;
    }

    // Must run while the reader sits on the element's start tag, before ProximoFilho moves it. An
    // empty list, as for <csv>, forbids every attribute.
    void Atributos(std::initializer_list<const char*> permitidos) {
        QSet<QString> nomes;
        for (const char* p : permitidos) {
            nomes.insert(QLatin1String(p));
        }
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            if (!nomes.contains(a.name().toString())) {
                Falhar(QStringLiteral("atributo desconhecido %1 em <%2>").arg(a.name(), m_xml.name()));
            }
        }
    }

    // An attribute that is present but empty returns the empty string, not padrao. Numero, SimNao
    // and Cor then treat it as absent.
    QString Texto(const char* nome, const QString& padrao = {}) const {
        const auto a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(nome)) ? a.value(QLatin1String(nome)).toString() : padrao;
    }

    double Numero(const char* nome, double padrao, double minimo, double maximo) const {
        const QString s = Texto(nome);
        if (s.isEmpty()) {
            return padrao;
        }
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || v < minimo || v > maximo) {
            Falhar(QStringLiteral("%1=\"%2\" deve ser um número de %3 a %4")
                       .arg(nome, s)
                       .arg(minimo)
                       .arg(maximo));
        }
        return v;
    }

    std::optional<bool> SimNao(const char* nome) const {
        const QString s = Texto(nome);
        if (s.isEmpty()) {
            return std::nullopt;
        }
        // Only lower-case "sim" and "nao" are accepted; "Sim" fails.
        if (s != QLatin1String("sim") && s != QLatin1String("nao")) {
            Falhar(QStringLiteral("%1 deve ser sim ou nao").arg(nome));
        }
        return s == QLatin1String("sim");
    }

    std::optional<QColor> Cor(const char* nome) const {
        const QString s = Texto(nome);
        if (s.isEmpty()) {
            return std::nullopt;
        }
        // Accepts what QColor parses, for example "#1f5fa8" or "red".
        const QColor c = QColor::fromString(s);
        if (!c.isValid()) {
            Falhar(QStringLiteral("cor inválida %1=\"%2\"").arg(nome, s));
        }
        return c;
    }

    void SemFilhos() {
        // Consumes the element up to its end tag so the parent's ProximoFilho goes on at the next
        // sibling; any child element fails.
        if (ProximoFilho()) {
            Falhar(QStringLiteral("<%1> não tem elementos dentro").arg(m_xml.name()));
        }
    }

    // Attributes override base and missing ones keep its values. A field font starts from an empty
    // TFonte, so a field without tamanho keeps size 0 and no family, and its unset members take
    // the enclosing font.
    TFonte LerFonte(TFonte base) {
        Atributos({"familia", "tamanho", "negrito", "italico"});
        base.familia = Texto("familia", base.familia);
        base.tamanho = Numero("tamanho", base.tamanho, 4, 72);
        if (auto n = SimNao("negrito")) {
            base.negrito = n;
        }
        if (auto i = SimNao("italico")) {
            base.italico = i;
        }
        SemFilhos();
        return base;
    }

    void LerResumo() {
        Atributos({"prefixo", "valor", "minimo", "maximo", "mkt", "nome", "unidade"});
        // Field names are upper-cased so "valor" matches "VALOR" in the name lists; nome and
        // unidade are kept as written. The positional initialisation follows TResumoDef's member
        // order.
        TResumoDef r{Texto("prefixo").toUpper(),
                     Texto("valor").toUpper(),
                     Texto("minimo").toUpper(),
                     Texto("maximo").toUpper(),
                     SimNao("mkt").value_or(false),
                     Texto("nome"),
                     Texto("unidade")};
        if (r.prefixo.isEmpty() || !NomesRelatorio::Campos().contains(r.valor)) {
            Falhar(QStringLiteral("<resumo> precisa de prefixo e de um campo em valor"));
        }
        // Figure names are built as prefix + '_' + figure (prefix "T" gives "T_MINIMO"), so '_' is
        // refused in a prefix, and EXC and LAC are refused.
        if (r.prefixo == QLatin1String("EXC") || r.prefixo == QLatin1String("LAC") ||
            r.prefixo.contains('_')) {
            Falhar(QStringLiteral("prefixo %1 reservado ou inválido").arg(r.prefixo));
        }
        for (const QString& c : {r.limiteMinimo, r.limiteMaximo}) {
            if (!c.isEmpty() && !NomesRelatorio::Campos().contains(c)) {
                Falhar(QStringLiteral("campo desconhecido %1").arg(c));
            }
        }
        m_layout.resumos.append(r);
        SemFilhos();
    }

    Alinhamento LerAlinhamento() const {
        const QString s = Texto("alinhamento", QStringLiteral("esquerda"));
        if (s == QLatin1String("esquerda")) {
            return Alinhamento::Esquerda;
        }
        if (s == QLatin1String("centro")) {
            return Alinhamento::Centro;
        }
        if (s == QLatin1String("direita")) {
            return Alinhamento::Direita;
        }
        // Falhar never returns, so no return is needed after it; an absent attribute already gave
        // "esquerda".
        Falhar(QStringLiteral("alinhamento deve ser esquerda, centro ou direita"));
    }

    TCampo LerCampo() {
        Atributos({"nome", "texto", "largura", "alinhamento", "moldura"});
        TCampo c;
        // Taken at the start tag, before the children move the reader, because
        // VerificarReferencias reports the error later with this line.
        c.linhaArquivo = static_cast<int>(m_xml.lineNumber());
        c.nome = Texto("nome");
        c.texto = Texto("texto");
        c.largura = Numero("largura", 0, 0, 1000);
        c.alinhamento = LerAlinhamento();
        c.moldura = SimNao("moldura").value_or(false);
        // Each <fonte> replaces the previous one, so only the last is kept.
        while (ProximoFilho()) {
            if (m_xml.name() != QLatin1String("fonte")) {
                Falhar(QStringLiteral("<campo> só aceita <fonte>"));
            }
            c.fonte = LerFonte(TFonte{});
        }
        return c;
    }

    TGrafico LerGrafico() {
        Atributos({"valor", "minimo", "maximo", "titulo", "eixo", "cor", "limites", "altura"});
        TGrafico g;
        g.valor = Texto("valor", g.valor).toUpper();
        g.limiteMinimo = Texto("minimo").toUpper();
        g.limiteMaximo = Texto("maximo").toUpper();
        // Empty limit names mean no line and skip the check.
        for (const QString& c : {g.valor, g.limiteMinimo, g.limiteMaximo}) {
            if (!c.isEmpty() && !NomesRelatorio::Campos().contains(c)) {
                Falhar(QStringLiteral("campo desconhecido %1").arg(c));
            }
        }
        g.titulo = Texto("titulo");
        g.eixo = Texto("eixo");
        g.cor = Cor("cor").value_or(g.cor);
        g.mostrarLimites = SimNao("limites").value_or(true);
        // The chart height is checked against its band's height in LerBanda, once the band has
        // been read.
        g.altura = Numero("altura", g.altura, 20, 280);
        SemFilhos();
        return g;
    }

    TBanda LerBanda() {
        Atributos({"tipo", "altura", "crescer", "linha", "fundo"});
        TBanda b;
        b.linhaArquivo = static_cast<int>(m_xml.lineNumber());
        const auto tipo = TipoBandaDeNome(Texto("tipo"));
        if (!tipo) {
            Falhar(QStringLiteral("tipo de banda desconhecido \"%1\"").arg(Texto("tipo")));
        }
        // Each band kind may appear at most once; the check runs against the bands already
        // appended.
        if (m_layout.Banda(*tipo)) {
            Falhar(QStringLiteral("banda %1 repetida").arg(Texto("tipo")));
        }
        b.tipo = *tipo;
        b.altura = Numero("altura", 6, 1, 280);
        b.crescer = SimNao("crescer").value_or(false);
        b.linhaInferior = SimNao("linha").value_or(false);
        b.fundo = Cor("fundo");
        while (ProximoFilho()) {
            if (m_xml.name() == QLatin1String("campo")) {
                b.campos.append(LerCampo());
            } else if (m_xml.name() == QLatin1String("grafico") && !b.grafico) {
                b.grafico = LerGrafico();
            } else {
                Falhar(QStringLiteral("<banda> só aceita <campo> e um <grafico>"));
            }
        }
        if (b.grafico && b.grafico->altura > b.altura) {
            // The check comes after the children, so the band's saved start line is passed
            // explicitly.
            Falhar(QStringLiteral("o gráfico é mais alto que a sua banda"), b.linhaArquivo);
        }
        return b;
    }

    void LerCsv() {
        Atributos({});
        while (ProximoFilho()) {
            if (m_xml.name() != QLatin1String("coluna")) {
                Falhar(QStringLiteral("<csv> só aceita <coluna>"));
            }
            Atributos({"titulo", "texto"});
            // Saved before SemFilhos moves the reader past the element.
            const int linha = static_cast<int>(m_xml.lineNumber());
            TColunaCsv c{Texto("titulo"), Texto("texto")};
            // Checked at once, so only resumos declared above this <csv> count as known names.
            VerificarTexto(c.texto, linha);
            m_layout.colunasCsv.append(c);
            SemFilhos();
        }
    }

    void VerificarTexto(const QString& texto, int linha) const {
        QString erro;
        const auto e = ExpressaoCampo::Analisar(texto, &erro);
        // When Analisar gives no parts, the text it put into erro becomes the message.
        if (!e) {
            Falhar(erro, linha);
        }
        for (const ExpressaoCampo::TParte& p : *e) {
            // Only reference parts are checked; literal text passes as it is.
            if (p.referencia && !NomeConhecido(p.texto)) {
                Falhar(QStringLiteral("nome desconhecido [%1]").arg(p.texto), linha);
            }
        }
    }

    // A name is known if it is a row field, a report variable, or an excursion or gap field. A
    // figure of a declared resumo also counts: prefix "T" with figure "MEDIA" accepts "T_MEDIA".
    bool NomeConhecido(const QString& nome) const {
        if (NomesRelatorio::Campos().contains(nome) || NomesRelatorio::Variaveis().contains(nome) ||
            NomesRelatorio::CamposExcursao().contains(nome) ||
            NomesRelatorio::CamposLacuna().contains(nome)) {
            return true;
        }
        for (const TResumoDef& r : m_layout.resumos) {
            for (const QString& f : NomesRelatorio::FigurasResumo()) {
                if (nome == r.prefixo + '_' + f) {
                    return true;
                }
            }
        }
        return false;
    }

    void VerificarReferencias() const {
        for (const TBanda& b : m_layout.bandas) {
            for (const TCampo& c : b.campos) {
                VerificarTexto(c.texto, c.linhaArquivo);
            }
        }
    }

    QXmlStreamReader m_xml;
    QString m_arquivo;
    TLayout m_layout;
};

}  // namespace

TLayout Ler(const QByteArray& xml, const QString& nomeArquivo) {
    // Every call uses a fresh reader, so no state is kept between calls.
    return TLeitor(xml, nomeArquivo).Ler();
}

TLayout Carregar(const QString& arquivo) {
    QFile f(arquivo);
    // Any failure to open the file, not only a missing one, gives the "não encontrado" message.
    if (!f.open(QIODevice::ReadOnly)) {
        throw TErroLayout(QStringLiteral("Modelo de relatório não encontrado: %1").arg(arquivo));
    }
    return Ler(f.readAll(), arquivo);
}

}  // namespace LeitorLayout

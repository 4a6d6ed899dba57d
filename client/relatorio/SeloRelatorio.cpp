/*
 * Turns a report seal into named text fields and writes them either as one marker line or as an
 * XMP packet, then reads either form back into a seal. Campos and Ordem are shared by both
 * writers, so the line and the XMP carry the same keys in the same order. LerLinha and LerXmp
 * rebuild the field map, and DeCampos turns it into a seal, rejecting an incomplete one. Ler picks
 * the reader by whether the bytes start with the PDF header.
 */
#include "SeloRelatorio.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SeloRelatorio {

namespace {

// The seal line starts with this marker, and the seal's XMP elements live in the kEspaco
// namespace.
constexpr const char* kMarca = "#arvalis-relatorio";
constexpr const char* kEspaco = "urn:arvalis:relatorio:1";
// Qt date pattern for de and ate, used both when writing and when reading, so the two sides always
// agree.
constexpr const char* kFormatoDia = "yyyy-MM-dd";

using TCampos = QHash<QString, QString>;

// emitido is converted to its own UTC offset so that the ISO text ends with an explicit offset
// rather than depending on how the moment was created.
TCampos Campos(const TSeloRelatorio& s) {
    return {{QStringLiteral("tipo"), NomeTipo(s.tipo, s.leitura)},
            {QStringLiteral("sensor"), QString::number(s.sensor)},
            {QStringLiteral("de"), s.de.toString(QLatin1String(kFormatoDia))},
            {QStringLiteral("ate"), s.ate.toString(QLatin1String(kFormatoDia))},
            {QStringLiteral("sha256"), s.sha256},
            {QStringLiteral("emitido"),
             s.emitido.toOffsetFromUtc(s.emitido.offsetFromUtc()).toString(Qt::ISODate)},
            {QStringLiteral("usuario"), s.usuario},
            {QStringLiteral("versao"), s.versao}};
}

// The order both writers use; a new field needs an entry here, in Campos and in DeCampos.
const QStringList& Ordem() {
    static const QStringList ordem{"tipo", "sensor", "de", "ate", "sha256", "emitido", "usuario", "versao"};
    return ordem;
}

std::optional<TSeloRelatorio> DeCampos(const TCampos& c, QString* erro) {
    TSeloRelatorio s;
    bool sensorOk = false;
    // sensorOk turns false for a missing or non-numeric sensor, which toInt would otherwise read
    // as 0.
    s.sensor = c.value(QStringLiteral("sensor")).toInt(&sensorOk);
    const bool ok = LerTipo(c.value(QStringLiteral("tipo")), &s.tipo, &s.leitura) && sensorOk;
    s.de = QDate::fromString(c.value(QStringLiteral("de")), QLatin1String(kFormatoDia));
    s.ate = QDate::fromString(c.value(QStringLiteral("ate")), QLatin1String(kFormatoDia));
    // Lowercased before the hex check, so a fingerprint written in upper case is still accepted.
    s.sha256 = c.value(QStringLiteral("sha256")).toLower();
    s.emitido = QDateTime::fromString(c.value(QStringLiteral("emitido")), Qt::ISODate);
    s.usuario = c.value(QStringLiteral("usuario"));
    s.versao = c.value(QStringLiteral("versao"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Only kind, sensor, the two dates and the fingerprint are required; emitido, usuario and
    // versao may be absent or unreadable and the seal is still returned.
    if (!ok || !s.de.isValid() || !s.ate.isValid() || !hex.match(s.sha256).hasMatch()) {
        if (erro) {
            *erro = QStringLiteral("selo de verificação incompleto (tipo, sensor, período ou SHA-256)");
        }
        return std::nullopt;
    }
    return s;
}

std::optional<TCampos> LerLinha(const QByteArray& arquivo) {
    // The last occurrence counts, so a seal appended after an earlier one wins; that occurrence
    // must begin the file or a line, otherwise there is no seal at all.
    const qsizetype i = arquivo.lastIndexOf(kMarca);
    if (i < 0 || (i > 0 && arquivo.at(i - 1) != '\n')) {
        return std::nullopt;
    }
    qsizetype fim = arquivo.indexOf('\n', i);
    // Without a newline after it the line runs to the end of the file; trimmed also drops a
    // trailing carriage return.
    const QByteArray linha = arquivo.mid(i, fim < 0 ? -1 : fim - i).trimmed();
    TCampos c;
    // mid(1) skips the marker itself. Parts without '=' or with an empty key are ignored, and a
    // repeated key keeps its last value because insert replaces. Example:
    // "#arvalis-relatorio;sensor=3;usuario=ana%3Bb" gives sensor "3" and usuario "ana;b".
    for (const QByteArray& parte : linha.split(';').mid(1)) {
        const qsizetype igual = parte.indexOf('=');
        if (igual > 0) {
            c.insert(QString::fromUtf8(parte.left(igual)),
                     QString::fromUtf8(QByteArray::fromPercentEncoding(parte.mid(igual + 1))));
        }
    }
    return c;
}

std::optional<TCampos> LerXmp(const QByteArray& arquivo) {
    // Only the first metadata block and the first closing tag after it are read; 12 is the closing
    // tag's length, so the slice ends with it.
    const qsizetype inicio = arquivo.indexOf("<x:xmpmeta");
    const qsizetype fim = arquivo.indexOf("</x:xmpmeta>", inicio);
    if (inicio < 0 || fim < 0) {
        return std::nullopt;
    }
    QXmlStreamReader xml(arquivo.mid(inicio, fim - inicio + 12));
    TCampos c;
    while (!xml.atEnd()) {
        // Only elements in the seal namespace are kept, under their local name; the dc and xmp
        // elements that Xmp also writes are ignored here.
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.namespaceUri() == QLatin1String(kEspaco)) {
            const QString nome = xml.name().toString();
            c.insert(nome, xml.readElementText());
        }
    }
    // An XML error anywhere in the block, or a block without seal elements, means no seal.
    if (xml.hasError() || c.isEmpty()) {
        return std::nullopt;
    }
    return c;
}

}  // namespace

// Eventos and any value outside the enum fall through to "eventos"; leitura matters only for the
// graph kinds.
QString NomeTipo(TipoRelatorio tipo, TipoLeitura leitura) {
    switch (tipo) {
        case TipoRelatorio::Leituras:
            return QStringLiteral("leituras");
        case TipoRelatorio::Graficos:
            return leitura == TipoLeitura::Umidade ? QStringLiteral("grafico-umidade")
                                                   : QStringLiteral("grafico-temperatura");
        case TipoRelatorio::Eventos:
            break;
    }
    return QStringLiteral("eventos");
}

// leitura is written only for the graph names, and tipo only on success; otherwise both keep what
// the caller passed.
bool LerTipo(const QString& nome, TipoRelatorio* tipo, TipoLeitura* leitura) {
    if (nome == QLatin1String("leituras")) {
        *tipo = TipoRelatorio::Leituras;
    } else if (nome == QLatin1String("grafico-temperatura") || nome == QLatin1String("grafico-umidade")) {
        *tipo = TipoRelatorio::Graficos;
        *leitura = nome.endsWith(QLatin1String("umidade")) ? TipoLeitura::Umidade : TipoLeitura::Temperatura;
    } else if (nome == QLatin1String("eventos")) {
        *tipo = TipoRelatorio::Eventos;
    } else {
        return false;
    }
    return true;
}

QString Linha(const TSeloRelatorio& selo) {
    const TCampos c = Campos(selo);
    QString linha = QLatin1String(kMarca);
    for (const QString& chave : Ordem()) {
        // Letters, digits and "-_.:+ " stay as they are, and everything else, ';' and '='
        // included, is percent-encoded, so a value can never split the line; LerLinha reverses
        // this.
        linha += ';' + chave + '=' + QString::fromLatin1(QUrl::toPercentEncoding(c.value(chave), "-_.:+ "));
    }
    return linha;
}

QByteArray Xmp(const TSeloRelatorio& selo, const QString& titulo) {
    const TCampos c = Campos(selo);
    // The packet header here and the trailer added at the end wrap the XML written in between.
    QByteArray saida("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n");
    QXmlStreamWriter x(&saida);
    x.setAutoFormatting(true);
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    const QString arvalis = QLatin1String(kEspaco);
    // Declared before the first start element, so all of them land on xmpmeta, the root.
    x.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    x.writeNamespace(rdf, QStringLiteral("rdf"));
    x.writeNamespace(dc, QStringLiteral("dc"));
    x.writeNamespace(xmp, QStringLiteral("xmp"));
    x.writeNamespace(arvalis, QStringLiteral("arvalis"));
    x.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    x.writeStartElement(rdf, QStringLiteral("RDF"));
    x.writeStartElement(rdf, QStringLiteral("Description"));
    x.writeAttribute(rdf, QStringLiteral("about"), QString());
    x.writeStartElement(dc, QStringLiteral("title"));
    x.writeStartElement(rdf, QStringLiteral("Alt"));
    x.writeStartElement(rdf, QStringLiteral("li"));
    x.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    x.writeCharacters(titulo);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(dc, QStringLiteral("creator"));
    x.writeStartElement(rdf, QStringLiteral("Seq"));
    x.writeTextElement(rdf, QStringLiteral("li"), selo.usuario);
    x.writeEndElement();
    x.writeEndElement();
    // Uses the same emitido text as the seal field, so CreateDate and arvalis:emitido agree.
    x.writeTextElement(xmp, QStringLiteral("CreateDate"), c.value(QStringLiteral("emitido")));
    x.writeTextElement(xmp, QStringLiteral("CreatorTool"), QStringLiteral("Arvalis ") + selo.versao);
    for (const QString& chave : Ordem()) {
        x.writeTextElement(arvalis, chave, c.value(chave));
    }
    // Closes Description, RDF and xmpmeta, in that order.
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    saida += "\n<?xpacket end=\"r\"?>";
    return saida;
}

std::optional<TSeloRelatorio> Ler(const QByteArray& arquivo, QString* erro) {
    // A file starting with the PDF header is only searched for XMP, never for a seal line.
    std::optional<TCampos> c = arquivo.startsWith("%PDF") ? LerXmp(arquivo) : LerLinha(arquivo);
    if (!c) {
        if (erro) {
            *erro = QStringLiteral("o arquivo não traz o selo de verificação de um relatório do Arvalis");
        }
        return std::nullopt;
    }
    return DeCampos(*c, erro);
}

}  // namespace SeloRelatorio

/*
 * Holds the readings grid as rows of seven cells, each with a text, a state and a tooltip, served
 * through the Qt table model roles. Montar rebuilds every row inside a model reset and records in
 * m_temSensor, kept parallel to m_linhas, which rows have a sensor. Resetar, MarcarConexaoPerdida
 * and AtualizarLinha change cells in place and emit dataChanged for whole rows. Valor sorts each
 * value into the service's no-reading codes or a number checked against its limits.
 */
#include "ModeloGrade.h"

#include "NumeroDecimal.h"
#include "SilencioSensores.h"
#include "TextosGrade.h"
#include "UntConst.h"

namespace {

// The value text of a sensor row with no value yet; AlgumSensorLido counts it as not read.
const QString kSemSensor = QString::fromLatin1(UntConst::kTextoSemSensor);

}  // namespace

TModeloGrade::TModeloGrade(const QLocale& local, QObject* pai)
    : QAbstractTableModel(pai),
      m_local(local),
      m_cabecalhos({QStringLiteral("Sensor"), QStringLiteral("Temperatura"), QStringLiteral("Umidade"),
                    QStringLiteral("Temp.Min."), QStringLiteral("Temp.Max."), QStringLiteral("Umid.Min."),
                    QStringLiteral("Umid.Max.")}) {}

int TModeloGrade::rowCount(const QModelIndex& pai) const {
    // A flat table: a valid parent has no children, so views see a single level.
    return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int TModeloGrade::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : kColunas;
}

QVariant TModeloGrade::data(const QModelIndex& indice, int papel) const {
    // An index past the rows, such as one kept from before Montar, gives an empty variant instead
    // of an out-of-range access.
    if (!indice.isValid() || indice.row() >= m_linhas.size() || indice.column() >= kColunas) {
        return {};
    }
    const TCelula& c = m_linhas[indice.row()][static_cast<std::size_t>(indice.column())];
    switch (papel) {
        case Qt::DisplayRole:
            return c.texto;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ToolTipRole:
            // An empty tooltip goes back as an invalid variant, so the view shows none.
            return c.dica.isEmpty() ? QVariant() : QVariant(c.dica);
        case EstadoRole:
            // The state travels as an int through the custom role for the views to draw.
            return static_cast<int>(c.estado);
        default:
            return {};
    }
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 &&
        secao < m_cabecalhos.size()) {
        return m_cabecalhos.at(secao);
    }
    if (orientacao == Qt::Vertical && papel == Qt::DisplayRole) {
        // Row headers count from 1, so row 0 shows 1, the sensor number.
        return secao + 1;
    }
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

void TModeloGrade::DefinirCabecalhos(const QStringList& textos) {
    // Texts past the seventh are ignored and missing ones keep the current header; the whole
    // horizontal range is signalled anyway.
    for (int i = 0; i < kColunas && i < textos.size(); ++i) {
        m_cabecalhos[i] = textos.at(i);
    }
    emit headerDataChanged(Qt::Horizontal, 0, kColunas - 1);
}

void TModeloGrade::Montar(int quantidade, const QList<TLinhaGrade>& linhas) {
    beginResetModel();
    // A negative count gives an empty grid; rows with no listed sensor keep empty texts.
    m_linhas = QList<TLinha>(std::max(quantidade, 0));
    m_temSensor = QList<bool>(m_linhas.size(), false);
    for (const TLinhaGrade& l : linhas) {
        // Termometro counts from 1; a non-numeric value gives 0 and then row -1, so it is skipped
        // like any number outside the grid. A repeated number overwrites the earlier line.
        const int r = l.Termometro.toInt() - 1;
        if (r < 0 || r >= m_linhas.size()) {
            continue;
        }
        TLinha& linha = m_linhas[r];
        m_temSensor[r] = true;
        linha[kSensor].texto = l.NomeSensor.trimmed();
        // The values show the no-sensor text until the first AtualizarLinha for the row.
        linha[kTemperatura].texto = linha[kUmidade].texto = kSemSensor;
        linha[kTempMin].texto = TextosGrade::TextoLimite(l.TemperaturaMinima, true, m_local);
        linha[kTempMax].texto = TextosGrade::TextoLimite(l.TemperaturaMaxima, true, m_local);
        linha[kUmidMin].texto = TextosGrade::TextoLimite(l.UmidadeMinima, false, m_local);
        linha[kUmidMax].texto = TextosGrade::TextoLimite(l.UmidadeMaxima, false, m_local);
    }
    endResetModel();
}

void TModeloGrade::Resetar() {
    for (int r = 0; r < m_linhas.size(); ++r) {
        // Rows without a sensor are skipped entirely, their texts, states and tooltips untouched.
        if (!m_temSensor[r]) {
            continue;
        }
        for (TCelula& c : m_linhas[r]) {
            c.estado = Estado::Normal;
            c.dica.clear();
        }
        m_linhas[r][kTemperatura].texto = m_linhas[r][kUmidade].texto = kSemSensor;
        Emitir(r, 0, kColunas - 1);
    }
}

void TModeloGrade::MarcarConexaoPerdida(const QDateTime& desde) {
    const QString dica = QString::fromUtf8("Conexão com o serviço perdida às ") +
                         desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Every row is greyed, sensor or not, but only sensor rows get the lost-connection value text.
    for (int r = 0; r < m_linhas.size(); ++r) {
        for (TCelula& c : m_linhas[r]) {
            c.estado = Estado::SemConexao;
            c.dica = dica;
        }
        if (m_temSensor[r]) {
            m_linhas[r][kTemperatura].texto = m_linhas[r][kUmidade].texto = QString::fromUtf8("Sem conexão");
        }
        Emitir(r, 0, kColunas - 1);
    }
}

void TModeloGrade::Valor(TCelula& c, const QString& valor, const QString& mostrar, double minimo,
                         double maximo, bool temperatura, const QDateTime& ouvido) const {
    c.dica.clear();
    // The three UntConst codes mark a missing reading; any other value is read as a number.
    if (valor == QLatin1String(UntConst::kValorSemLeitura)) {
        c.texto = QStringLiteral("Aguardando leitura");
        c.estado = Estado::SemLeitura;
    } else if (valor == QLatin1String(UntConst::kValorSemSensor)) {
        // A silent sensor with a known last reading shows its time, such as "Sem resposta desde
        // 14:05", with the full date in the tooltip; without one it shows the service's display
        // text.
        c.texto = ouvido.isValid()
                      ? QStringLiteral("Sem resposta desde ") + ouvido.toString(QStringLiteral("HH:mm"))
                      : mostrar;
        c.dica = ouvido.isValid() ? QString::fromUtf8("Última leitura às ") +
                                        ouvido.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                  : QString();
        c.estado = Estado::SemLeitura;
    } else if (valor == QLatin1String(UntConst::kValorNaoMonitorado)) {
        c.texto = mostrar;
        c.estado = Estado::SemLeitura;
    } else {
        // Dereferenced unchecked: AtualizarLinha has already returned false through
        // TextosGrade::Celulas for a value that is neither a code nor a number.
        const double v = *NumeroDecimal::LerNormalizado(valor, m_local);
        c.texto =
            temperatura ? TextosGrade::TextoTemperatura(v, m_local) : TextosGrade::TextoUmidade(v, m_local);
        // The limits themselves count as out of range: with minimum 2 and maximum 8, both 2 and 8
        // are ForaDaFaixa while 2.1 is Normal.
        c.estado = v >= maximo || v <= minimo ? Estado::ForaDaFaixa : Estado::Normal;
    }
}

bool TModeloGrade::AtualizarLinha(const TLinhaGrade& l, const TSilencioSensores& silencio) {
    // The check comes before any cell changes, so a rejected line leaves the row as it was.
    if (!TextosGrade::Celulas(l, m_local)) {
        return false;
    }
    const int r = l.Termometro.toInt() - 1;
    if (r < 0 || r >= m_linhas.size()) {
        // A sensor outside the grid is no error: true is returned and nothing changes.
        return true;
    }
    TLinha& linha = m_linhas[r];
    // The lost-connection grey is cleared from every cell of the row, name and limits included;
    // only the two value cells are then recomputed.
    for (TCelula& c : linha) {
        if (c.estado == Estado::SemConexao) {
            c.estado = Estado::Normal;
            c.dica.clear();
        }
    }
    // Both value cells use the same last-reading time of the sensor.
    const QDateTime ouvido = silencio.UltimaLeitura(l.Termometro);
    Valor(linha[kTemperatura], l.Temperatura, l.TemperaturaMostrar, l.TemperaturaMinima, l.TemperaturaMaxima,
          true, ouvido);
    Valor(linha[kUmidade], l.Umidade, l.UmidadeMostrar, l.UmidadeMinima, l.UmidadeMaxima, false, ouvido);
    Emitir(r, 0, kColunas - 1);
    return true;
}

QString TModeloGrade::Texto(int linha, int coluna) const {
    return linha >= 0 && linha < m_linhas.size() && coluna >= 0 && coluna < kColunas
               ? m_linhas[linha][static_cast<std::size_t>(coluna)].texto
               : QString();
}

TModeloGrade::Estado TModeloGrade::EstadoCelula(int linha, int coluna) const {
    return linha >= 0 && linha < m_linhas.size() && coluna >= 0 && coluna < kColunas
               ? m_linhas[linha][static_cast<std::size_t>(coluna)].estado
               : Estado::Normal;
}

bool TModeloGrade::AlgumSensorLido() const {
    for (const TLinha& l : m_linhas) {
        // Blank rows and rows still showing the no-sensor text do not count; waiting or
        // lost-connection texts do.
        if (!l[kTemperatura].texto.isEmpty() && l[kTemperatura].texto != kSemSensor) {
            return true;
        }
    }
    return false;
}

void TModeloGrade::Emitir(int linha, int primeira, int ultima) {
    // One signal spanning the given columns of a single row.
    emit dataChanged(index(linha, primeira), index(linha, ultima));
}

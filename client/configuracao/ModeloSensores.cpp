/*
 * Implements the sensor table model. Rows come from the service by position or from Redimensionar.
 * Each edit is built on a copy of its row by ComValor and, while validation is on, checked by
 * Checar through Recusa before it is stored. After each reload or stored edit, the address list
 * m_memValidar is rebuilt from the rows, so the next address check sees the stored addresses. Rows
 * that a smaller count drops wait in m_removidos until a larger count brings them back.
 */
#include "ModeloSensores.h"

#include <algorithm>
#include <cmath>

#include <QBrush>
#include <QHash>

#include "TabelaRemota.h"

using namespace RegrasEdicao;

namespace {

// A null or invalid value is an absent limit. Any other value is read as text by LerLimite.
Valor Numero(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        return std::nullopt;
    }
    return LerLimite(v.toString());
}

// Fixed-width columns come padded with blanks.
QString TextoSemBrancosFinais(QString s) {
    // Only trailing blanks go, and leading ones stay: "Sala   " becomes "Sala".
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) {
        s.chop(1);
    }
    return s;
}

}  // namespace

TModeloSensores::TModeloSensores(QObject* pai) : QAbstractTableModel(pai) {}

void TModeloSensores::Carregar(const TTabelaRemota& lista) {
    DefinirLinhas(LinhasDe(lista));
}

QList<TLinhaSensor> TModeloSensores::LinhasDe(const TTabelaRemota& lista) {
    QList<TLinhaSensor> linhas;
    for (int i = 0; i < lista.QuantidadeLinhas(); ++i) {
        const QVariantList& v = lista.Linha(i);
        // Service rows with fewer than 11 values are skipped, not padded. Positions 0 to 10 hold
        // the number, the name, the four limits, the address, the port, the test flag, the result
        // and the status.
        if (v.size() < 11) {
            continue;
        }
        TLinhaSensor l;
        l.Sensor = v.at(0).toInt();
        l.NomeSensor = TextoSemBrancosFinais(v.at(1).toString());
        l.TemperaturaMinima = Numero(v.at(2));
        l.TemperaturaMaxima = Numero(v.at(3));
        l.UmidadeMinima = Numero(v.at(4));
        l.UmidadeMaxima = Numero(v.at(5));
        // A null address stays a null QString, as TLinhaSensor::IP expects.
        l.IP = v.at(6).isNull() ? QString() : v.at(6).toString();
        l.Porta = v.at(7).toInt();
        l.Testar = v.at(8).toString();
        l.Resultado = v.at(9).toString();
        l.Status = v.at(10).toString();
        l.StatusBoolean = l.Status == QLatin1String("S");
        linhas << l;
    }
    return linhas;
}

void TModeloSensores::DefinirLinhas(const QList<TLinhaSensor>& linhas) {
    beginResetModel();
    m_linhas = linhas;
    endResetModel();
    RefazerMemValidar();
}

void TModeloSensores::RefazerMemValidar() {
    m_memValidar.clear();
    for (const TLinhaSensor& l : std::as_const(m_linhas)) {
        m_memValidar << TIpSensor{IpSemBrancos(l.IP), l.Sensor};
    }
}

void TModeloSensores::Redimensionar(int n) {
    // The validation switch is off during the rebuild and is set back to its earlier value at the
    // end.
    const bool validava = m_validar;
    m_validar = false;
    // Held rows from earlier shrinks are merged with the current rows, and a current row replaces
    // a held one with the same number. The scan stops at the first row numbered 0, so rows after
    // it are not remembered.
    QHash<int, TLinhaSensor> lembrados = m_removidos;
    for (const TLinhaSensor& l : std::as_const(m_linhas)) {
        if (l.Sensor == 0) {
            break;
        }
        lembrados.insert(l.Sensor, l);
    }
    QList<TLinhaSensor> novas;
    for (int s = 1; s <= n; ++s) {
        TLinhaSensor l;
        l.Sensor = s;
        // Every rebuilt row gets port 8204, recalled ones too, and empty Testar and Resultado.
        l.Porta = 8204;
        if (const auto it = lembrados.constFind(s); it != lembrados.constEnd()) {
            l.NomeSensor = it->NomeSensor;
            // A recalled row keeps its name and address and its missing limits take the defaults
            // (18/30 temperature, 1/99 humidity). Status is derived again from its check box.
            l.TemperaturaMinima = it->TemperaturaMinima.value_or(18);
            l.TemperaturaMaxima = it->TemperaturaMaxima.value_or(30);
            l.UmidadeMinima = it->UmidadeMinima.value_or(1);
            l.UmidadeMaxima = it->UmidadeMaxima.value_or(99);
            l.IP = it->IP;
            l.Status = it->StatusBoolean ? QStringLiteral("S") : QStringLiteral("N");
        } else {
            l.NomeSensor = QString::number(s);
            l.TemperaturaMinima = 18;
            l.TemperaturaMaxima = 30;
            l.UmidadeMinima = 1;
            l.UmidadeMaxima = 99;
            l.Status = QStringLiteral("S");
        }
        l.StatusBoolean = l.Status == QLatin1String("S");
        novas << l;
    }
    m_removidos.clear();
    // Only numbers above n are held for later. Going from 5 to 3 holds sensors 4 and 5, and a
    // later count of 5 restores them with their values.
    for (auto it = lembrados.cbegin(); it != lembrados.cend(); ++it) {
        if (it.key() > n) {
            m_removidos.insert(it.key(), it.value());
        }
    }
    DefinirLinhas(novas);
    m_validar = validava;
}

int TModeloSensores::MaiorNumero() const {
    int maior = 0;
    for (const TLinhaSensor& l : m_linhas) {
        maior = std::max(maior, l.Sensor);
    }
    return maior;
}

void TModeloSensores::DefinirResultado(int linha, const QString& resultado) {
    if (linha < 0 || linha >= m_linhas.size()) {
        return;
    }
    m_linhas[linha].Resultado = resultado;
    // Only the result cell is repainted.
    emit dataChanged(index(linha, kResultado), index(linha, kResultado));
}

int TModeloSensores::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int TModeloSensores::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : kColunas;
}

// One decimal as the grid always showed, two when the limit has them (2,25).
QString TModeloSensores::TextoNumero(const Valor& v) const {
    if (!v) {
        return QString();
    }
    // The value gets one decimal when ten times it is whole within 1e-6, and kDecimaisLimite
    // decimals otherwise. 2.5 gives 25 and shows "2,5" in a decimal-comma locale, 18 shows "18,0",
    // and 2.25 gives 22.5 and shows "2,25".
    const bool umaCasa = std::abs(std::round(*v * 10) - *v * 10) < 1e-6;
    return m_local.toString(*v, 'f', umaCasa ? 1 : kDecimaisLimite);
}

QVariant TModeloSensores::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= m_linhas.size()) {
        return {};
    }
    const TLinhaSensor& l = m_linhas.at(i.row());
    if (papel == Qt::CheckStateRole && i.column() == kMonitorar) {
        return l.StatusBoolean ? Qt::Checked : Qt::Unchecked;
    }
    if (papel == Qt::TextAlignmentRole) {
        // The name is left-aligned and every other column is centered.
        return i.column() == kNome ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    }
    if (papel == Qt::BackgroundRole && i.column() == kTestar) {
        return QBrush(Qt::white);
    }
    if (papel != Qt::DisplayRole && papel != Qt::EditRole) {
        return {};
    }
    switch (i.column()) {
        case kSensor:
            return l.Sensor;
        case kNome:
            return l.NomeSensor;
        case kTpMin:
            return TextoNumero(l.TemperaturaMinima);
        case kTpMax:
            return TextoNumero(l.TemperaturaMaxima);
        case kUmMin:
            return TextoNumero(l.UmidadeMinima);
        case kUmMax:
            return TextoNumero(l.UmidadeMaxima);
        case kIP:
            return l.IP;
        case kPorta:
            return l.Porta;
        case kTestar:
            // The test flag is returned only for the edit role, so the cell displays nothing.
            return papel == Qt::EditRole ? l.Testar : QVariant();
        case kResultado:
            return l.Resultado;
        default:
            return {};
    }
}

TRecusa TModeloSensores::Checar(int coluna, const TLinhaSensor& nova) const {
    switch (coluna) {
        case kNome:
            return ChecarNomeSensor(nova.NomeSensor);
        case kTpMin:
            // Both the minimum and the maximum check get both limits, so one can be checked
            // against the other.
            return ChecarTemperaturaMinima(nova.TemperaturaMinima, nova.TemperaturaMaxima);
        case kTpMax:
            return ChecarTemperaturaMaxima(nova.TemperaturaMinima, nova.TemperaturaMaxima);
        case kUmMin:
            return ChecarUmidadeMinima(nova.UmidadeMinima, nova.UmidadeMaxima);
        case kUmMax:
            return ChecarUmidadeMaxima(nova.UmidadeMinima, nova.UmidadeMaxima);
        case kIP:
            // The address is checked with the sensor number against m_memValidar, which holds the
            // stored rows, this row's old address included.
            return ChecarIp(nova.IP, nova.Sensor, m_memValidar);
        default:
            return {};
    }
}

TLinhaSensor TModeloSensores::ComValor(int linha, int coluna, const QString& texto, bool* naoNumero) const {
    TLinhaSensor nova = m_linhas.at(linha);
    *naoNumero = false;
    // A text LerLimite cannot read sets naoNumero unless it is blank. A blank text empties the
    // limit without an error.
    const auto limite = [&](Valor& campo) {
        campo = LerLimite(texto);
        *naoNumero = !campo && !texto.trimmed().isEmpty();
    };
    switch (coluna) {
        case kNome:
            // With validation on, the whole name is kept so ChecarNomeSensor can refuse it. With
            // validation off, the name is cut to kTamanhoNomeSensor characters.
            nova.NomeSensor = m_validar ? texto : texto.left(kTamanhoNomeSensor);
            break;
        case kTpMin:
            limite(nova.TemperaturaMinima);
            break;
        case kTpMax:
            limite(nova.TemperaturaMaxima);
            break;
        case kUmMin:
            limite(nova.UmidadeMinima);
            break;
        case kUmMax:
            limite(nova.UmidadeMaxima);
            break;
        case kIP:
            // The address is capped at 255 characters and the test flag at 1.
            nova.IP = texto.left(255);
            break;
        case kTestar:
            nova.Testar = texto.left(1);
            break;
        default:
            break;
    }
    return nova;
}

TRecusa TModeloSensores::Recusa(const QModelIndex& i, const QString& texto) const {
    // With validation off or an invalid cell, every text is accepted.
    if (!m_validar || !i.isValid() || i.row() >= m_linhas.size()) {
        return {};
    }
    bool naoNumero = false;
    const TLinhaSensor nova = ComValor(i.row(), i.column(), texto, &naoNumero);
    if (naoNumero) {
        // The refusal carries the message key and the trimmed text as its argument.
        return {"cstNumeroInvalido", {texto.trimmed()}};
    }
    return Checar(i.column(), nova);
}

bool TModeloSensores::setData(const QModelIndex& i, const QVariant& valor, int papel) {
    if (!i.isValid() || i.row() >= m_linhas.size()) {
        return false;
    }
    TLinhaSensor nova = m_linhas.at(i.row());
    if (papel == Qt::CheckStateRole && i.column() == kMonitorar) {
        nova.StatusBoolean = valor.toInt() == Qt::Checked;
        nova.Status = nova.StatusBoolean ? QStringLiteral("S") : QStringLiteral("N");
    } else if (papel == Qt::EditRole && (flags(i) & Qt::ItemIsEditable || i.column() == kTestar)) {
        if (const TRecusa recusa = Recusa(i, valor.toString())) {
            if (m_aoRecusar) {
                m_aoRecusar(recusa);
            }
            return false;
        }
        bool naoNumero = false;
        // naoNumero is not read here: with validation on, a non-number was already refused, and
        // with it off, such a limit is stored empty.
        nova = ComValor(i.row(), i.column(), valor.toString(), &naoNumero);
    } else {
        return false;
    }
    m_linhas[i.row()] = nova;
    // Each stored change, the check box too, rebuilds m_memValidar and repaints the whole row.
    RefazerMemValidar();
    emit dataChanged(index(i.row(), 0), index(i.row(), kColunas - 1));
    return true;
}

Qt::ItemFlags TModeloSensores::flags(const QModelIndex& i) const {
    if (!i.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (i.column()) {
        case kMonitorar:
            // The check box column is checkable but not editable. Sensor, Porta, Testar and
            // Resultado fall to the default and are read-only.
            return f | Qt::ItemIsUserCheckable;
        case kNome:
        case kTpMin:
        case kTpMax:
        case kUmMin:
        case kUmMax:
        case kIP:
            return f | Qt::ItemIsEditable;
        default:
            return f;
    }
}

QVariant TModeloSensores::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o == Qt::Horizontal && papel == Qt::ToolTipRole && secao == kNome) {
        return QStringLiteral("Até %1 caracteres").arg(kTamanhoNomeSensor);
    }
    if (o != Qt::Horizontal || papel != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    static const char* const kTitulos[kColunas] = {"Monitorar", "Sensor",  "Nome",     "Tp.Mín.",
                                                   "Tp.Máx.",   "Um.Mín.", "Um.Máx.",  "IP",
                                                   "Porta",     "Testar",  "Resultado"};
    // Titles follow the Coluna order, and a section outside it gives an empty QVariant.
    return secao >= 0 && secao < kColunas ? QString::fromUtf8(kTitulos[secao]) : QVariant();
}

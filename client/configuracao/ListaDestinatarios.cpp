/*
 * Implements a table model of recipient rows, each held as a string list with one string per named
 * field, shared by a grid and a set of edit boxes. Carregar and DefinirLinhas replace every row
 * and reset the model. Nova appends a row and enters the insert state; Salvar leaves that state by
 * writing the given fields into the row, and Cancelar leaves it by removing the row. While
 * inserting, and while m_mudando is set during a row insert or removal, the grid's cursor cannot
 * change m_atual, so only these methods set the current row. Each change of state ends with
 * EstadoMudou.
 */
#include "ListaDestinatarios.h"

#include "NivelDestinatario.h"
#include "TabelaRemota.h"

TListaDestinatarios::TListaDestinatarios(QStringList campos, ChecagemInsercao insercao, ChecagemLinha linha,
                                         QObject* pai)
    : QAbstractTableModel(pai),
      m_campos(std::move(campos)),
      m_checarInsercao(std::move(insercao)),
      m_checarLinha(std::move(linha)) {
    // indexOf gives -1 when the fields hold no "Nivel", which NivelEditavel and columnCount read
    // as no level column.
    m_nivel = static_cast<int>(m_campos.indexOf(QStringLiteral("Nivel")));
}

void TListaDestinatarios::Carregar(const TTabelaRemota& tabela) {
    // A list without the level field counts as true, so only a list with "Nivel" whose table has
    // no such column (IndiceColuna negative) makes the level read-only. For example, fields
    // {"NomeConta", "dsPara", "Nivel"} against a table without "Nivel" give false.
    m_nivelDoServico = m_nivel < 0 || tabela.IndiceColuna(m_campos.at(m_nivel)) >= 0;
    QList<QStringList> linhas;
    for (int i = 0; i < tabela.QuantidadeLinhas(); ++i) {
        QStringList campos;
        for (const QString& c : std::as_const(m_campos)) {
            const QVariant v = tabela.Valor(i, c);
            // A null value becomes an empty string, so a level the service does not send stays
            // empty, and data shows it as level 1.
            campos << (v.isNull() ? QString() : v.toString());
        }
        linhas << campos;
    }
    DefinirLinhas(linhas);
}

void TListaDestinatarios::DefinirLinhas(const QList<QStringList>& linhas) {
    beginResetModel();
    m_linhas = linhas;
    // Short rows are padded with empty strings up to the field count, so the indexed writes
    // nova[m_nivel] and m_linhas[r][m_nivel] stay in range. Longer rows are kept as they are.
    for (QStringList& l : m_linhas) {
        while (l.size() < m_campos.size()) {
            l << QString();
        }
    }
    m_inserindo = false;
    // A reload drops any pending insert and makes the first row current, or -1 when there are no
    // rows.
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    endResetModel();
    emit EstadoMudou();
}

void TListaDestinatarios::DefinirAtual(int linha) {
    // Grid cursor moves are ignored during a row insert or removal, during an insert (the new row
    // stays current), when the row is unchanged, and when the row is out of range. -1 is accepted
    // and means no current row.
    if (m_mudando || m_inserindo || linha == m_atual || linha < -1 || linha >= m_linhas.size()) {
        return;
    }
    m_atual = linha;
    emit EstadoMudou();
}

QStringList TListaDestinatarios::LinhaVazia() const {
    QStringList vazia;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        vazia << QString();
    }
    return vazia;
}

QStringList TListaDestinatarios::LinhaAtual() const {
    if (m_atual < 0 || m_atual >= m_linhas.size()) {
        return LinhaVazia();
    }
    return m_linhas.at(m_atual);
}

RegrasEdicao::TRecusa TListaDestinatarios::Nova() {
    if (m_inserindo) {
        return nullptr;
    }
    if (const char* chave =
            m_checarInsercao ? m_checarInsercao(static_cast<int>(m_linhas.size())) : nullptr) {
        return chave;
    }
    const int n = static_cast<int>(m_linhas.size());
    // m_mudando keeps the grid's cursor signal from moving m_atual while the row is added. m_atual
    // is set to n just after.
    m_mudando = true;
    beginInsertRows({}, n, n);
    QStringList nova = LinhaVazia();
    if (NivelEditavel()) {
        // Only an editable level starts at kPrimeiro. Otherwise the field stays empty, so the
        // service keeps what it stores.
        nova[m_nivel] = QString::number(NivelDestinatario::kPrimeiro);
    }
    m_linhas << nova;
    endInsertRows();
    m_mudando = false;
    m_atual = n;
    m_inserindo = true;
    emit EstadoMudou();
    return nullptr;
}

RegrasEdicao::TRecusa TListaDestinatarios::Salvar(const QStringList& campos) {
    if (!m_inserindo || m_atual < 0) {
        return {};
    }
    // Outside the insert state nothing is stored and an empty refusal comes back. The row check
    // runs first, then the duplicate check of field 0 against field 0 of every other row.
    if (RegrasEdicao::TRecusa recusa = m_checarLinha ? m_checarLinha(campos) : RegrasEdicao::TRecusa()) {
        return recusa;
    }
    QStringList outras;
    for (int i = 0; i < m_linhas.size(); ++i) {
        if (i != m_atual) {
            outras << m_linhas.at(i).value(0);
        }
    }
    if (const char* chave = RegrasEdicao::ChecarContaDuplicada(campos.value(0), outras)) {
        return chave;
    }
    QStringList linha = m_linhas.at(m_atual);
    // Only the overlap of the given fields and the row is copied. With three fields and two
    // values, the third (the level) keeps the value Nova gave it.
    for (qsizetype i = 0; i < campos.size() && i < linha.size(); ++i) {
        linha[i] = campos.at(i);
    }
    m_linhas[m_atual] = linha;
    m_inserindo = false;
    emit dataChanged(index(m_atual, 0), index(m_atual, columnCount() - 1));
    emit EstadoMudou();
    return nullptr;
}

void TListaDestinatarios::Cancelar() {
    if (!m_inserindo) {
        return;
    }
    // The inserted row was appended at the end, so after removing it the last remaining row
    // becomes current.
    Remover(m_atual);
    m_inserindo = false;
    m_atual = m_linhas.isEmpty() ? -1 : static_cast<int>(m_linhas.size()) - 1;
    emit EstadoMudou();
}

void TListaDestinatarios::Apagar() {
    if (m_inserindo || m_atual < 0 || m_atual >= m_linhas.size()) {
        return;
    }
    Remover(m_atual);
    // The same index stays current, which now points at the next row. Deleting row 2 of rows 0 to
    // 2 gives min(2, 1) = 1, and deleting the only row gives -1.
    m_atual = std::min(m_atual, static_cast<int>(m_linhas.size()) - 1);
    emit EstadoMudou();
}

void TListaDestinatarios::Remover(int linha) {
    // The grid moves its cursor while rows go: the current row is ours to set afterwards.
    m_mudando = true;
    beginRemoveRows({}, linha, linha);
    m_linhas.removeAt(linha);
    endRemoveRows();
    m_mudando = false;
}

int TListaDestinatarios::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int TListaDestinatarios::columnCount(const QModelIndex& pai) const {
    // The level column is shown whenever the fields hold "Nivel", even when the level is
    // read-only.
    return pai.isValid() ? 0 : (m_nivel >= 0 ? 2 : 1);
}

QVariant TListaDestinatarios::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= m_linhas.size()) {
        return {};
    }
    if (i.column() == kColunaNivel) {
        if (papel == Qt::TextAlignmentRole) {
            return Qt::AlignCenter;
        }
        if (papel != Qt::DisplayRole && papel != Qt::EditRole) {
            return {};
        }
        // A row without a level (the service sends none) is level 1 for the service's alerts.
        const QString nivel = m_linhas.at(i.row()).value(m_nivel);
        return nivel.isEmpty() ? QString::number(NivelDestinatario::kPrimeiro) : nivel;
    }
    if (papel != Qt::DisplayRole) {
        return {};
    }
    // Column 0 shows the first field for the display role only, so the grid never edits it.
    return m_linhas.at(i.row()).value(0);
}

QVariant TListaDestinatarios::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o == Qt::Horizontal && papel == Qt::DisplayRole) {
        if (secao == 0) {
            return QStringLiteral("Conta");
        }
        if (secao == kColunaNivel) {
            return QString::fromUtf8("Nível");
        }
    }
    if (o == Qt::Horizontal && papel == Qt::ToolTipRole && secao == kColunaNivel) {
        return NivelEditavel()
                   ? QString::fromUtf8(
                         "1: recebe todo alerta. 2 e 3: recebem o alarme que ninguém reconheceu "
                         "(escalonamento, minutos nas opções de e-mail).")
                   : QString::fromUtf8("O serviço conectado não guarda níveis: todos são nível 1.");
    }
    return QAbstractTableModel::headerData(secao, o, papel);
}

Qt::ItemFlags TListaDestinatarios::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Only the level column becomes editable, and only while NivelEditavel holds.
    if (i.isValid() && i.column() == kColunaNivel && NivelEditavel()) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TListaDestinatarios::setData(const QModelIndex& i, const QVariant& valor, int papel) {
    if (!i.isValid() || i.row() >= m_linhas.size() || i.column() != kColunaNivel || papel != Qt::EditRole ||
        !NivelEditavel() || RegrasEdicao::ChecarNivel(valor.toString())) {
        return false;
    }
    // The dereference relies on ChecarNivel having accepted the text. The level is stored as its
    // number, and an unchanged level emits no dataChanged but still returns true.
    const QString nivel = QString::number(*NivelDestinatario::Ler(valor.toString()));
    if (m_linhas.at(i.row()).value(m_nivel) != nivel) {
        m_linhas[i.row()][m_nivel] = nivel;
        emit dataChanged(i, i);
    }
    return true;
}

#include "ListaDestinatarios.h"

#include "TabelaRemota.h"

TListaDestinatarios::TListaDestinatarios(QStringList campos, ChecagemInsercao insercao, ChecagemLinha linha,
                                         QObject* pai)
    : QAbstractTableModel(pai),
      m_campos(std::move(campos)),
      m_checarInsercao(std::move(insercao)),
      m_checarLinha(std::move(linha)) {}

void TListaDestinatarios::Carregar(const TTabelaRemota& tabela) {
    QList<QStringList> linhas;
    for (int i = 0; i < tabela.QuantidadeLinhas(); ++i) {
        QStringList campos;
        for (const QString& c : std::as_const(m_campos)) {
            const QVariant v = tabela.Valor(i, c);
            campos << (v.isNull() ? QString() : v.toString());
        }
        linhas << campos;
    }
    DefinirLinhas(linhas);
}

void TListaDestinatarios::DefinirLinhas(const QList<QStringList>& linhas) {
    beginResetModel();
    m_linhas = linhas;
    m_inserindo = false;
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    endResetModel();
    emit EstadoMudou();
}

void TListaDestinatarios::DefinirAtual(int linha) {
    if (m_mudando || m_inserindo || linha == m_atual || linha < -1 || linha >= m_linhas.size()) {
        return;
    }
    m_atual = linha;
    emit EstadoMudou();
}

QStringList TListaDestinatarios::LinhaAtual() const {
    if (m_atual < 0 || m_atual >= m_linhas.size()) {
        QStringList vazia;
        for (qsizetype i = 0; i < m_campos.size(); ++i) {
            vazia << QString();
        }
        return vazia;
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
    m_mudando = true;
    beginInsertRows({}, n, n);
    QStringList vazia;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        vazia << QString();
    }
    m_linhas << vazia;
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
    m_linhas[m_atual] = campos;
    m_inserindo = false;
    emit dataChanged(index(m_atual, 0), index(m_atual, 0));
    emit EstadoMudou();
    return nullptr;
}

void TListaDestinatarios::Cancelar() {
    if (!m_inserindo) {
        return;
    }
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
    return pai.isValid() ? 0 : 1;
}

QVariant TListaDestinatarios::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= m_linhas.size() || papel != Qt::DisplayRole) {
        return {};
    }
    return m_linhas.at(i.row()).value(0);
}

QVariant TListaDestinatarios::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao == 0) {
        return QStringLiteral("Conta");
    }
    return QAbstractTableModel::headerData(secao, o, papel);
}

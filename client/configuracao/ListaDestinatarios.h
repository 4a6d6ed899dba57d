#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "RegrasEdicao.h"

class TTabelaRemota;

// A recipient editing table (teEmailsLista or teSmsLista): rows of text fields, the grid's single column
// "Conta" (the first field), the current row and the browse / insert state the buttons follow. A new
// row passes the insert check first (the row limit), and is kept only when the row check accepts it and
// no other row has its account name (the service keeps one row per name); the checks return the refusal
// (its message key, nullptr when accepted). Lives on the UI thread, owned by the dialog.
//
//   TListaDestinatarios lista({"NomeConta", "dsPara"}, RegrasEdicao::ChecarInsercaoEmail, checarLinha);
//   if (!lista.Nova()) { lista.Salvar({"Plantão", "plantao@exemplo.com"}); }
class TListaDestinatarios : public QAbstractTableModel {
    Q_OBJECT
  public:
    using ChecagemInsercao = std::function<const char*(int linhas)>;
    using ChecagemLinha = std::function<RegrasEdicao::TRecusa(const QStringList& campos)>;

    TListaDestinatarios(QStringList campos, ChecagemInsercao insercao, ChecagemLinha linha,
                        QObject* pai = nullptr);

    // The service's list: the fields taken by name.
    void Carregar(const TTabelaRemota& tabela);
    void DefinirLinhas(const QList<QStringList>& linhas);
    const QList<QStringList>& Linhas() const { return m_linhas; }
    const QStringList& Campos() const { return m_campos; }

    bool Editando() const { return m_inserindo; }
    int Atual() const { return m_atual; }
    void DefinirAtual(int linha);
    QStringList LinhaAtual() const;

    // Each returns what refused it (its message key), or an empty refusal (nullptr).
    RegrasEdicao::TRecusa Nova();
    RegrasEdicao::TRecusa Salvar(const QStringList& campos);
    void Cancelar();
    void Apagar();

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

  signals:
    // The state or the current row changed: the buttons and boxes are recomputed.
    void EstadoMudou();

  private:
    void Remover(int linha);

    QStringList m_campos;
    ChecagemInsercao m_checarInsercao;
    ChecagemLinha m_checarLinha;
    QList<QStringList> m_linhas;
    int m_atual = -1;
    bool m_inserindo = false;
    bool m_mudando = false;  // rows are being inserted or removed
};

#pragma once

#include <functional>

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include "RegrasEdicao.h"

class QAbstractItemView;
class TModeloSensores;

// The editors of the sensor grid's cells: the name stops at the column's size (and says so), the address
// is typed in the masked field of the pages' addresses. A value the table's rules refuse is not stored:
// the refusal is shown, and the editor opens again on that cell with the text as it was typed, for
// correction. Lives on the UI thread with its view; the model must outlive it.
class TDelegadoSensores : public QStyledItemDelegate {
  public:
    // "mostrar" shows a refusal; "vista" is the grid the editors belong to.
    TDelegadoSensores(TModeloSensores& modelo, std::function<void(const RegrasEdicao::TRecusa&)> mostrar,
                      QAbstractItemView* vista);

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                          const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override;

  private:
    TModeloSensores& m_modelo;
    std::function<void(const RegrasEdicao::TRecusa&)> m_mostrar;
    QPointer<QAbstractItemView> m_vista;
    // The refused text waiting for the editor that opens again on its cell.
    mutable QPersistentModelIndex m_pendente;
    mutable QString m_textoPendente;
};

/*
 * Creates line editors for the sensor grid and checks each commit. setModelData asks the model
 * whether it refuses the typed text. On a refusal it keeps the cell and text in mutable members,
 * shows the refusal, and posts a zero-delay call that reopens the editor on that cell;
 * setEditorData then restores the kept text once. Accepted text goes to the model under EditRole.
 */
#include "DelegadoSensores.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTimer>

#include "ModeloSensores.h"

namespace {

// Qt input mask: four groups of up to three optional digits separated by dots, with unfilled
// positions shown as spaces.
const QString kMascaraIp = QStringLiteral("000.000.000.000; ");

}  // namespace

TDelegadoSensores::TDelegadoSensores(TModeloSensores& modelo,
                                     std::function<void(const RegrasEdicao::TRecusa&)> mostrar,
                                     QAbstractItemView* vista)
    : QStyledItemDelegate(vista), m_modelo(modelo), m_mostrar(std::move(mostrar)), m_vista(vista) {}

QWidget* TDelegadoSensores::createEditor(QWidget* pai, const QStyleOptionViewItem&,
                                         const QModelIndex& i) const {
    auto* e = new QLineEdit(pai);
    e->setFrame(false);
    // Only the address and name columns get extra limits; every other column gets a plain
    // frameless line edit.
    if (i.column() == TModeloSensores::kIP) {
        e->setInputMask(kMascaraIp);
    } else if (i.column() == TModeloSensores::kNome) {
        e->setMaxLength(RegrasEdicao::kTamanhoNomeSensor);
        e->setToolTip(QStringLiteral("Até %1 caracteres").arg(RegrasEdicao::kTamanhoNomeSensor));
        e->setPlaceholderText(e->toolTip());
    }
    return e;
}

void TDelegadoSensores::setEditorData(QWidget* editor, const QModelIndex& i) const {
    auto* e = qobject_cast<QLineEdit*>(editor);
    // Only the editor reopened on the refused cell takes the kept text. Clearing it afterwards
    // means the next edit of that cell shows the model's value again.
    if (e && m_pendente.isValid() && m_pendente == i) {
        e->setText(m_textoPendente);
        m_pendente = QPersistentModelIndex();
        m_textoPendente.clear();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
}

void TDelegadoSensores::setModelData(QWidget* editor, QAbstractItemModel* modelo,
                                     const QModelIndex& i) const {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) {
        QStyledItemDelegate::setModelData(editor, modelo, i);
        return;
    }
    const QString texto = e->text();
    // A refusal that tests true leaves the model untouched: the cell keeps its old value while the
    // user corrects the text.
    if (const RegrasEdicao::TRecusa recusa = m_modelo.Recusa(i, texto)) {
        m_pendente = i;
        m_textoPendente = texto;
        if (m_mostrar) {
            m_mostrar(recusa);
        }
        // The editor closes after this returns; it opens again with the refused text.
        QTimer::singleShot(0, m_vista, [vista = m_vista, indice = QPersistentModelIndex(i)] {
            if (vista && indice.isValid()) {
                vista->setCurrentIndex(indice);
                vista->edit(indice);
            }
        });
        return;
    }
    modelo->setData(i, texto, Qt::EditRole);
}

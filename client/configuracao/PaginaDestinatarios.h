#pragma once

#include <functional>

#include <QList>
#include <QWidget>

#include "RegrasEdicao.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TListaDestinatarios;

// One recipient sub-page of the configuration dialog: the read-only grid "Conta", the boxes bound to
// the current row, the note and the buttons "Nova", "Apagar", "Salvar", "Testar", "Cancelar" with
// their enabling rules. The list belongs to the dialog; refused rows are reported to "mostrar".
class TPaginaDestinatarios : public QWidget {
    Q_OBJECT
  public:
    struct TCampo {
        const char* objeto;  // objectName of the box
        const char* rotulo;
        int maximo;  // characters
        bool soDigitos = false;
    };
    TPaginaDestinatarios(TListaDestinatarios& lista, const char* sufixo, const QList<TCampo>& campos,
                         const QString& nota, std::function<void(const RegrasEdicao::TRecusa&)> mostrar,
                         QWidget* pai = nullptr);

    QTableView* Grade() const { return m_grade; }
    QPushButton* BotaoTestar() const { return m_testar; }
    QLineEdit* Caixa(int i) const { return m_caixas.value(i); }
    // "Testar" may be pressed (the dialog disables it while a test runs).
    void HabilitarTestar(bool sim);
    void Atualizar();

  signals:
    void Salvou();
    void Testar();

  private:
    void Salvar();

    TListaDestinatarios& m_lista;
    std::function<void(const RegrasEdicao::TRecusa&)> m_mostrar;
    QTableView* m_grade;
    QList<QLineEdit*> m_caixas;
    QPushButton* m_nova;
    QPushButton* m_apagar;
    QPushButton* m_salvar;
    QPushButton* m_testar;
    QPushButton* m_cancelar;
    bool m_testarBloqueado = false;
};

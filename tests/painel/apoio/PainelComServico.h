#pragma once

#include <memory>

#include <QByteArray>
#include <QMessageBox>
#include <QStringList>
#include <QTableView>

#include "ControleServico.h"
#include "FRMPrincipal.h"
#include "PastaTeste.h"
#include "SemServico.h"

// What a test folder needs for the client to meet a real ArvalisServico over the remote interface: the
// access key and a free loopback port in ArvalisServico.ini (with "linhasServico" after them) and in
// ArvalisPainel.ini (with DEBUGSERVICO=1), ARVALIS_PASTA pointing at the folder, the client's pauses
// between steps at 50 ms, and every message box of the client answered (with "Ok" unless told) and its
// text kept in Mensagens(). The variables and the message answer are undone with the object. Main thread.
class TPainelComServico {
  public:
    TPainelComServico(const TPastaTeste& pasta, const QByteArray& chave,
                      const QByteArray& linhasServico = {});
    ~TPainelComServico();
    TPainelComServico(const TPainelComServico&) = delete;
    TPainelComServico& operator=(const TPainelComServico&) = delete;

    // False when no free port could be had.
    bool Ok() const { return m_porta != 0; }
    quint16 Porta() const { return m_porta; }
    const QStringList& Mensagens() const { return m_mensagens; }
    // The button the next message boxes are answered with ("Ok" unless told).
    void Responder(QMessageBox::StandardButton botao) { m_resposta = botao; }

  private:
    quint16 m_porta = 0;
    QStringList m_mensagens;
    QMessageBox::StandardButton m_resposta = QMessageBox::Ok;
};

// The client's main window with no service manager, shown and started (it connects as the folder's
// settings say); nullptr when its start failed. "controle": another service manager.
std::unique_ptr<TFRMPrincipal> JanelaIniciada(std::unique_ptr<IControleServico> controle = {});

// The text of a cell of one of the main window's two grids: "coluna" counts the grid's own columns
// (0 is "Sensor" on the left grid, "Temp.Min." on the right one).
QString TextoGrade(QTableView* grade, int linha, int coluna);

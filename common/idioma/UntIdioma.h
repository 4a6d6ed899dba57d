#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "ArquivoIdioma.h"

class QWidget;

// The client's interface language file and its message box. One language file is in use for the whole
// run, shared by every window; without one, every text is the built-in one.
//
//   CarregarIdioma(pasta + "PT_BR.INI");
//   AplicarIdioma({this});
//   ExibirMensagem(LerMensagemIdioma("Conectado", "cstConectado"), titulo, TipoMensagem::Informacao,
//                  {LerMensagemIdioma("OK", "cstOk")}, QMessageBox::Ok);
namespace UntIdioma {

enum class TipoMensagem { Aviso = 0, Erro = 1, Informacao = 2, Confirmacao = 3 };

// Reads the file into memory and puts it in use; a missing file leaves no language file in use.
// Returns whether a file is in use afterwards.
bool CarregarIdioma(const QString& caminho);
void DescarregarIdioma();
std::shared_ptr<const TArquivoIdioma> IdiomaEmUso();

// Applies the window texts of the file in use to each window (section = the window's objectName).
void AplicarIdioma(const QList<QWidget*>& janelas);
void AplicarIdioma(const QList<QWidget*>& janelas, const TArquivoIdioma& idioma);

// A message text: the built-in one without a language file, else the key of section "Misc" with
// every "*|*" turned into CR LF.
QString LerMensagemIdioma(const QString& padrao, const QString& chave);
QString LerMensagemIdioma(const QString& padrao, const QString& chave, const TArquivoIdioma* idioma);

// A modal message box of the given kind; the captions replace those of the given standard buttons,
// taken in the order of their QMessageBox::StandardButton values (Ok before Cancel, Yes before No).
// Returns the button pressed.
QMessageBox::StandardButton ExibirMensagem(const QString& mensagem, const QString& titulo, TipoMensagem tipo,
                                           const QStringList& legendas, QMessageBox::StandardButtons botoes);

// For tests: when set, ExibirMensagem hands the ready box to this function instead of running it
// modally, and returns its answer.
using RespostaMensagem = std::function<QMessageBox::StandardButton(QMessageBox&)>;
void DefinirRespostaMensagem(RespostaMensagem resposta);

}  // namespace UntIdioma

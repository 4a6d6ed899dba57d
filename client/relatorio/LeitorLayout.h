#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QString>

#include "LayoutRelatorio.h"

// A layout file that cannot be used: the message names the file and, for a broken one, the line.
class TErroLayout : public std::runtime_error {
  public:
    explicit TErroLayout(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromStdString(what()); }
};

// Reads a report layout from its XML text, checking every element, attribute and reference; the
// format is described in the README ("Modelos de relatório"). Pure apart from Carregar's file read.
//
//   LayoutRelatorio::TLayout l = LeitorLayout::Carregar(pasta + "RelEvento.xml");  // throws TErroLayout
namespace LeitorLayout {

// Throws TErroLayout "Modelo de relatório não encontrado: <arquivo>" or
// "Modelo de relatório inválido: <arquivo>, linha <n>: <motivo>".
LayoutRelatorio::TLayout Carregar(const QString& arquivo);
LayoutRelatorio::TLayout Ler(const QByteArray& xml, const QString& nomeArquivo);

}  // namespace LeitorLayout

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The body of an "application/x-www-form-urlencoded" request as the SMS providers expect it: the
// fields in the given order as name=value joined by "&"; in names and values a blank becomes "+",
// letters, digits and * - . _ stay, every other byte of the UTF-8 form becomes %XX (upper case).
namespace FormularioHttp {

using TCampos = QList<QPair<QString, QString>>;

QByteArray CodificarValor(const QString& texto);
QByteArray Codificar(const TCampos& campos);

}  // namespace FormularioHttp

#pragma once

#include <QByteArray>

#include "LayoutRelatorio.h"

// Writes a layout back as the XML that LeitorLayout reads (the designer's "Salvar"). Pure.
namespace EscritorLayout {

QByteArray Escrever(const LayoutRelatorio::TLayout& layout);

}  // namespace EscritorLayout

#pragma once

#include <QByteArray>
#include <QImage>

// The logo the status page shows (601 x 79): a thermometer, a drop and the word NORVEX in line strokes
// on a blue band, drawn by the program itself with no fonts. Only the build uses it: it draws the logo
// once and the service carries the JPEG bytes (see LogoNorvex.h), so the service needs no GUI library.
namespace LogoNorvex {

QImage Desenhar();
// The drawing as JPEG (quality 90); empty when the JPEG writer is missing.
QByteArray DesenharJpeg();

}  // namespace LogoNorvex

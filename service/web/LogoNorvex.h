#pragma once

#include <QImage>
#include <QString>

// The logo the status page shows ("norvexlogo.jpg", 601 x 79), drawn by the program itself: a
// thermometer, a drop and the word NORVEX in line strokes on a blue band. Needs no fonts and no GUI
// session. Any thread.
namespace LogoNorvex {

inline constexpr const char* kArquivo = "norvexlogo.jpg";

QImage Desenhar();
// Writes the logo into the web folder when it is not there yet (the install step calls it).
// Returns true when it wrote the file; raises std::runtime_error when the file cannot be written.
bool Gravar(const QString& pastaWeb);

}  // namespace LogoNorvex

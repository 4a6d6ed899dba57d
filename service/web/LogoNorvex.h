#pragma once

#include <QByteArray>
#include <QString>

// The status page's logo ("norvexlogo.jpg", 601 x 79), carried in the program as JPEG bytes drawn at
// build time (DesenhoLogoNorvex.h). Any thread.
namespace LogoNorvex {

inline constexpr const char* kArquivo = "norvexlogo.jpg";

QByteArray Jpeg();
// Writes the logo into the web folder when it is not there yet (the install step calls it).
// Returns true when it wrote the file; raises std::runtime_error when the file cannot be written.
bool Gravar(const QString& pastaWeb);

}  // namespace LogoNorvex

/*
 * Serves the logo JPEG compiled into the program and installs it once into the web folder. Jpeg
 * wraps the generated byte table as a QByteArray, and Gravar writes that array to "norvexlogo.jpg"
 * through QSaveFile, leaving any file already there untouched.
 */
#include "LogoNorvex.h"

#include <cstddef>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

// Defined in the source the build generates (gerar_logo_norvex).
extern const unsigned char kLogoNorvexJpeg[];
extern const std::size_t kLogoNorvexJpegTamanho;

QByteArray LogoNorvex::Jpeg() {
    // fromRawData does not copy: the returned array points straight at the static table, which
    // lives as long as the program.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(kLogoNorvexJpeg),
                                   static_cast<qsizetype>(kLogoNorvexJpegTamanho));
}

bool LogoNorvex::Gravar(const QString& pastaWeb) {
    const QString caminho = QDir(pastaWeb).filePath(QLatin1String(kArquivo));
    // An existing file is kept whatever its content, and the call reports false.
    if (QFileInfo::exists(caminho)) {
        return false;
    }
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(
            ("Não foi possível criar " + caminho + ": " + arquivo.errorString()).toStdString());
    }
    const QByteArray jpeg = Jpeg();
    // A short write or a failed commit leaves the uncommitted QSaveFile to discard its temporary
    // file, so no partial logo appears under the final name.
    if (arquivo.write(jpeg) != jpeg.size() || !arquivo.commit()) {
        throw std::runtime_error(
            ("Não foi possível gravar " + caminho + ": " + arquivo.errorString()).toStdString());
    }
    return true;
}

#include "TraceSocks.h"

#include <QDateTime>
#include <QFile>

#include "Cp1252.h"

void TTraceSocks::SetarArquivo(const QString& caminho) {
    std::scoped_lock trava(m_mutex);
    m_arquivo = caminho;
}

QString TTraceSocks::Arquivo() const {
    std::scoped_lock trava(m_mutex);
    return m_arquivo;
}

void TTraceSocks::Gravar(const QString& texto) {
    if (!m_ligado) {
        return;
    }
    const QString linha =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) + ' ' + texto;
    const QByteArray bytes = Cp1252::Codificar(linha) + "\r\n";
    std::scoped_lock trava(m_mutex);
    if (m_arquivo.isEmpty()) {
        return;
    }
    QFile arquivo(m_arquivo);
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) {
        arquivo.write(bytes);
    }
}

/*
 * Mounts a size-limited tmpfs on a temporary folder for tests that need a full disk, fills it with
 * one padding file written through plain system calls so errno can be read, and removes that file
 * to free the space again. A failed mount leaves m_montado false, which also keeps the destructor
 * from unmounting.
 */
#include "DiscoCheio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

constexpr const char* kEnchimento = "enchimento-do-teste";

}  // namespace

TDiscoCheio::TDiscoCheio(qint64 bytes) : m_dir(QDir::tempPath() + "/arvalis-disco-XXXXXX") {
    if (!m_dir.isValid()) {
        m_erro = QStringLiteral("pasta temporária indisponível");
        return;
    }
    // The tmpfs size option takes its limit in bytes; mode sets the permissions of the mounted
    // folder's root.
    const QByteArray opcoes = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                opcoes.constData()) != 0) {
        m_erro = QStringLiteral("não foi possível montar um tmpfs (é preciso ser root): ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_montado = true;
}

TDiscoCheio::~TDiscoCheio() {
    if (m_montado) {
        // Lazy: a process that still holds a file there cannot keep the folder from going.
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
}

QString TDiscoCheio::Caminho() const {
    return m_dir.path() + '/';
}

bool TDiscoCheio::Encher() {
    const QByteArray caminho = QFile::encodeName(Caminho() + kEnchimento);
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        // If even creating the file hits ENOSPC, the file system already counts as full.
        return errno == ENOSPC;
    }
    static const QByteArray bloco(64 * 1024, 'x');
    bool cheio = false;
    for (;;) {
        // Down to single bytes, so that not even the last page keeps room.
        qsizetype tamanho = bloco.size();
        ssize_t escritos = ::write(fd, bloco.constData(), size_t(tamanho));
        // On ENOSPC the write is retried with half the size, 65536, 32768 and so on down to 1
        // byte, so the last partial page is used too; each successful write starts again with the
        // full 64 KiB block.
        while (escritos < 0 && errno == ENOSPC && tamanho > 1) {
            tamanho /= 2;
            escritos = ::write(fd, bloco.constData(), size_t(tamanho));
        }
        if (escritos < 0) {
            cheio = errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return cheio;
}

void TDiscoCheio::Esvaziar() {
    QFile::remove(Caminho() + kEnchimento);
}

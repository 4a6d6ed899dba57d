#include "InstanciaUnica.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include "ArquivoIni.h"
#include "UntConst.h"

namespace {

constexpr const char* kPedido = "RESTOREAPPL\n";

}  // namespace

TInstanciaUnica::TInstanciaUnica(QObject* pai) : QObject(pai) {
    connect(&m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_servidor.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("RESTOREAPPL")) {
                    emit PedidoPrimeiroPlano();
                }
            });
        }
    });
}

TInstanciaUnica::~TInstanciaUnica() {
    m_servidor.close();
}

QString TInstanciaUnica::PastaTrava() {
    const QString pasta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!pasta.isEmpty() && QDir(pasta).exists()) {
        return pasta;
    }
    // A folder of this user's only: the shared temporary folder would let another user's copy hold our
    // lock (and answer our requests).
    const QString propria = QDir::tempPath() + QStringLiteral("/arvalis-") + QString::number(getuid());
    QDir().mkpath(propria);
    const QFileInfo info(propria);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid()) {
        return {};
    }
    QFile::setPermissions(propria, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return propria;
}

QString TInstanciaUnica::NomeBase() {
    return QString::fromUtf8(kNomeMutex).replace(' ', '_');
}

bool TInstanciaUnica::Obter() {
    const QString pasta = PastaTrava();
    if (pasta.isEmpty()) {
        return true;  // no private folder: better two copies than none
    }
    const QString base = pasta + '/' + NomeBase();
    m_trava = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    m_trava->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (!m_trava->tryLock(0)) {
        m_trava.reset();
        return false;
    }
    const QString socket = base + QStringLiteral(".socket");
    QLocalServer::removeServer(socket);  // left by a copy that crashed; we hold the lock now
    m_servidor.setSocketOptions(QLocalServer::UserAccessOption);
    m_servidor.listen(socket);
    return true;
}

bool TInstanciaUnica::AvisarPrimeira(const QString& pastaPrograma) {
    if (PastaTrava().isEmpty()) {
        return false;
    }
    QLocalSocket s;
    s.connectToServer(PastaTrava() + '/' + NomeBase() + QStringLiteral(".socket"));
    if (!s.waitForConnected(2000)) {
        return false;
    }
    try {
        TArquivoIni(pastaPrograma + QLatin1String(UntConst::kArquivoIniPainel))
            .Gravar(QLatin1String(UntConst::kSecaoIni), QStringLiteral("RESTOREAPPL"), QStringLiteral("1"));
    } catch (const std::exception&) {
        // The foreground request below still reaches the first copy.
    }
    s.write(kPedido);
    s.waitForBytesWritten(2000);
    s.disconnectFromServer();
    return true;
}

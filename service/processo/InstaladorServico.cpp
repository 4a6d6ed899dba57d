#include "InstaladorServico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "UntConst.h"

namespace {

constexpr const char* kMarca = "# Arvalis: written by ArvalisServico --instalar";

QString PastaUnidades() {
    const QString pasta = qEnvironmentVariable("ARVALIS_PASTA_SYSTEMD");
    return pasta.isEmpty() ? QStringLiteral("/etc/systemd/system") : pasta;
}

QString CaminhoUnidade() {
    return PastaUnidades() + '/' + QLatin1String(UntConst::kNomeServico) + ".service";
}

void RecarregarSystemd() {
    if (qEnvironmentVariableIsSet("ARVALIS_PASTA_SYSTEMD") || !QFileInfo::exists("/run/systemd/system")) {
        return;
    }
    QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("daemon-reload")});
}

}  // namespace

namespace InstaladorServico {

QString TextoUnidade(const QString& executavel, const QString& pastaPrograma) {
    return QStringLiteral(
               "%1\n"
               "[Unit]\n"
               "Description=%2\n"
               "After=network.target\n"
               "\n"
               "[Service]\n"
               "Type=simple\n"
               "Environment=ARVALIS_PASTA=%3\n"
               "WorkingDirectory=%3\n"
               "ExecStart=%4\n"
               "KillSignal=SIGTERM\n"
               "TimeoutStopSec=30\n"
               "Restart=on-failure\n"
               "\n"
               "[Install]\n"
               "WantedBy=multi-user.target\n")
        .arg(QLatin1String(kMarca), QLatin1String(UntConst::kNomeExibicaoServico), pastaPrograma, executavel);
}

Resultado Instalar(const QString& executavel, const QString& pastaPrograma) {
    const QString caminho = CaminhoUnidade();
    if (QFileInfo::exists(caminho)) {
        return {1, "O serviço " + QLatin1String(UntConst::kNomeServico) + " já está instalado (" + caminho +
                       "); nada foi alterado."};
    }
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(TextoUnidade(executavel, pastaPrograma).toUtf8()) < 0 || !arquivo.commit()) {
        return {1, "Não foi possível gravar " + caminho + ": " + arquivo.errorString()};
    }
    RecarregarSystemd();
    return {0, "Serviço " + QLatin1String(UntConst::kNomeServico) + " instalado em " + caminho + "."};
}

Resultado Desinstalar() {
    const QString caminho = CaminhoUnidade();
    QFile arquivo(caminho);
    if (!arquivo.exists()) {
        return {1, "O serviço " + QLatin1String(UntConst::kNomeServico) +
                       " não está instalado; nada foi alterado."};
    }
    if (!arquivo.open(QIODevice::ReadOnly) || !arquivo.readLine().startsWith(kMarca)) {
        return {1, "A unidade " + caminho + " não foi escrita por este programa; nada foi removido."};
    }
    arquivo.close();
    if (!arquivo.remove()) {
        return {1, "Não foi possível remover " + caminho + ": " + arquivo.errorString()};
    }
    RecarregarSystemd();
    return {0, "Serviço " + QLatin1String(UntConst::kNomeServico) + " removido."};
}

}  // namespace InstaladorServico

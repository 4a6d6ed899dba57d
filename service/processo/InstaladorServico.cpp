#include "InstaladorServico.h"

#include <algorithm>
#include <pwd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "ModeloUnidade.h"
#include "UntConst.h"

namespace {

constexpr const char* kMarca = "# Arvalis: written by ArvalisServico --instalar";

QString PastaUnidades() {
    const QString pasta = qEnvironmentVariable("ARVALIS_PASTA_SYSTEMD");
    return pasta.isEmpty() ? QStringLiteral("/etc/systemd/system") : pasta;
}

QString NomeUnidade() {
    return QLatin1String(UntConst::kNomeServico) + ".service";
}

QString CaminhoUnidade() {
    return PastaUnidades() + '/' + NomeUnidade();
}

// The unit the package installed, when there is one (only looked for outside tests).
QString UnidadeDoPacote() {
    if (qEnvironmentVariableIsSet("ARVALIS_PASTA_SYSTEMD")) {
        return {};
    }
    for (const char* pasta : {"/usr/lib/systemd/system/", "/lib/systemd/system/"}) {
        if (QFileInfo::exists(QLatin1String(pasta) + NomeUnidade())) {
            return QLatin1String(pasta) + NomeUnidade();
        }
    }
    return {};
}

// systemd reads blanks, quotes, backslashes, "%" (its specifiers) and "$" in these lines itself: such a
// path would not name the same file there.
bool CaminhoSimples(const QString& caminho) {
    static const QString especiais = QStringLiteral(" \t\n\r\"'\\%$;");
    return caminho.startsWith('/') &&
           std::none_of(caminho.begin(), caminho.end(), [](QChar c) { return especiais.contains(c); });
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
    return QString::fromUtf8(ModeloUnidade::kTexto)
        .replace(QLatin1String("@ARVALIS_MARCA@"), QLatin1String(kMarca))
        .replace(QLatin1String("@ARVALIS_EXECUTAVEL@"), executavel)
        .replace(QLatin1String("@ARVALIS_PASTA@"), pastaPrograma);
}

Resultado Instalar(const QString& executavel, const QString& pastaPrograma) {
    const QString caminho = CaminhoUnidade();
    const QString existente = QFileInfo::exists(caminho) ? caminho : UnidadeDoPacote();
    if (!existente.isEmpty()) {
        return {1, "O serviço " + QLatin1String(UntConst::kNomeServico) + " já está instalado (" + existente +
                       "); nada foi alterado."};
    }
    for (const QString& c : {executavel, pastaPrograma}) {
        if (!CaminhoSimples(c)) {
            return {1,
                    "Caminho não aceito na unidade do systemd (use um caminho absoluto sem espaços, aspas, "
                    "\\, % ou $): " +
                        c};
        }
    }
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(TextoUnidade(executavel, pastaPrograma).toUtf8()) < 0 || !arquivo.commit()) {
        return {1, "Não foi possível gravar " + caminho + ": " + arquivo.errorString()};
    }
    RecarregarSystemd();
    QString mensagem = "Serviço " + QLatin1String(UntConst::kNomeServico) + " instalado em " + caminho + ".";
    if (::getpwnam("arvalis") == nullptr) {
        mensagem +=
            "\nO serviço roda como o usuário arvalis, que não existe: crie-o (useradd --system "
            "--user-group --home-dir " +
            pastaPrograma +
            " --shell /usr/sbin/nologin arvalis) e dê a ele a "
            "pasta " +
            pastaPrograma + ".";
    }
    return {0, mensagem};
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

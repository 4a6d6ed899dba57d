/*
 * Writes and removes the systemd unit. The unit text is a template in which the marker line, the
 * executable and the program folder are substituted, and QSaveFile writes it. Desinstalar checks
 * that marker on the first line before it removes anything. Each operation refuses when the unit's
 * state does not allow it, reloads systemd only after a change, and returns an exit code with a
 * message.
 */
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

// This is written as the unit's first line, and ComecaCom compares against it, so changing this
// text makes units written earlier impossible to remove through Desinstalar.
constexpr const char* kMarca = "# Arvalis: written by ArvalisServico --instalar";

QString NomeUnidade() {
    return QLatin1String(UntConst::kNomeServico) + ".service";
}

QString CaminhoUnidade(const InstaladorServico::PastasUnidades& pastas) {
    return pastas.administrador + '/' + NomeUnidade();
}

// The unit in a package folder, when there is one.
QString UnidadeDoPacote(const InstaladorServico::PastasUnidades& pastas) {
    // Package folders are searched in order, and the first one that holds the unit wins.
    for (const QString& pasta : pastas.pacote) {
        const QString caminho = pasta + '/' + NomeUnidade();
        if (QFileInfo::exists(caminho)) {
            return caminho;
        }
    }
    return {};
}

bool ComecaCom(const QString& caminho, const char* marca) {
    QFile arquivo(caminho);
    // False when the file cannot be opened. readLine keeps the trailing newline, which startsWith
    // ignores because it compares only the marker's prefix.
    return arquivo.open(QIODevice::ReadOnly) && arquivo.readLine().startsWith(marca);
}

// systemd reads blanks, quotes, backslashes, "%" (its specifiers) and "$" in these lines itself: such a
// path would not name the same file there.
bool CaminhoSimples(const QString& caminho) {
    // Only absolute paths with none of these characters pass. For example, "/opt/arvalis/bin" is
    // accepted, while "/opt/my app" and the relative "bin/servico" are rejected.
    static const QString especiais = QStringLiteral(" \t\n\r\"'\\%$;");
    return caminho.startsWith('/') &&
           std::none_of(caminho.begin(), caminho.end(), [](QChar c) { return especiais.contains(c); });
}

void RecarregarSystemd(const InstaladorServico::PastasUnidades& pastas) {
    // Skipped when reload is turned off or /run/systemd/system is absent. The exit status of
    // systemctl is not checked.
    if (!pastas.recarregarSystemd || !QFileInfo::exists("/run/systemd/system")) {
        return;
    }
    QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("daemon-reload")});
}

}  // namespace

namespace InstaladorServico {

PastasUnidades PastasUnidades::DoSistema() {
    PastasUnidades pastas;
    // Any non-empty value redirects writes to that folder and turns off package lookup and the
    // reload; an unset or empty variable keeps the defaults.
    const QString pasta = qEnvironmentVariable("ARVALIS_PASTA_SYSTEMD");
    if (!pasta.isEmpty()) {
        pastas.administrador = pasta;
        pastas.pacote.clear();
        pastas.recarregarSystemd = false;
    }
    return pastas;
}

QString TextoUnidade(const QString& executavel, const QString& pastaPrograma) {
    // Each placeholder is replaced wherever it appears in the template.
    return QString::fromUtf8(ModeloUnidade::kTexto)
        .replace(QLatin1String("@ARVALIS_MARCA@"), QLatin1String(kMarca))
        .replace(QLatin1String("@ARVALIS_EXECUTAVEL@"), executavel)
        .replace(QLatin1String("@ARVALIS_PASTA@"), pastaPrograma);
}

Resultado Instalar(const QString& executavel, const QString& pastaPrograma, const PastasUnidades& pastas) {
    const QString caminho = CaminhoUnidade(pastas);
    // A unit already present, in the administrator's folder or in any package folder, stops the
    // install before anything is written.
    const QString existente = QFileInfo::exists(caminho) ? caminho : UnidadeDoPacote(pastas);
    if (!existente.isEmpty()) {
        return {1, "O serviço " + QLatin1String(UntConst::kNomeServico) + " já está instalado (" + existente +
                       "); nada foi alterado."};
    }
    // Both paths are checked before writing, so a rejected path leaves no file behind.
    for (const QString& c : {executavel, pastaPrograma}) {
        if (!CaminhoSimples(c)) {
            return {1,
                    "Caminho não aceito na unidade do systemd (use um caminho absoluto sem espaços, aspas, "
                    "\\, % ou $): " +
                        c};
        }
    }
    QSaveFile arquivo(caminho);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial unit at the final path.
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(TextoUnidade(executavel, pastaPrograma).toUtf8()) < 0 || !arquivo.commit()) {
        return {1, "Não foi possível gravar " + caminho + ": " + arquivo.errorString()};
    }
    RecarregarSystemd(pastas);
    QString mensagem = "Serviço " + QLatin1String(UntConst::kNomeServico) + " instalado em " + caminho + ".";
    // This is only a warning: the unit is already written, and the result stays 0 when the user is
    // missing.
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

Resultado Desinstalar(const PastasUnidades& pastas) {
    const QString caminho = CaminhoUnidade(pastas);
    QFile arquivo(caminho);
    if (!arquivo.exists()) {
        const QString doPacote = UnidadeDoPacote(pastas);
        // When the administrator's folder has no unit, a package unit carrying the package marker
        // gets a message pointing to the package manager; every other case reports "not
        // installed".
        if (!doPacote.isEmpty() && ComecaCom(doPacote, ModeloUnidade::kMarcaPacote)) {
            return {1, "A unidade " + doPacote +
                           " pertence ao pacote arvalis-servico e é removida com ele (apt remove "
                           "arvalis-servico); nada foi alterado."};
        }
        return {1, "O serviço " + QLatin1String(UntConst::kNomeServico) +
                       " não está instalado; nada foi alterado."};
    }
    // Only a unit whose first line carries this program's marker is removed; any other unit is
    // left in place.
    if (!ComecaCom(caminho, kMarca)) {
        return {1, "A unidade " + caminho + " não foi escrita por este programa; nada foi removido."};
    }
    if (!arquivo.remove()) {
        return {1, "Não foi possível remover " + caminho + ": " + arquivo.errorString()};
    }
    RecarregarSystemd(pastas);
    return {0, "Serviço " + QLatin1String(UntConst::kNomeServico) + " removido."};
}

}  // namespace InstaladorServico

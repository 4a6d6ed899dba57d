#include "PreparoServico.h"

#include <QProcess>

namespace PreparoServico {

bool Preparar(const TPastaTeste& pasta, const QByteArray& termometroIni) {
    QProcess instalacao;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ARVALIS_PASTA"), pasta.Caminho());
    instalacao.setProcessEnvironment(ambiente);
    instalacao.start(QStringLiteral(ARVALIS_SERVICO_EXE), {QStringLiteral("--criar-bancos")});
    if (!instalacao.waitForFinished(120000) || instalacao.exitCode() != 0) {
        return false;
    }
    if (!termometroIni.isEmpty()) {
        pasta.Gravar(QStringLiteral("Termometro.ini"), termometroIni);
    }
    return true;
}

QByteArray IniSemSensores() {
    return "[INICIALIZAR]\r\nINICILIZAR=0\r\n";
}

}  // namespace PreparoServico

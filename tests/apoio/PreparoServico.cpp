/*
 * Builds a test program folder for the service. It runs the install step with the folder in
 * ARVALIS_PASTA, then writes the old settings file that the first load imports. The other
 * functions build that file's bytes from sensor sections, taking each sensor's address from a
 * running simulator.
 */
#include "PreparoServico.h"

#include <QProcess>

namespace PreparoServico {

bool Preparar(const TPastaTeste& pasta, const QByteArray& termometroIni, const QStringList& ambienteExtra) {
    QProcess instalacao;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ARVALIS_PASTA"), pasta.Caminho());
    for (const QString& par : ambienteExtra) {
        // Splits at the first '=' only, so "A=b=c" sets A to "b=c"; an entry with no '=' sets its
        // whole text as a name with an empty value.
        ambiente.insert(par.section('=', 0, 0), par.section('=', 1));
    }
    instalacao.setProcessEnvironment(ambiente);
    instalacao.start(QStringLiteral(ARVALIS_SERVICO_EXE), {QStringLiteral("--criar-bancos")});
    // The install may take up to two minutes; a timeout or a nonzero exit returns before any
    // settings file is written.
    if (!instalacao.waitForFinished(120000) || instalacao.exitCode() != 0) {
        return false;
    }
    // An empty termometroIni writes no file, so the service finds no old settings to import.
    if (!termometroIni.isEmpty()) {
        pasta.Gravar(QStringLiteral("Termometro.ini"), termometroIni);
    }
    return true;
}

QByteArray IniSemSensores() {
    return "[INICIALIZAR]\r\nINICILIZAR=0\r\n";
}

QByteArray SecaoSensor(const TSensorIni& sensor) {
    // %1 to %9 are filled in order, and the limits use arg's default number format, e.g. 18 gives
    // "18" and 22.5 gives "22.5".
    return QStringLiteral(
               "[SENSOR%1]\r\nNOMESENSOR=%2\r\nTEMPERATURAMINIMA=%3\r\nTEMPERATURAMAXIMA=%4\r\n"
               "UMIDADEMINIMA=%5\r\nUMIDADEMAXIMA=%6\r\nIP=%7\r\nPORTA=%8\r\nSTATUS=%9\r\n")
        .arg(sensor.numero)
        .arg(sensor.nome)
        .arg(sensor.temperaturaMinima)
        .arg(sensor.temperaturaMaxima)
        .arg(sensor.umidadeMinima)
        .arg(sensor.umidadeMaxima)
        .arg(sensor.ip)
        .arg(sensor.porta)
        .arg(sensor.status)
        .toLatin1();
}

// "modelo" is a copy, so setting its number, name and address here leaves the caller's value
// alone. The simulator must already be started. For example, prefix "S" and 2 sensors give
// [SENSOR1] named S1 and [SENSOR2] named S2. A count of 0 or less gives empty bytes.
QByteArray SecoesSimulador(TProcessoSimulador& simulador, int sensores, const QString& prefixoNome,
                           TSensorIni modelo) {
    QByteArray secoes;
    for (int n = 1; n <= sensores; ++n) {
        modelo.numero = n;
        modelo.nome = prefixoNome + QString::number(n);
        modelo.ip = simulador.EnderecoSensor(n);
        secoes += SecaoSensor(modelo);
    }
    return secoes;
}

}  // namespace PreparoServico

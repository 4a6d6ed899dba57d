// arvalis-simulador: sensors, a GSM dialer and a remote alarm module on loopback addresses, for tests and
// the demo. Prints the control port as the first line on stdout, logs to stderr.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "CanalControle.h"
#include "CenarioSimulador.h"
#include "SimuladorDispositivos.h"

namespace {

// Prints the message on stderr prefixed with the program name and returns 2, the exit status main
// uses for every startup failure.
int Falhar(const QString& texto) {
    std::fprintf(stderr, "arvalis-simulador: %s\n", texto.toLocal8Bit().constData());
    return 2;
}

// The demonstration scenario (four sensors on 127.0.0.2-5, a dialer and a module on 127.0.0.1): the
// package installs it in <prefix>/share/arvalis, the build copies it beside the program. Empty when
// neither exists.
QString CenarioDemonstracao() {
    // Paths are resolved against the executable's directory, not the working directory, and the
    // installed location is tried first.
    const QDir pasta(QCoreApplication::applicationDirPath());
    for (const char* caminho : {"../share/arvalis/simulador-demo.json", "simulador-demo.json"}) {
        const QFileInfo arquivo(pasta.filePath(QLatin1String(caminho)));
        if (arquivo.isFile()) {
            return QDir::cleanPath(arquivo.absoluteFilePath());
        }
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("arvalis-simulador"));

    const QString demonstracao = CenarioDemonstracao();
    QCommandLineParser parser;
    // When the demonstration scenario is found, its path is added to the help text so the user can
    // pass it to --cenario.
    parser.setApplicationDescription(
        QStringLiteral("Simulador de sensores, discador e módulo remoto") +
        (demonstracao.isEmpty() ? QString() : QStringLiteral("\nCenário de demonstração: ") + demonstracao));
    parser.addHelpOption();
    const QCommandLineOption cenarioOpcao({"c", "cenario"}, "Arquivo de cenário (JSON).", "arquivo");
    const QCommandLineOption controleOpcao({"p", "porta-controle"}, "Porta do canal de controle (0 = livre).",
                                           "porta", "0");
    const QCommandLineOption discadorOpcao("endereco-discador", "Endereço do discador.", "ip");
    const QCommandLineOption moduloOpcao("endereco-modulo", "Endereço do módulo remoto.", "ip");
    parser.addOptions({cenarioOpcao, controleOpcao, discadorOpcao, moduloOpcao});
    parser.process(app);

    if (!parser.isSet(cenarioOpcao)) {
        return Falhar(
            QStringLiteral("falta o cenário (--cenario arquivo.json") +
            (demonstracao.isEmpty() ? QString() : QStringLiteral("; demonstração: ") + demonstracao) + ')');
    }
    QFile arquivo(parser.value(cenarioOpcao));
    // Scenario files over 1 MiB are refused before readAll, and they get the same message as a
    // file that cannot be opened.
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() > 1024 * 1024) {
        return Falhar(QStringLiteral("não foi possível ler o cenário ") + arquivo.fileName());
    }
    QString erro;
    const auto cenario = TCenarioSimulador::Ler(arquivo.readAll(), &erro);
    if (!cenario) {
        return Falhar(erro);
    }
    bool ok = false;
    // toUInt fails on empty text, signs or non-digits. Values above 65535 pass toUInt but would
    // not fit the quint16 cast below, so they are rejected here.
    const uint porta = parser.value(controleOpcao).toUInt(&ok);
    if (!ok || porta > 65535) {
        return Falhar(QStringLiteral("porta de controle inválida: ") + parser.value(controleOpcao));
    }
    // Both address overrides are checked with the scenario's own rule before the simulator is
    // built, so a bad address ends the program before anything starts.
    for (const auto* opcao : {&discadorOpcao, &moduloOpcao}) {
        if (parser.isSet(*opcao) && !TCenarioSimulador::EnderecoValido(parser.value(*opcao))) {
            return Falhar(QStringLiteral("endereço inválido: ") + parser.value(*opcao));
        }
    }

    // The address overrides are applied after construction and before Iniciar. The devices start
    // before the control channel listens.
    TSimuladorDispositivos simulador(*cenario);
    if (parser.isSet(discadorOpcao)) {
        simulador.DefinirEnderecoDiscador(parser.value(discadorOpcao));
    }
    if (parser.isSet(moduloOpcao)) {
        simulador.DefinirEnderecoModulo(parser.value(moduloOpcao));
    }
    if (!simulador.Iniciar(&erro)) {
        return Falhar(erro);
    }
    TCanalControle controle(simulador);
    if (!controle.Escutar(quint16(porta), &erro)) {
        return Falhar(erro);
    }
    // The port is read back after Escutar, so with 0 the port the system chose is printed. The
    // flush is needed because a piped stdout is buffered, and a parent waiting for this first line
    // would otherwise block.
    std::printf("%u\n", unsigned(controle.Porta()));
    std::fflush(stdout);

    // The quit is queued with a zero timer, so the event loop ends after the signal's emitter
    // returns rather than during the emission.
    QObject::connect(&simulador, &TSimuladorDispositivos::EncerramentoPedido, &app,
                     [] { QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit); });
    return app.exec();
}

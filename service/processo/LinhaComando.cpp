/*
 * Maps the argument list to exactly one command and supplies the usage text that lists those
 * commands. No argument means running the service, and more than one argument or an unknown one is
 * invalid.
 */
#include "LinhaComando.h"

namespace LinhaComando {

Comando Interpretar(const QStringList& argumentos) {
    if (argumentos.isEmpty()) {
        return Comando::Servico;
    }
    // At most one argument is accepted, so "--instalar -DEBUG" yields Invalido rather than either
    // command.
    if (argumentos.size() > 1) {
        return Comando::Invalido;
    }
    const QString& a = argumentos.first();
    // Only -DEBUG ignores case, so "-debug" also works, while the long options and "-h" must match
    // exactly.
    if (a.compare(QLatin1String("-DEBUG"), Qt::CaseInsensitive) == 0) {
        return Comando::Depuracao;
    }
    if (a == QLatin1String("--instalar")) {
        return Comando::Instalar;
    }
    if (a == QLatin1String("--desinstalar")) {
        return Comando::Desinstalar;
    }
    if (a == QLatin1String("--criar-bancos")) {
        return Comando::CriarBancos;
    }
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
        return Comando::Ajuda;
    }
    return Comando::Invalido;
}

QString TextoUso() {
    // The usage text names the unit path and the database files as literals, so it must be kept in
    // step with the installer and with the database creation.
    return QStringLiteral(
        "uso: ArvalisServico [-DEBUG | --instalar | --desinstalar | --criar-bancos | --help]\n"
        "  (sem argumento)  roda o serviço em primeiro plano (systemd, Type=notify)\n"
        "  -DEBUG           o mesmo, repetindo cada linha do log na saída de erro\n"
        "  --instalar       grava a unidade /etc/systemd/system/FRMServMonitor.service (nunca substitui "
        "uma)\n"
        "  --desinstalar    remove essa unidade (só a que este programa gravou)\n"
        "  --criar-bancos   cria config.gdb e Termometro.gdb que faltarem na pasta do programa\n"
        "  --help           mostra este texto\n"
        "A pasta do programa é a do executável, ou a que ARVALIS_PASTA indicar.\n");
}

}  // namespace LinhaComando

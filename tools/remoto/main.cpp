// arvalis-remoto [--host H] [--porta P] [--chave K] [--usuario U] [--json] [--tempo-limite MS] METHOD
// [ARGS...] Calls one method of the service's remote interface and prints its result. Before it, the
// connection declares who calls (the user running the tool, or --usuario, and this machine's name), which the
// audit trail records with every change.

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "CatalogoRemoto.h"
#include "ConexaoRemotaCliente.h"
#include "ErroRemoto.h"
#include "FormatoSaida.h"
#include "IdentidadeCliente.h"
#include "UntClientMethods.h"

namespace {

// tempoLimiteMs stays -1 unless --tempo-limite is given, and is passed on as it is. An empty
// usuario means no --usuario was given.
struct TOpcoes {
    TParametrosConexao conexao;
    bool json = false;
    int tempoLimiteMs = -1;
    QString usuario;
    QString metodo;
    QStringList argumentos;
};

void Escrever(FILE* destino, const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), destino);
}

// Usage errors exit with 2, while connection and remote failures in main exit with 1, so scripts
// can tell them apart.
int Uso(const QString& erro) {
    if (!erro.isEmpty()) {
        Escrever(stderr, "arvalis-remoto: " + erro + '\n');
    }
    Escrever(
        stderr,
        QStringLiteral(
            "uso: arvalis-remoto [--host H] [--porta P] [--chave K] [--usuario U] [--json] "
            "[--tempo-limite MS] METODO [ARGUMENTOS...]\n"
            "     a chave também pode vir da variável ARVALIS_CHAVEACESSO\n"
            "     --usuario: o nome que a trilha de auditoria registra (padrão: o usuário do sistema)\n"
            "     arvalis-remoto SetReconhecerAlarme T3 \"comentário\"   reconhece o alarme T3 (* = todos)\n"
            "     arvalis-remoto --lista   mostra os métodos e seus argumentos\n"));
    return 2;
}

// Prints one line per catalogued method, for example "Nome(inteiro, texto) -> tabela". Any result
// type other than tabela or texto is listed as inteiro.
int Lista() {
    for (const TAssinaturaMetodo& m : CatalogoRemoto::Metodos()) {
        QStringList args;
        for (TipoArgumento a : m.argumentos) {
            args.append(a == TipoArgumento::Inteiro ? QStringLiteral("inteiro") : QStringLiteral("texto"));
        }
        const char* r = m.resultado == TipoResultado::Tabela  ? "tabela"
                        : m.resultado == TipoResultado::Texto ? "texto"
                                                              : "inteiro";
        Escrever(stdout, m.nome + '(' + args.join(QStringLiteral(", ")) + ") -> " + QLatin1String(r) + '\n');
    }
    return 0;
}

// Reads the options; returns an error text, or empty when they are usable.
QString LerOpcoes(const QStringList& a, TOpcoes* o) {
    // The environment key is read first, so a later --chave replaces it.
    o->conexao.chave = qEnvironmentVariable("ARVALIS_CHAVEACESSO");
    // Index 0 is the program name. Options are read only up to the first argument not starting
    // with "--", which is the method. Anything after it, even text starting with "--", goes to the
    // method as an argument.
    int i = 1;
    for (; i < a.size() && a[i].startsWith(QLatin1String("--")); ++i) {
        const QString& opcao = a[i];
        // --json is the only option with no value, so it skips the value check below.
        if (opcao == QLatin1String("--json")) {
            o->json = true;
            continue;
        }
        // The value check comes before the name check, so an unknown option given last is reported
        // as a missing value and not as an unknown option.
        if (i + 1 >= a.size()) {
            return "falta o valor de " + opcao;
        }
        const QString valor = a[++i];
        bool ok = true;
        if (opcao == QLatin1String("--host")) {
            o->conexao.host = valor;
        } else if (opcao == QLatin1String("--porta")) {
            const int porta = valor.toInt(&ok);
            // The port must be 1 to 65535; the cast is stored even when out of range, but the
            // error return below stops its use.
            ok = ok && porta >= 1 && porta <= 65535;
            o->conexao.porta = static_cast<quint16>(porta);
        } else if (opcao == QLatin1String("--chave")) {
            o->conexao.chave = valor;
        } else if (opcao == QLatin1String("--usuario")) {
            o->usuario = valor;
            // A --usuario made only of spaces is rejected as an invalid value.
            ok = !valor.trimmed().isEmpty();
        } else if (opcao == QLatin1String("--tempo-limite")) {
            o->tempoLimiteMs = valor.toInt(&ok);
            ok = ok && o->tempoLimiteMs > 0;
        } else {
            return "opção desconhecida: " + opcao;
        }
        if (!ok) {
            return "valor inválido para " + opcao + ": " + valor;
        }
    }
    if (i >= a.size()) {
        return QStringLiteral("falta o método");
    }
    o->metodo = a[i];
    o->argumentos = a.mid(i + 1);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    // --lista works only as the sole argument. Combined with other options it is read as an
    // ordinary option and rejected.
    if (a.size() == 2 && a[1] == QLatin1String("--lista")) {
        return Lista();
    }
    TOpcoes o;
    if (const QString erro = LerOpcoes(a, &o); !erro.isEmpty()) {
        return Uso(erro);
    }
    // When NomeSemPrefixo gives an empty name, the method is looked up exactly as typed.
    const QString nome = CatalogoRemoto::NomeSemPrefixo(o.metodo).isEmpty()
                             ? o.metodo
                             : CatalogoRemoto::NomeSemPrefixo(o.metodo);
    const TAssinaturaMetodo* assinatura = CatalogoRemoto::Procurar(nome);
    if (!assinatura) {
        return Uso("método desconhecido: " + o.metodo);
    }
    // The argument count is checked against the catalogue before any connection is opened.
    if (o.argumentos.size() != assinatura->argumentos.size()) {
        return Uso(QStringLiteral("%1 espera %2 argumento(s)").arg(nome).arg(assinatura->argumentos.size()));
    }
    // Every argument is passed as a string, even where the catalogue lists it as an integer.
    QVariantList argumentos;
    for (const QString& s : o.argumentos) {
        argumentos.append(s);
    }
    try {
        TConexaoRemotaCliente conexao(o.conexao);
        conexao.Conectar();
        TServerMethodsClient proxy(conexao);
        proxy.DefinirTempoLimite(o.tempoLimiteMs);
        // A refused identity stops the call only when --usuario was given. With the default
        // identity the call goes on.
        if (!IdentidadeCliente::Declarar(proxy, o.usuario) && !o.usuario.isEmpty()) {
            Escrever(stderr,
                     QStringLiteral("arvalis-remoto: o serviço não aceitou a identidade declarada\n"));
            return 1;
        }
        Escrever(stdout,
                 FormatoSaida::Resultado(assinatura->resultado, proxy.Executar(nome, argumentos), o.json));
        return 0;
    } catch (const TErroRemoto& e) {
        Escrever(stderr, "arvalis-remoto: " + e.Mensagem() +
                             (e.Codigo() ? QStringLiteral(" (código %1)").arg(e.Codigo()) : QString()) +
                             '\n');
        return 1;
    } catch (const std::exception& e) {
        Escrever(stderr, "arvalis-remoto: " + QString::fromUtf8(e.what()) + '\n');
        return 1;
    }
}

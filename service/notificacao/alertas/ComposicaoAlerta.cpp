/*
 * Turns readings and remote-module inputs into alert text. For the sensors, each value outside its
 * range adds one entry to each of three parallel lists: the sensor id, a message beginning "Sensor
 * ", and an event sentence beginning with the caller's prefix. Within a reading, temperature comes
 * before humidity. ChavesSensores repeats the same tests, so its keys line up with those entries
 * by index. For the module, each active input gives one phrase, used both as the message and as
 * the event.
 */
#include "ComposicaoAlerta.h"

#include "Alarme.h"
#include "FaixaLeitura.h"
#include "TextoAlerta.h"
#include "UntControleVersao.h"

namespace ComposicaoAlerta {

namespace {

QString Meio(const TLinhaLeitura& linha, const QString& valor, QChar separador) {
    return linha.NomeSensor.trimmed() + " atingiu " +
           UntControleVersao::TrocarSeparadorDecimal(separador, valor);
}

void Adicionar(const TLinhaLeitura& linha, const QString& valor, const QString& final, const TOpcoes& opcoes,
               TListas& listas) {
    const QString meio = Meio(linha, valor, opcoes.separador);
    listas.sensores << linha.Termometro;
    listas.mensagens << "Sensor " + meio + final;
    // The event sentence shares the middle and the ending with the message and replaces only
    // "Sensor " with the caller's prefix.
    listas.eventos << opcoes.inicioEvento + meio + final;
}

bool Ativa(const TEntradaModulo& entrada) {
    // Only the exact text "1" counts as active, so " 1" or "01" are inactive.
    return entrada.Estado == QLatin1String("1");
}

}  // namespace

void TListas::Limpar() {
    mensagens.clear();
    sensores.clear();
    eventos.clear();
}

QString FinalTemperatura(bool tboGrauTempExtenso) {
    // Chooses the temperature ending written out in words or the one with the degree form,
    // according to the flag.
    return QString::fromUtf8(tboGrauTempExtenso ? kFinalTemperaturaExtenso : kFinalTemperaturaGraus);
}

void AdicionarTemperatura(const TLinhaLeitura& linha, const TOpcoes& opcoes, TListas& listas) {
    Adicionar(linha, linha.Temperatura, opcoes.finalTemperatura, opcoes, listas);
}

void AdicionarUmidade(const TLinhaLeitura& linha, const TOpcoes& opcoes, TListas& listas) {
    Adicionar(linha, linha.Umidade, QLatin1String(kFinalUmidade), opcoes, listas);
}

void ComporSensores(const QList<TLinhaLeitura>& linhas, const TOpcoes& opcoes, TListas& listas) {
    using namespace FaixaLeitura;
    // Clearing first makes each call replace the previous cycle's entries instead of adding to
    // them.
    listas.Limpar();
    for (const TLinhaLeitura& l : linhas) {
        // A reading that ValorLeitura cannot turn into a number gives no alert, even if it is
        // outside the range as text.
        const std::optional<double> temperatura = ValorLeitura(l.Temperatura);
        if (temperatura && FaixaSimples(*temperatura, l.TemperaturaMinima, l.TemperaturaMaxima)) {
            AdicionarTemperatura(l, opcoes, listas);
        }
        const std::optional<double> umidade = ValorLeitura(l.Umidade);
        // Humidity is tested only when the caller enables it; otherwise a humidity outside its
        // range is ignored.
        if (opcoes.alertarUmidade && umidade && FaixaSimples(*umidade, l.UmidadeMinima, l.UmidadeMaxima)) {
            AdicionarUmidade(l, opcoes, listas);
        }
    }
}

// This must keep exactly the tests and order of ComporSensores, or the keys stop matching the
// messages by index.
QStringList ChavesSensores(const QList<TLinhaLeitura>& linhas, bool alertarUmidade) {
    using namespace FaixaLeitura;
    QStringList chaves;
    for (const TLinhaLeitura& l : linhas) {
        const std::optional<double> temperatura = ValorLeitura(l.Temperatura);
        if (temperatura && FaixaSimples(*temperatura, l.TemperaturaMinima, l.TemperaturaMaxima)) {
            chaves << ChaveAlarme::Temperatura(l.Termometro);
        }
        const std::optional<double> umidade = ValorLeitura(l.Umidade);
        if (alertarUmidade && umidade && FaixaSimples(*umidade, l.UmidadeMinima, l.UmidadeMaxima)) {
            chaves << ChaveAlarme::Umidade(l.Termometro);
        }
    }
    return chaves;
}

QStringList ChavesModuloRemoto(const TEntradasModuloRemoto& modulo) {
    QStringList chaves;
    if (Ativa(modulo.S1)) {
        chaves << ChaveAlarme::Modulo(1);
    }
    if (Ativa(modulo.S2)) {
        chaves << ChaveAlarme::Modulo(2);
    }
    return chaves;
}

QStringList FrasesModuloRemoto(const TEntradasModuloRemoto& modulo, const QString& nomeS1,
                               const QString& nomeS2) {
    QStringList frases;
    const auto frase = [](const QString& nome) {
        return QLatin1String(TextoAlerta::kInicioModulo) + nome + QLatin1String(TextoAlerta::kFimModulo);
    };
    if (Ativa(modulo.S1)) {
        frases << frase(nomeS1);
    }
    if (Ativa(modulo.S2)) {
        frases << frase(nomeS2);
    }
    return frases;
}

void ComporModuloRemoto(const TEntradasModuloRemoto& modulo, const QString& nomeS1, const QString& nomeS2,
                        TListas& listas) {
    listas.Limpar();
    const QStringList frases = FrasesModuloRemoto(modulo, nomeS1, nomeS2);
    if (frases.isEmpty()) {
        return;
    }
    // A single sensor entry "1" is added even when both inputs are active. In that case the sensor
    // list has one entry while the messages and events have two.
    listas.sensores << QStringLiteral("1");
    listas.mensagens << frases;
    listas.eventos << frases;
}

}  // namespace ComposicaoAlerta

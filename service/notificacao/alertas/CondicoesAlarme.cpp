/*
 * Turns one cycle's readings, silent sensors and remote module inputs into the list of alarm
 * conditions that TEstadoAlarmes observes. Compor walks the rows in order and asks Faixa for each
 * monitored row's temperature, then its humidity and its silence when those checks are switched
 * on. The two module inputs come last, when the module is monitored. Each condition carries its
 * key and state, and carries a sentence only when active; Frase builds that sentence with
 * ComposicaoAlerta's wording on throwaway lists.
 */
#include "CondicoesAlarme.h"

#include <algorithm>

#include "Alarme.h"
#include "ComposicaoAlerta.h"
#include "FaixaLeitura.h"
#include "TextoAlerta.h"
#include "UntConst.h"

namespace CondicoesAlarme {

namespace {

using Estado = TCondicaoAlarme::Estado;

// The e-mail sentence of one out-of-range value.
QString Frase(const TLinhaLeitura& linha, bool umidade, const TEntrada& e) {
    // Only the message sentence is kept; the sensor number and event text land in lists that are
    // discarded.
    QStringList mensagens, sensores, eventos;
    ComposicaoAlerta::TListas listas{mensagens, sensores, eventos};
    // The event beginning stays empty because no event text is returned, and the humidity switch
    // is set true because Compor has already decided whether humidity applies.
    const ComposicaoAlerta::TOpcoes opcoes{
        e.separador, QString(), ComposicaoAlerta::FinalTemperatura(e.parametros.tboGrauTempExtenso), true};
    if (umidade) {
        ComposicaoAlerta::AdicionarUmidade(linha, opcoes, listas);
    } else {
        ComposicaoAlerta::AdicionarTemperatura(linha, opcoes, listas);
    }
    // value(0) yields an empty string if the Adicionar call appended nothing.
    return mensagens.value(0);
}

TCondicaoAlarme Faixa(const TLinhaLeitura& l, bool umidade, const TEntrada& e) {
    const QString nome = l.NomeSensor.trimmed();
    const QString chave =
        umidade ? ChaveAlarme::Umidade(l.Termometro) : ChaveAlarme::Temperatura(l.Termometro);
    // With no number (sentinel or garbled text) the value cannot be judged, so the condition is
    // Indefinida: an open alarm stays open and no new one opens.
    const std::optional<double> v = FaixaLeitura::ValorLeitura(umidade ? l.Umidade : l.Temperatura);
    if (!v) {
        return {chave, l.Termometro, nome, {}, Estado::Indefinida};
    }
    // FaixaSimples returning true means the value is out of range, the same plain test
    // ComporSensores uses.
    const bool fora = umidade ? FaixaLeitura::FaixaSimples(*v, l.UmidadeMinima, l.UmidadeMaxima)
                              : FaixaLeitura::FaixaSimples(*v, l.TemperaturaMinima, l.TemperaturaMaxima);
    return fora ? TCondicaoAlarme{chave, l.Termometro, nome, Frase(l, umidade, e), Estado::Ativa}
                : TCondicaoAlarme{chave, l.Termometro, nome, {}, Estado::Normal};
}

TCondicaoAlarme Silencio(const TLinhaLeitura& l, const TEntrada& e) {
    const QString nome = l.NomeSensor.trimmed();
    const QString chave = ChaveAlarme::SemLeitura(l.Termometro);
    // A sensor listed as silent this cycle is active whatever its reading says.
    const auto silencioso =
        std::find_if(e.silenciosos.cbegin(), e.silenciosos.cend(),
                     [&](const TAlertaSemLeitura::TSensor& s) { return s.termometro == l.Termometro; });
    if (silencioso != e.silenciosos.cend()) {
        return {chave, l.Termometro, nome, TAlertaSemLeitura::Frase(silencioso->nome, silencioso->minutos),
                Estado::Ativa};
    }
    // Only the temperature decides whether the sensor answered; humidity is not consulted.
    const bool respondeu = FaixaLeitura::ValorLeitura(l.Temperatura).has_value();
    return {chave, l.Termometro, nome, {}, respondeu ? Estado::Normal : Estado::Indefinida};
}

TCondicaoAlarme Entrada(int n, const TEntradaModulo& entrada, const QString& nome) {
    const QString chave = ChaveAlarme::Modulo(n);
    // Only the text "1" means activated; otherwise the input is at rest when the module was
    // located, unknown when it was not.
    if (entrada.Estado == QLatin1String("1")) {
        return {chave, QStringLiteral("1"), nome,
                QLatin1String(TextoAlerta::kInicioModulo) + nome + QLatin1String(TextoAlerta::kFimModulo),
                Estado::Ativa};
    }
    return {chave, QStringLiteral("1"), nome, {}, entrada.Localizado ? Estado::Normal : Estado::Indefinida};
}

}  // namespace

QList<TCondicaoAlarme> Compor(const TEntrada& e) {
    QList<TCondicaoAlarme> condicoes;
    const TParametrosServico& p = e.parametros;
    for (const TLinhaLeitura& l : e.linhas) {
        // Such a row yields no condition, so any alarm open for it closes in Observar as no longer
        // mentioned.
        if (l.Temperatura == QLatin1String(UntConst::kValorNaoMonitorado)) {
            continue;  // not monitored: none of its alarms applies
        }
        condicoes << Faixa(l, false, e);
        if (p.tboAlertarUmidadeRel) {
            condicoes << Faixa(l, true, e);
        }
        // A minute limit of 0 or less switches the silence check off.
        if (p.tinAlertaSemLeituraMin > 0) {
            condicoes << Silencio(l, e);
        }
    }
    if (p.tboAcionarModuloRemoto) {
        condicoes << Entrada(1, e.modulo.S1, p.tstModuloRemotoEntrada01);
        condicoes << Entrada(2, e.modulo.S2, p.tstModuloRemotoEntrada02);
    }
    return condicoes;
}

bool DoModulo(const QString& chave) {
    // Any key starting with 'M' counts as a module key.
    return chave.startsWith(u'M');
}

}  // namespace CondicoesAlarme

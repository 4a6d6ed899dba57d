/*
 * Maps alert lines to the service's alarm keys through ChaveAlarme, builds the deduplicated choice
 * list of the acknowledgement dialog, words the service's answer, and reads who acknowledged what
 * from the open-alarms table. Opcoes takes its keys from Chave, so lines without a key never
 * become choices.
 */
#include "ReconhecimentoAlerta.h"

#include <QDateTime>
#include <QSet>

#include "ChaveAlarme.h"
#include "FormatoDataHora.h"

namespace ReconhecimentoAlerta {

using VerificacaoAlerta::TipoAlerta;
using VerificacaoAlerta::TLinhaAlerta;

QString Chave(const TLinhaAlerta& linha) {
    const QString sensor = linha.sensor.trimmed();
    // A line without a sensor name has no key, whatever its type.
    if (sensor.isEmpty()) {
        return {};
    }
    switch (linha.tipo) {
        case TipoAlerta::Temperatura:
            return ChaveAlarme::Temperatura(sensor);
        case TipoAlerta::Umidade:
            return ChaveAlarme::Umidade(sensor);
        case TipoAlerta::SemLeitura:
            return ChaveAlarme::SemLeitura(sensor);
        case TipoAlerta::Conexao:
            // The lost connection is an alert of the client itself, not an alarm the service can
            // acknowledge.
            break;
    }
    return {};
}

QList<TOpcao> Opcoes(const QList<TLinhaAlerta>& linhas) {
    QList<TOpcao> opcoes;
    QSet<QString> vistas;
    for (const TLinhaAlerta& l : linhas) {
        const QString chave = Chave(l);
        // Lines of the same alarm, such as two temperature lines for one sensor, give one option
        // carrying the first line's text.
        if (!chave.isEmpty() && !vistas.contains(chave)) {
            vistas.insert(chave);
            opcoes.append({chave, l.texto.simplified()});
        }
    }
    // The all-alarms entry goes first, and only when there are at least two distinct keys.
    if (opcoes.size() > 1) {
        opcoes.prepend(
            {QString::fromLatin1(ChaveAlarme::kTodos), QStringLiteral("Todos os alarmes abertos")});
    }
    return opcoes;
}

QString TextoResposta(int status) {
    // Every status other than 200 gets the same text; the reason is left to the service's log.
    if (status == 200) {
        return {};
    }
    return QString::fromUtf8(
        "O serviço não reconheceu o alarme: ele não está aberto (ainda não confirmado ou já normalizado) "
        "ou já foi reconhecido. O motivo está no log do serviço.");
}

QHash<QString, QString> Reconhecidos(const TTabelaRemota& abertos, const QString& padraoHora) {
    QHash<QString, QString> r;
    for (int i = 0; i < abertos.QuantidadeLinhas(); ++i) {
        // Only rows flagged exactly "S" are taken.
        if (abertos.Valor(i, QStringLiteral("RECONHECIDO")).toString() != QLatin1String("S")) {
            continue;
        }
        const QString usuario = abertos.Valor(i, QStringLiteral("RECONHECIDOPOR")).toString().trimmed();
        const QString host = abertos.Valor(i, QStringLiteral("HOSTRECONHECIMENTO")).toString().trimmed();
        QString texto = QStringLiteral("Reconhecido por ") +
                        (usuario.isEmpty() ? QString::fromUtf8("usuário não declarado") : usuario);
        if (!host.isEmpty()) {
            texto += QStringLiteral(" (") + host + QLatin1Char(')');
        }
        const QDateTime em = abertos.Valor(i, QStringLiteral("RECONHECIDOEM")).toDateTime();
        if (em.isValid()) {
            // The time is left out when RECONHECIDOEM is missing or not a valid date and time.
            texto += QString::fromUtf8(" às ") + FormatoDataHora::Formatar(padraoHora, em);
        }
        // A repeated key keeps the text of its last row, since insert replaces.
        r.insert(abertos.Valor(i, QStringLiteral("CHAVE")).toString().trimmed(), texto);
    }
    return r;
}

}  // namespace ReconhecimentoAlerta

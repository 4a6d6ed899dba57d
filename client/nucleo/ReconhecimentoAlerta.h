#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "TabelaRemota.h"
#include "VerificacaoAlerta.h"

// The acknowledgement of alarms from the alert window: which alarm of the service each line shows,
// what the operator may choose in the comment dialog, how the service's answer reads, and which lines
// the service already counts as acknowledged. Pure functions; any thread.
//
//   for (const auto& o : ReconhecimentoAlerta::Opcoes(janela.Linhas())) combo.addItem(o.texto, o.chave);
namespace ReconhecimentoAlerta {

// The key of the service's alarm a line shows ("T2", "U2", "S2"); empty for a line that is no alarm
// of the service (the lost connection to it).
QString Chave(const VerificacaoAlerta::TLinhaAlerta& linha);

struct TOpcao {
    QString chave;  // a key, or ChaveAlarme::kTodos
    QString texto;
    bool operator==(const TOpcao&) const = default;
};
// The alarms of the window's lines, each once, in the window's order, preceded by "Todos os alarmes
// abertos" when there are two or more. Empty when no line is an alarm.
QList<TOpcao> Opcoes(const QList<VerificacaoAlerta::TLinhaAlerta>& linhas);

// What the operator reads after SetReconhecerAlarme answered "status"; empty for 200 (done).
QString TextoResposta(int status);

// Per key, "Reconhecido por <usuário> (<host>) às <hora>" for the acknowledged alarms of a
// GetAlarmesAbertos table; "padraoHora" in the configuration's notation ("hh:nn").
QHash<QString, QString> Reconhecidos(const TTabelaRemota& abertos, const QString& padraoHora);

}  // namespace ReconhecimentoAlerta

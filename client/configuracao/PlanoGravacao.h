#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "ModeloSensores.h"

// What the configuration dialog's save does, in order, as a list of steps built from the values on
// screen: the remote writes (one call each), the warnings shown between them, and the list blocks that
// replace a whole list. Only what changed is written (Alteracoes), and a save that fails part-way is
// undone by the writes of Restauracao. Pure; the dialog carries the steps out.
//
//   auto bloqueio = PlanoGravacao::ChecarBloqueio(dados);
//   if (!bloqueio.chave) {
//       for (const auto& passo : PlanoGravacao::Alteracoes(dados, carregados, servico)) { ... }
//   }
namespace PlanoGravacao {

struct TDados {
    QHash<QString, QString> valores;  // by key: the texts to write, as the controls show them
    QList<TLinhaSensor> sensores;
    // Nivel: "1" to "3"; empty when the service sends no level (the save keeps the stored one).
    QList<QStringList> emails;  // NomeConta, dsPara, Nivel
    QList<QStringList> sms;     // NomeConta, Telefone1, nrDDD, Nivel
    QStringList mensagemEmail;  // the message boxes' lines
    QStringList mensagemSms;
    QString arquivoEventos;
    QString separadorDecimal = QStringLiteral(".");
    int posicaoProvedor = -1;
    QString urlProvedor;  // dsUrlProvedor of the chosen provider ("" when none)
};

// What the service holds, read just before a save writes anything: the configuration keys and the
// three lists as it loaded them.
struct TEstadoServico {
    QHash<QString, QString> chaves;
    QList<TLinhaSensor> sensores;
    QList<QStringList> emails;  // NomeConta, dsPara, Nivel
    QList<QStringList> sms;     // NomeConta, Telefone1, nrDDD, Nivel
};

struct TPasso {
    enum class Tipo { Chamada, Mensagem };
    // A list or a message written as a whole: its calls are written, skipped and undone together.
    enum class Bloco { Nenhum, Sensores, Emails, Sms, MensagemEmail, MensagemSms };
    Tipo tipo = Tipo::Chamada;
    QString metodo;  // Chamada: remote method name
    QVariantList argumentos;
    const char* chave = nullptr;  // Mensagem: key of the warning
    // The sensor erase: when it does not answer 200, the sensor inserts that follow are skipped.
    bool apagarSensores = false;
    bool inserirSensor = false;
    QString chaveConfiguracao;  // the configuration key the call writes (empty for the list calls)
    bool doOperador = false;    // a value from a control: written only when the operator changed it
    Bloco bloco = Bloco::Nenhum;
    QString descricao;  // what the call writes, as the operator reads it
};

// Checks that stop the save before anything is written; the dialog stays open with the edits.
struct TBloqueio {
    const char* chave = nullptr;  // nullptr: save
    QStringList argumentos;       // what fills the message's "%1", "%2"
    bool focoSensores = false;    // the sensor grid takes the focus
    bool manterAberto = true;
    QString foco;  // objectName of the control that takes the focus (empty: none)
};
TBloqueio ChecarBloqueio(const TDados& d);

// Every write of a save, in the fixed order.
QList<TPasso> Montar(const TDados& d);
// The writes of a save: Montar's, less those that would change nothing. A key drawn from a control
// is written only when its value differs from what the controls showed when they were loaded
// ("carregados") and from what the service holds; a fixed key only when the service holds another
// value; a list or message only when it differs from the one loaded and from the service's.
QList<TPasso> Alteracoes(const TDados& atuais, const TDados& carregados, const TEstadoServico& servico);
// The writes that give back what the steps 0..ultimo of "passos" (the failed one included) may have
// changed: each key as "antes" had it, and each list touched as a whole.
QList<TPasso> Restauracao(const QList<TPasso>& passos, qsizetype ultimo, const TEstadoServico& antes,
                          const QString& separadorDecimal);
// The values on screen differ from those loaded (an edit would be lost by closing).
bool Alterado(const TDados& atuais, const TDados& carregados);

// The arguments of the "I" call of one sensor row (operation first).
QVariantList ArgumentosSensor(const TLinhaSensor& l, const QString& separadorDecimal);
// A limit as the save writes it: one decimal, two when it has them, the given separator.
QString TextoLimite(const RegrasEdicao::Valor& v, const QString& separadorDecimal);

}  // namespace PlanoGravacao

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "ModeloSensores.h"

// What the configuration dialog's save does, in order, as a list of steps built from the values on
// screen: the remote writes (one call each), the warnings shown between them, and the sensor block
// that runs only when the erase answered 200. Pure; TExecutorGravacao (the dialog) carries it out.
//
//   auto bloqueio = PlanoGravacao::ChecarBloqueio(dados);
//   if (!bloqueio.chave) { for (const auto& passo : PlanoGravacao::Montar(dados)) { ... } }
namespace PlanoGravacao {

struct TDados {
    QHash<QString, QString> valores;  // by key: the texts to write, as the controls show them
    QList<TLinhaSensor> sensores;
    QList<QStringList> emails;  // NomeConta, dsPara
    QList<QStringList> sms;     // NomeConta, Telefone1, nrDDD
    QStringList mensagemEmail;  // the message boxes' lines
    QStringList mensagemSms;
    QString arquivoEventos;
    QString separadorDecimal = QStringLiteral(".");
    int posicaoProvedor = -1;
    QString urlProvedor;  // dsUrlProvedor of the chosen provider ("" when none)
};

struct TPasso {
    enum class Tipo { Chamada, Mensagem };
    Tipo tipo = Tipo::Chamada;
    QString metodo;  // Chamada: remote method name
    QVariantList argumentos;
    const char* chave = nullptr;  // Mensagem: key of the warning
    // The sensor erase: when it does not answer 200, the sensor inserts that follow are skipped.
    bool apagarSensores = false;
    bool inserirSensor = false;
};

// Checks that stop the save before anything is written.
struct TBloqueio {
    const char* chave = nullptr;  // nullptr: save
    bool focoSensores = false;    // the sensor grid takes the focus
    bool manterAberto = false;    // the dialog stays open (missing sensor address)
};
TBloqueio ChecarBloqueio(const TDados& d);

QList<TPasso> Montar(const TDados& d);

// The arguments of the "I" call of one sensor row (operation first).
QVariantList ArgumentosSensor(const TLinhaSensor& l, const QString& separadorDecimal);

}  // namespace PlanoGravacao

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "RegistroSensor.h"

// How the configuration's texts become working values. Pure functions; any thread.
namespace RegrasConfiguracao {

// A switch is on only when its value is exactly "SIM".
bool Ligado(const QString& valor);
// The value as a whole number (blanks around it allowed); "padrao" when it is not one.
int InteiroOu(const QString& valor, int padrao);
// TEMPOREEMAIL / TEMPORESMS: empty gives 1; a value that is not a whole number raises
// std::invalid_argument naming the key.
int IntervaloReenvio(const QString& chave, const QString& valor);
// PORTASERVWWW: a whole number, or std::invalid_argument naming the key.
int InteiroObrigatorio(const QString& chave, const QString& valor);
// AUTSSL: "Conexão SSL" 1, "SMTP com TLS" 2, anything else (also "Desligado" and empty) 0.
int ModoSsl(const QString& valor);
// TIPOSERVIDOREMAIL: "Microsoft Exchange" 1, anything else 0.
int TipoServidorEmail(const QString& valor);
// HORAMINUTOPADRAO: "12 H" gives "hh:nn am/pm", anything else "hh:nn".
QString PadraoHoraMinuto(const QString& horaMinutoPadrao);
// MENSAGEMEMAIL / MENSAGEMSMS: the lines ended by "#" within the first (trimmed length) characters of
// the stored text; text after the last "#" is dropped; an empty text gives one empty line.
QStringList DividirMensagemPadrao(const QString& valor);
// The sensor number of an old settings file's section "SENSOR<n>": characters 7 to 16 as a whole
// number, or std::invalid_argument naming the section.
int NumeroSecaoSensor(const QString& secao);

// teSensor from the rows of SENSOR as they are: each row keeps its own number, in the order of the
// numbers, and the number of sensors is the highest number. A missing number is a gap, never filled
// with another row's settings; a row numbered outside 1..30 is left out. "avisos" gets one line for each.
struct TSensoresCarregados {
    QList<TRegistroSensor> teSensor;
    int quantidade = 0;
    QStringList avisos;
};
TSensoresCarregados SensoresPorNumero(const QList<TRegistroSensor>& linhas);

}  // namespace RegrasConfiguracao

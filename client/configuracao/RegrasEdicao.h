#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// The editing rules of the sensor and recipient tables, as pure functions: values in, the key of the
// message that refuses the edit out (nullptr when the edit is accepted). The keys are those of the
// language files' section "Misc"; TextosPadrao holds their built-in texts.
//
//   if (const char* chave = RegrasEdicao::ChecarTemperaturaMinima(-10.1, 5.0)) { mostrar(chave); }
namespace RegrasEdicao {

using Valor = std::optional<double>;  // nullopt: the field is empty

// Minimum distance between a minimum and its maximum: degrees and percentage points alike.
constexpr double kDiferencaMinima = 3.0;
constexpr int kLimiteContasEmail = 10;
constexpr int kLimiteContasSms = 3;

const char* ChecarTemperaturaMinima(Valor minimo, Valor maximo);
const char* ChecarTemperaturaMaxima(Valor minimo, Valor maximo);
const char* ChecarUmidadeMinima(Valor minimo, Valor maximo);
const char* ChecarUmidadeMaxima(Valor minimo, Valor maximo);

// One row of the address-check table MemValidarIpSensor.
struct TIpSensor {
    QString IP;  // without blanks
    int Sensor = 0;
};
// The address with every blank removed; "..." (a masked field left empty) becomes the empty text.
QString IpSemBrancos(const QString& ip);
// An address typed for sensor "sensor" against the addresses of every sensor row.
const char* ChecarIp(const QString& ip, int sensor, const QList<TIpSensor>& memValidarIpSensor);

// The address check of e-mail texts: one character at least before the first "@", two at least
// between it and the first "." after it. Control characters (CR, LF, ...) and angle brackets never
// pass: such a text would break the mail headers the service writes.
bool ValidarEMail(const QString& aStr);

// Before a row is inserted into a table of "linhas" rows.
const char* ChecarInsercaoEmail(int linhas);
const char* ChecarInsercaoSms(int linhas);
// Before a row is posted.
const char* ChecarLinhaEmail(const QString& nomeConta, const QString& dsPara);
// "nrDDD" is the box's text ("" when empty).
const char* ChecarLinhaSms(const QString& nomeConta, const QString& telefone1, const QString& nrDDD);

// A number typed with either separator, in the client's locale or in the C notation; nullopt when the
// text is empty or not a number.
Valor LerNumero(const QString& texto);

}  // namespace RegrasEdicao

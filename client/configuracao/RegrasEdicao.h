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

// A refused edit: the key of its message and what fills the message's "%1", "%2"... in order. Reads as
// the key (nullptr: accepted), so a rule that has nothing to fill in simply returns its key.
struct TRecusa {
    const char* chave = nullptr;
    QStringList argumentos;

    TRecusa() = default;
    TRecusa(const char* c) : chave(c) {}  // NOLINT: a key alone is a refusal
    TRecusa(const char* c, QStringList a) : chave(c), argumentos(std::move(a)) {}
    operator const char*() const { return chave; }  // NOLINT
};

// Minimum distance between a minimum and its maximum: degrees and percentage points alike.
constexpr double kDiferencaMinima = 3.0;
// Characters of a sensor's name (teSensor's NomeSensor, the grid's column of the service).
constexpr int kTamanhoNomeSensor = 20;
// Decimals of a limit (the service stores NUMERIC(15,2)).
constexpr int kDecimaisLimite = 2;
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
// An address typed for sensor "sensor" against the addresses of every sensor row: filled in, four numbers
// from 0 to 255 (EnderecoRede), and no other sensor's.
const char* ChecarIp(const QString& ip, int sensor, const QList<TIpSensor>& memValidarIpSensor);
// A sensor's name: at most kTamanhoNomeSensor characters, each one the service can store.
TRecusa ChecarNomeSensor(const QString& nome);
// A text the service must store: its first character beyond ISO 8859-1 refuses it, named with the field
// ("campo") it was typed in.
TRecusa ChecarTexto(const QString& texto, const QString& campo);

// The address check of e-mail texts: one character at least before the first "@", two at least
// between it and the first "." after it. Control characters (CR, LF, ...) and angle brackets never
// pass: such a text would break the mail headers the service writes.
bool ValidarEMail(const QString& aStr);

// Before a row is inserted into a table of "linhas" rows.
const char* ChecarInsercaoEmail(int linhas);
const char* ChecarInsercaoSms(int linhas);
// A recipient's level as typed in its list: 1 to 3 (NivelDestinatario).
const char* ChecarNivel(const QString& nivel);
// Before a row is posted.
const char* ChecarLinhaEmail(const QString& nomeConta, const QString& dsPara);
// "nrDDD" is the box's text ("" when empty).
const char* ChecarLinhaSms(const QString& nomeConta, const QString& telefone1, const QString& nrDDD);
// The account name of a new row against the names already in its list: the service keeps one row per
// name, so a second row with the same name (blanks around and letter case aside) would replace the first.
const char* ChecarContaDuplicada(const QString& nomeConta, const QStringList& outrasContas);

// A number typed with either separator and no thousands separators, finite ("nan" and "inf" are no
// numbers); nullopt when the text is empty or not a number.
Valor LerNumero(const QString& texto);
// A limit as the service keeps it: LerNumero rounded to kDecimaisLimite decimals.
Valor LerLimite(const QString& texto);

}  // namespace RegrasEdicao

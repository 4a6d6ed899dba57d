/*
 * Field rules of the configuration dialog. Each check takes the edited values and returns the
 * message key of the first rule broken, or nullptr (or an empty TRecusa) when they pass, so the
 * order of the tests decides which message the operator sees. Limits are optional doubles, and a
 * pair's cross checks run only when both sides are present. Text helpers strip IP masks, test
 * e-mail form and read numbers in the C locale.
 */
#include "RegrasEdicao.h"

#include <cmath>

#include <QLocale>

#include "EnderecoRede.h"
#include "NivelDestinatario.h"
#include "NumeroDecimal.h"
#include "TextoLatin1.h"

namespace RegrasEdicao {

namespace {

// "maximo - minimo" below the minimum distance, tolerant of the binary form of tenths.
bool DiferencaPequena(double minimo, double maximo) {
    // The 1e-9 slack lets a gap that equals kDiferencaMinima in decimal, but lands a hair below it
    // in binary, pass as allowed.
    return maximo - minimo < kDiferencaMinima - 1e-9;
}

// Empty text is not digits, and only ASCII 0–9 count.
bool SoDigitos(const QString& texto) {
    if (texto.isEmpty()) {
        return false;
    }
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* ChecarTemperaturaMinima(Valor minimo, Valor maximo) {
    if (!minimo) {
        return "cstTemperaturaMinPreenchida";
    }
    // The -10 floor, the order and the gap are checked only when a maximum exists; a lone minimum
    // only needs to be present.
    if (maximo) {
        if (*minimo < -10.0) {
            return "cstTemperaturaMinPermitida";
        }
        if (*maximo < *minimo) {
            return "cstTemperaturaMinMaiorMaxima";
        }
        if (DiferencaPequena(*minimo, *maximo)) {
            return "cstTemperaturaMaximaDiff";
        }
    }
    return nullptr;
}

const char* ChecarTemperaturaMaxima(Valor minimo, Valor maximo) {
    if (!maximo) {
        return "cstTemperaturaMaxPreenchida";
    }
    if (minimo) {
        if (*minimo > *maximo) {
            return "cstTemperaturaMaxMenorMinima";
        }
        if (DiferencaPequena(*minimo, *maximo)) {
            return "cstTemperaturaMaximaDiff";
        }
    }
    // The 50.1 ceiling applies whether or not a minimum exists.
    if (*maximo > 50.1) {
        return "cstTemperaturaMaximaMaior50";
    }
    return nullptr;
}

const char* ChecarUmidadeMinima(Valor minimo, Valor maximo) {
    if (!minimo) {
        return "cstUmidadeMinPreenchida";
    }
    if (maximo) {
        if (*maximo < *minimo) {
            return "cstUmidadeMinMaiorMaxima";
        }
        if (DiferencaPequena(*minimo, *maximo)) {
            return "cstUmidadeDiferenca";
        }
    }
    // The sign check comes after the pair checks, so a negative minimum above the maximum reports
    // the order first.
    if (*minimo < 0.0) {
        return "cstUmidadeMinimaMenorUm";
    }
    return nullptr;
}

const char* ChecarUmidadeMaxima(Valor minimo, Valor maximo) {
    if (!maximo) {
        return "cstUmidadeMaxPreenchida";
    }
    // 99.99 itself is refused, because the test is >=.
    if (*maximo >= 99.99) {
        return "cstUmidadeMaximaMaior99";
    }
    if (minimo) {
        if (*minimo > *maximo) {
            return "cstUmidadeMaxMenorMinima";
        }
        if (DiferencaPequena(*minimo, *maximo)) {
            return "cstUmidadeDiferenca";
        }
    }
    return nullptr;
}

QString IpSemBrancos(const QString& ip) {
    QString s = ip;
    s.remove(QLatin1Char(' '));
    return s == QLatin1String("...") ? QString() : s;
}

const char* ChecarIp(const QString& ip, int sensor, const QList<TIpSensor>& memValidarIpSensor) {
    const QString s = IpSemBrancos(ip);
    if (s.isEmpty()) {
        return "cstSensorIPNaoPreenchido";
    }
    if (!EnderecoRede::Ipv4(s)) {
        return "cstSensorIPInvalido";
    }
    // Another row holding the same cleaned IP is refused; rows with the same sensor number are
    // skipped.
    for (const TIpSensor& r : memValidarIpSensor) {
        if (r.Sensor != sensor && r.IP == s) {
            return "cstSensorIPOutroSensor";
        }
    }
    return nullptr;
}

TRecusa ChecarNomeSensor(const QString& nome) {
    // Length is checked before characters, so an over-long name reports the limit first.
    if (nome.size() > kTamanhoNomeSensor) {
        return {"cstNomeSensorLimite", {QString::number(kTamanhoNomeSensor)}};
    }
    return ChecarTexto(nome, QStringLiteral("Nome do Sensor"));
}

TRecusa ChecarTexto(const QString& texto, const QString& campo) {
    // Refuses the first character outside Latin-1, passing that character and the field label as
    // the message's arguments.
    if (const auto c = TextoLatin1::ForaDoLatin1(texto)) {
        return {"cstCaractereInvalido", {*c, campo}};
    }
    return {};
}

bool ValidarEMail(const QString& aStr) {
    const QString s = aStr.toUpper().trimmed();
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            return false;
        }
    }
    const qsizetype arroba = s.indexOf(QLatin1Char('@'));  // 0-based
    if (arroba < 1) {
        return false;
    }
    const QString depois = s.mid(arroba + 1);
    return !depois.isEmpty() && depois.indexOf(QLatin1Char('.')) >= 2;
}

const char* ChecarInsercaoEmail(int linhas) {
    // Refuses another row once linhas already reaches the limit.
    return linhas >= kLimiteContasEmail ? "cstLimiteContaEmail" : nullptr;
}

const char* ChecarInsercaoSms(int linhas) {
    return linhas >= kLimiteContasSms ? "cstLimiteContaSms" : nullptr;
}

const char* ChecarLinhaEmail(const QString& nomeConta, const QString& dsPara) {
    if (nomeConta.trimmed().isEmpty()) {
        return "cstNomeContaEmail";
    }
    if (dsPara.trimmed().isEmpty()) {
        return "cstEmailDestinoValor";
    }
    if (!ValidarEMail(dsPara.trimmed())) {
        return "cstEmailDestinoInvalido";
    }
    return nullptr;
}

const char* ChecarLinhaSms(const QString& nomeConta, const QString& telefone1, const QString& nrDDD) {
    if (nomeConta.trimmed().isEmpty()) {
        // SMS rows use the same name message key as e-mail rows.
        return "cstNomeContaEmail";
    }
    const QString telefone = telefone1.trimmed();
    if (telefone.isEmpty() || !SoDigitos(telefone)) {
        return "cstSmsNroDestinoValor";
    }
    QString semZeros = telefone;
    // Leading zeros do not count toward the 12-digit limit, and at least one digit stays, so "000"
    // becomes "0".
    while (semZeros.size() > 1 && semZeros.startsWith(QLatin1Char('0'))) {
        semZeros.remove(0, 1);
    }
    if (semZeros.size() > 12) {
        return "cstFaixaNroCelular";
    }
    const QString ddd = nrDDD.trimmed();
    if (ddd.isEmpty()) {
        return "cstNroDDD";
    }
    bool ok = false;
    const int n = ddd.toInt(&ok);
    // The area code must parse as a number from 11 to 99; "1a" or "9" fails.
    if (!ok || n < 11 || n > 99) {
        return "cstFaixaNroDDD";
    }
    return nullptr;
}

const char* ChecarNivel(const QString& nivel) {
    return NivelDestinatario::Ler(nivel) ? nullptr : "cstNivelDestinatario";
}

const char* ChecarContaDuplicada(const QString& nomeConta, const QStringList& outrasContas) {
    const QString nome = nomeConta.trimmed();
    for (const QString& outra : outrasContas) {
        // Names are compared trimmed and case-insensitively, so " Casa" duplicates "casa".
        if (outra.trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            return "cstContaDuplicada";
        }
    }
    return nullptr;
}

Valor LerNumero(const QString& texto) {
    // Blank text means no value, not zero.
    if (texto.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return NumeroDecimal::LerNormalizado(texto, QLocale::c());
}

Valor LerLimite(const QString& texto) {
    const Valor v = LerNumero(texto);
    if (!v) {
        return std::nullopt;
    }
    // Rounds to kDecimaisLimite places; with two places, 22.456 becomes 2245.6, then 2246, then
    // 22.46.
    const double escala = std::pow(10.0, kDecimaisLimite);
    return std::round(*v * escala) / escala;
}

}  // namespace RegrasEdicao

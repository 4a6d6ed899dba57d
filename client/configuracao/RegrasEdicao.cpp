#include "RegrasEdicao.h"

#include <QLocale>

namespace RegrasEdicao {

namespace {

// "maximo - minimo" below the minimum distance, tolerant of the binary form of tenths.
bool DiferencaPequena(double minimo, double maximo) {
    return maximo - minimo < kDiferencaMinima - 1e-9;
}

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
    if (*minimo < 0.0) {
        return "cstUmidadeMinimaMenorUm";
    }
    return nullptr;
}

const char* ChecarUmidadeMaxima(Valor minimo, Valor maximo) {
    if (!maximo) {
        return "cstUmidadeMaxPreenchida";
    }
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
    // The masked field takes digits only: anything else counts as an address not filled in.
    const QStringList grupos = s.split(QLatin1Char('.'));
    bool legivel = grupos.size() == 4;
    for (const QString& g : grupos) {
        legivel = legivel && (g.isEmpty() || (g.size() <= 3 && SoDigitos(g)));
    }
    if (s.isEmpty() || !legivel) {
        return "cstSensorIPNaoPreenchido";
    }
    for (const TIpSensor& r : memValidarIpSensor) {
        if (r.Sensor != sensor && r.IP == s) {
            return "cstSensorIPOutroSensor";
        }
    }
    return nullptr;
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
        return "cstNomeContaEmail";
    }
    const QString telefone = telefone1.trimmed();
    if (telefone.isEmpty() || !SoDigitos(telefone)) {
        return "cstSmsNroDestinoValor";
    }
    QString semZeros = telefone;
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
    if (!ok || n < 11 || n > 99) {
        return "cstFaixaNroDDD";
    }
    return nullptr;
}

Valor LerNumero(const QString& texto) {
    QString s = texto.trimmed();
    if (s.isEmpty()) {
        return std::nullopt;
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    return ok ? Valor(v) : std::nullopt;
}

}  // namespace RegrasEdicao

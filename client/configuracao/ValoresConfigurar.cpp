/*
 * Holds the table that ties each dialog control's object name to its configuration key, kind,
 * default text, arrow range and fallback, and derives from it what the dialog shows. Mostrar walks
 * the table in order, asks the cache for each key and passes the stored text through Mostrado,
 * which uses Itens for the fixed choices of lists and yes/no boxes. The other functions are small
 * pure conversions: export paths, the SMS provider's position, message lines in the stored "#"
 * form, the SMS box's refused characters, the web port check and the balance-limit steps.
 */
#include "ValoresConfigurar.h"

#include <algorithm>
#include <cstring>

#include <QRegularExpression>

namespace ValoresConfigurar {

namespace {

using T = Tipo;

// clang-format off
const QList<TControle> kControles = {
    {"sedHoraMin", "HORAMINUTOPADRAO", T::Lista, "24 H"},
    {"SEDDiretorioExportar", "SALVAREM", T::Texto, ""},
    {"SEDDiretorioExportarUmidade", "SALVAREMUMIDADE", T::Texto, ""},
    {"sedTempo", "TEMPO", T::Numero, "2", 1, 60, true},
    {"scbNotEmail", "NOTIFICAREMAIL", T::SimNao, ""},
    {"scbGrausExtenso", "GRAUTEMPEXTENSO", T::SimNao, "NÃO"},
    {"scbMensagemPadrao", "MENSAGEMPADRAO", T::SimNao, "NÃO"},
    {"scbAlertarUmidadeRel", "ALERTARUMIDADE", T::SimNao, "NÃO"},
    {"scbAutEmail", "AUTSERVIDOREMAIL", T::SimNao, ""},
    {"scbMonTxtTemp", "LOGTEMPTXT", T::SimNao, "NÃO", 0, 0, false, ""},
    {"sedQtdeDisp", "QTDEACIONARDIS", T::Numero, "1", 1, 4, true},
    {"scbDiscador", "ACIONARDIS", T::SimNao, ""},
    {"sedIpDiscador", "IPDISCADOR", T::Ip, ""},
    {"scbModuloRemoto", "ACIONARMODULOREMOTO", T::SimNao, ""},
    {"sedIpModuloRemoto", "IPMODULOREMOTO", T::Ip, ""},
    {"sedEntrada01", "MODULOREMOTOENTRADA01", T::Texto, ""},
    {"sedEntrada02", "MODULOREMOTOENTRADA02", T::Texto, ""},
    {"scbNotSms", "NOTIFICARSMS", T::SimNao, ""},
    {"sedReenviarSms", "TEMPORESMS", T::Numero, "2", 2, 59, true},
    {"sedLimite1", "SMSLIMITECREDITO1", T::Numero, "20", 20, 10000, true},
    {"sedLimite2", "SMSLIMITECREDITO2", T::Numero, "10", 10, 10000, true},
    {"SEDUsuarioSms", "SMSUSUARIO", T::Texto, ""},
    {"SEDSenhaSms", "SMSSENHA", T::Texto, ""},
    {"scbPopup", "JANELAPOPUP", T::SimNao, "SIM"},
    {"scbBeepWindows", "BEEPJANELAPOPUP", T::SimNao, "SIM"},
    {"sedBeepWindows", "TEMPOBEEPJANELAPOPUP", T::Numero, "1", 1, 15, false},
    {"sedAbrirNovamentePopup", "TEMPOREABRIRANELAPOPUP", T::Numero, "1", 1, 15, false},
    {"Edit5", "TEMPOREEMAIL", T::Numero, "1", 1, 59, true},
    {"sedRetentativaEmail", "EMAILRETENTATIVAHORAS", T::Numero, "24", 0, 168, false},
    {"sedAlertaSemLeitura", "ALERTASEMLEITURAMIN", T::Numero, "10", 0, 1440, false},
    {"sedEscalonamento", "ESCALONAMENTOMIN", T::Numero, "30", 0, 1440, false, "30"},
    {"sedSmtpServer", "SMTPSERVER", T::Texto, ""},
    {"sedPortaSmtp", "SMTPPORTA", T::Texto, ""},
    {"scbAutModoSSL", "AUTSSL", T::Lista, "Desligado"},
    {"scbTipoServidor", "TIPOSERVIDOREMAIL", T::Lista, "Normal"},
    {"sedEmailDePad", "EMAILDEPAD", T::Texto, ""},
    {"scbwww", "SERVIDORWWW", T::SimNao, ""},
    {"scbwwwSenha", "AUTSERVIDORWWW", T::SimNao, ""},
    {"sedwwwPorta", "PORTASERVWWW", T::Numero, "8080", 80, 9999, true},
    {"sedwwwUsu", "WWWUSUARIO", T::Texto, ""},
    {"sedwwwSenha", "WWWSENHA", T::Texto, ""},
    {"sedUsuario", "EMAILDEPADUSUARIO", T::Texto, ""},
    {"sedSenha", "EMAILDEPADSENHA", T::Texto, ""},
};
// clang-format on

QString U(const char* s) {
    // Accented literals such as "NÃO" and "Conexão SSL" are UTF-8, so they go through fromUtf8.
    return QString::fromUtf8(s);
}

}  // namespace

const QList<TControle>& Controles() {
    return kControles;
}

// Linear search by strcmp; the pointer returned aims into the static table and stays valid, an
// unknown key gives nullptr, and chave must not be null.
const TControle* Controle(const char* chave) {
    for (const TControle& c : kControles) {
        if (std::strcmp(c.chave, chave) == 0) {
            return &c;
        }
    }
    return nullptr;
}

QStringList Itens(const TControle& c) {
    // Yes/no boxes offer "SIM" then "NÃO"; the lists are told apart by key, and any other control
    // gets an empty list.
    if (c.tipo == Tipo::SimNao) {
        return {Sim(), Nao()};
    }
    const QString chave = U(c.chave);
    if (chave == QLatin1String("HORAMINUTOPADRAO")) {
        return {QStringLiteral("12 H"), QStringLiteral("24 H")};
    }
    if (chave == QLatin1String("AUTSSL")) {
        return {QStringLiteral("Desligado"), U("Conexão SSL"), QStringLiteral("SMTP com TLS")};
    }
    if (chave == QLatin1String("TIPOSERVIDOREMAIL")) {
        return {QStringLiteral("Normal"), QStringLiteral("Microsoft Exchange")};
    }
    return {};
}

QString Mostrado(const TControle& c, const QString& armazenado) {
    switch (c.tipo) {
        case Tipo::SimNao:
        case Tipo::Lista: {
            // A stored text is kept only when it matches an item exactly, letter case and blanks
            // included.
            if (Itens(c).contains(armazenado)) {
                return armazenado;
            }
            // Otherwise a non-blank text shows outro and a blank one ausente: LOGTEMPTXT, with
            // outro "" and ausente "NÃO", shows "" for "TALVEZ" and "NÃO" for "". Without outro
            // both cases show ausente.
            if (c.outro && !armazenado.trimmed().isEmpty()) {
                return U(c.outro);
            }
            return U(c.ausente);
        }
        case Tipo::Numero: {
            if (armazenado.trimmed().isEmpty()) {
                return U(c.ausente);
            }
            // A text that is not a whole number shows "outro" when given (what the service reads it as),
            // else the arrows' minimum. The balance limits are written as shown, with thousands separators.
            QString texto = armazenado.trimmed();
            // Only SMSLIMITECREDITO1 and 2 lose dots, commas and blanks, so "1.000" reads as 1000
            // there and fails toInt elsewhere.
            if (QByteArray(c.chave).startsWith("SMSLIMITECREDITO")) {
                texto.remove(QRegularExpression(QStringLiteral("[.,\\s]")));
            }
            bool ok = false;
            const int n = texto.toInt(&ok);
            if (!ok && c.outro) {
                return U(c.outro);
            }
            // ESCALONAMENTOMIN storing "abc" shows its outro "30"; TEMPO, without outro, shows its
            // minimum "1".
            return QString::number(ok ? n : c.minimo);
        }
        case Tipo::Texto:
        case Tipo::Ip:
            return armazenado;
    }
    return armazenado;
}

QString Rotulo(const TControle& c) {
    // Built once, on the first call; a key without an entry is its own label, so TEMPO shows
    // "TEMPO".
    static const QHash<QString, QString> kRotulos = {
        {QStringLiteral("SMTPSERVER"), U("Servidor padrão smtp")},
        {QStringLiteral("SMTPPORTA"), U("Porta smtp")},
        {QStringLiteral("EMAILDEPAD"), U("e-mail de origem")},
        {QStringLiteral("EMAILDEPADUSUARIO"), U("Usuário e-mail de origem")},
        {QStringLiteral("EMAILDEPADSENHA"), U("Senha e-mail de origem")},
        {QStringLiteral("SMSUSUARIO"), U("Usuário SMS")},
        {QStringLiteral("SMSSENHA"), U("Senha SMS")},
        {QStringLiteral("WWWUSUARIO"), U("Usuário do servidor web")},
        {QStringLiteral("WWWSENHA"), U("Senha do servidor web")},
        {QStringLiteral("MODULOREMOTOENTRADA01"), U("Entrada 01")},
        {QStringLiteral("MODULOREMOTOENTRADA02"), U("Entrada 02")},
        {QStringLiteral("SALVAREM"), U("Temperaturas serão salvas em")},
        {QStringLiteral("SALVAREMUMIDADE"), U("Umidades serão salvas em")},
    };
    return kRotulos.value(U(c.chave), U(c.chave));
}

QHash<QString, QString> Mostrar(const std::function<QString(const QString&)>& cache) {
    QHash<QString, QString> r;
    for (const TControle& c : kControles) {
        // The cache is asked once per row; an empty answer for a missing key counts as blank in
        // Mostrado.
        r.insert(U(c.chave), Mostrado(c, cache(U(c.chave))));
    }
    return r;
}

QString ArquivoEventos(const QString& pastaCliente) {
    // No separator is added here: "pasta/" gives "pasta/evento/evento.txt", so the folder must end
    // with one.
    return pastaCliente + QStringLiteral("evento/evento.txt");
}

QString ArquivoExportacao(const QString& pasta, const QString& nome) {
    QString p = pasta;
    // Every trailing slash or backslash goes, but one character always stays: "C:\dados\\" becomes
    // "C:\dados", then "C:\dados/nome".
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) {
        p.chop(1);
    }
    return p + QLatin1Char('/') + nome;
}

int PosicaoProvedor(const QString& smsCodProvedor, int quantidade) {
    bool ok = false;
    const int codigo = smsCodProvedor.trimmed().toInt(&ok);
    // Blanks are trimmed first: "3" with 5 providers gives 2, while "", "x", "0" or "6" give -1.
    if (!ok || codigo < 1 || codigo > quantidade) {
        return -1;
    }
    return codigo - 1;
}

QString JuntarMensagem(const QStringList& linhas) {
    QString r;
    for (const QString& l : linhas) {
        // Every line, the last and empty ones included, ends with "#": "a", "", "b" gives "a##b#".
        r += l + QLatin1Char('#');
    }
    return r;
}

QStringList LinhasDe(const QString& texto) {
    // Empty text gives no lines, where split would give one empty line.
    if (texto.isEmpty()) {
        return {};
    }
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only one final break is dropped: "a\r\nb\r\n" gives "a", "b", and "a\n\n" gives "a", "".
    if (t.endsWith(QLatin1Char('\n'))) {
        t.chop(1);
    }
    return t.split(QLatin1Char('\n'));
}

bool CaractereSmsRecusado(QChar c) {
    static const QString kRecusados = U("0123456789<>!@#$%¨&*[]_+={}?;:|*") + QLatin1Char('"') +
                                      U("çÇ~^´`¨âÂàÀãÃéÉêÊèÈíÍîÎìÌæÆôòûùø£ØƒáÁóúñÑªº¿®½¼ÓßÔÒõÕµþÚÛÙýÝ") +
                                      QLatin1Char('\'');
    return kRecusados.contains(c);
}

PortaWww ChecarPortaWww(const QString& texto) {
    bool ok = false;
    // Blanks around the number are ignored: "8080" is valid, "79" and "10000" are out of range, ""
    // and "80a" are no numbers.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) {
        return PortaWww::NaoNumero;
    }
    return n < 80 || n > 9999 ? PortaWww::ForaDaFaixa : PortaWww::Valida;
}

// Limit 1 must stay at least 10 above limit 2: with limite2 = 20, 29 is refused and 30 allowed.
bool PassoLimite1Permitido(int novo, int limite2) {
    return novo >= limite2 + 10;
}

// Limit 2 must stay at least 10 below limit 1 and above 9: with limite1 = 40, 30 passes, 31 does
// not, and 9 never does.
bool PassoLimite2Permitido(int novo, int limite1) {
    return novo <= limite1 - 10 && novo > 9;
}

}  // namespace ValoresConfigurar

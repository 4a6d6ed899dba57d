/*
 * Converts between TEnvioPendente, the named parameters of the FILAENVIO statements, the columns
 * of a row read back, and the TMailData of an e-mail. Reading goes column by column through Texto
 * and Momento; then Problema decides whether the result is a usable message. The type code "E"/"S"
 * from CodigoTipo is shared by writing and by the key query.
 */
#include "LinhaFilaEnvio.h"

#include <QVariant>

namespace LinhaFilaEnvio {

namespace {

// A text column; a BLOB text arrives as its UTF-8 bytes.
QString Texto(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.typeId() == QMetaType::QByteArray) {
        return QString::fromUtf8(v.toByteArray());
    }
    return v.toString();
}

QDateTime Momento(const QVariant& v) {
    // A null column yields an invalid QDateTime, which Problema then refuses.
    return v.isNull() ? QDateTime() : v.toDateTime();
}

// Why a message read back cannot be sent, empty when it can.
QString Problema(const TEnvioPendente& e) {
    // The checks run in a fixed order, and the first one that fails is the reason that gets
    // logged.
    if (e.id.trimmed().isEmpty()) {
        return QStringLiteral("sem identificação");
    }
    if (e.destinatario.trimmed().isEmpty()) {
        return QStringLiteral("sem destinatário");
    }
    // SMS messages have no sender, so only e-mails need one.
    if (e.tipo == TEnvioPendente::Tipo::Email && e.remetente.trimmed().isEmpty()) {
        return QStringLiteral("sem remetente");
    }
    if (!e.primeira.isValid() || !e.proxima.isValid()) {
        return QStringLiteral("data de tentativa inválida");
    }
    if (e.falhas < 0) {
        return QStringLiteral("contagem de falhas inválida");
    }
    return {};
}

}  // namespace

QString CodigoTipo(TEnvioPendente::Tipo tipo) {
    return tipo == TEnvioPendente::Tipo::Email ? QStringLiteral("E") : QStringLiteral("S");
}

TParametrosSql Parametros(const TEnvioPendente& e) {
    return {{"ID", e.id},
            {"TIPO", CodigoTipo(e.tipo)},
            {"REMETENTE", e.remetente},
            {"DESTINATARIO", e.destinatario},
            {"PARA", e.para},
            {"ASSUNTO", e.assunto},
            {"CORPO", e.corpo},
            {"DTPRIMEIRA", e.primeira},
            {"FALHAS", e.falhas},
            {"DTPROXIMA", e.proxima}};
}

std::optional<TEnvioPendente> Ler(const QSqlRecord& r, QString& motivo) {
    TEnvioPendente e;
    e.id = Texto(r.value(QStringLiteral("ID"))).trimmed();
    // Trimmed before comparing, so a padded "E " still reads as an e-mail; any other text, such as
    // "X", gives "tipo desconhecido 'X'".
    const QString tipo = Texto(r.value(QStringLiteral("TIPO"))).trimmed();
    if (tipo == QLatin1String("E")) {
        e.tipo = TEnvioPendente::Tipo::Email;
    } else if (tipo == QLatin1String("S")) {
        e.tipo = TEnvioPendente::Tipo::Sms;
    } else {
        motivo = "tipo desconhecido '" + tipo + "'";
        return std::nullopt;
    }
    e.remetente = Texto(r.value(QStringLiteral("REMETENTE")));
    e.destinatario = Texto(r.value(QStringLiteral("DESTINATARIO")));
    e.para = Texto(r.value(QStringLiteral("PARA")));
    e.assunto = Texto(r.value(QStringLiteral("ASSUNTO")));
    e.corpo = Texto(r.value(QStringLiteral("CORPO")));
    e.primeira = Momento(r.value(QStringLiteral("DTPRIMEIRA")));
    e.proxima = Momento(r.value(QStringLiteral("DTPROXIMA")));
    const QVariant falhas = r.value(QStringLiteral("FALHAS"));
    bool numero = false;
    // A null or non-numeric FALHAS becomes -1, which Problema rejects as an invalid failure count.
    e.falhas = falhas.isNull() ? -1 : falhas.toInt(&numero);
    if (!numero) {
        e.falhas = -1;
    }
    motivo = Problema(e);
    if (!motivo.isEmpty()) {
        return std::nullopt;
    }
    return e;
}

TEnvioPendente DeMail(const TMailData& mail, const QString& id) {
    // A fresh entry: falhas stays 0 and primeira and proxima stay invalid, so Ler would refuse
    // this row if it were stored before they are set.
    TEnvioPendente e;
    e.id = id;
    e.tipo = TEnvioPendente::Tipo::Email;
    e.remetente = mail.HdrFrom;
    e.destinatario = mail.RcptName;
    e.para = mail.HdrTo;
    e.assunto = mail.HdrSubject;
    e.corpo = mail.MailMessage;
    return e;
}

TMailData ParaMail(const TEnvioPendente& e) {
    // Built positionally from the same five fields DeMail reads.
    return TMailData{e.remetente, e.destinatario, e.para, e.assunto, e.corpo};
}

}  // namespace LinhaFilaEnvio

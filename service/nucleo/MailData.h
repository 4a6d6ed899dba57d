#pragma once

#include <QString>

// One queued e-mail: envelope sender and "From" header, the one recipient, the "To" header, subject and
// body (lines separated by CR LF or a single CR).
struct TMailData {
    QString HdrFrom;
    QString RcptName;
    QString HdrTo;
    QString HdrSubject;
    QString MailMessage;
};

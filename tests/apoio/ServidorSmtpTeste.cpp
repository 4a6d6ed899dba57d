/*
 * Drives the tests' Python SMTP server as a child process. Iniciar builds its command line from
 * the options, the certificates and any requested port or refused recipients. It then reads the
 * port the script announces on stdout. The script appends each connection, command and message as
 * a JSON line to a log file in a temporary folder owned by this object. Eventos parses that file
 * on each call and the other queries filter its result, so they work both during and after the
 * run.
 */
#include "ServidorSmtpTeste.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CertificadosTeste.h"

TServidorSmtpTeste::TServidorSmtpTeste(const TCertificadosTeste& certificados, TOpcoes opcoes)
    : m_certificados(certificados), m_opcoes(std::move(opcoes)) {}

TServidorSmtpTeste::~TServidorSmtpTeste() {
    Parar();
}

void TServidorSmtpTeste::Parar() {
    // Killed without a gentle stop, waiting up to 10 s; the log file stays because m_dir lives as
    // long as the object.
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.kill();
        m_processo.waitForFinished(10000);
    }
}

bool TServidorSmtpTeste::Iniciar() {
    QStringList args{QStringLiteral(ARVALIS_SERVIDOR_SMTP_PY), "--modo", m_opcoes.modo, "--registro",
                     m_dir.path() + "/registro.jsonl"};
    // Every mode other than "plain" gets the server certificate and key, so starttls and tls both
    // have them.
    if (m_opcoes.modo != QLatin1String("plain")) {
        args << "--cert" << m_certificados.CertServidor() << "--chave" << m_certificados.ChaveServidor();
    }
    if (m_opcoes.pedirCertificadoCliente) {
        args << "--ca-cliente" << m_certificados.Ca();
    }
    if (m_portaPedida != 0) {
        args << "--porta" << QString::number(m_portaPedida);
    }
    for (const QString& r : m_recusar) {
        args << "--recusar" << r;
    }
    if (!m_opcoes.usuario.isEmpty()) {
        // The password is passed only together with a nonempty user.
        args << "--usuario" << m_opcoes.usuario << "--senha" << m_opcoes.senha;
    }
    m_processo.start(QStringLiteral("/usr/bin/python3"), args);
    QDeadlineTimer prazo(30000);
    QByteArray saida;
    // Reads stdout in 200 ms slices until the "PORTA " line is complete, the script exits or 30 s
    // pass.
    while (!prazo.hasExpired() && m_processo.state() != QProcess::NotRunning) {
        m_processo.waitForReadyRead(200);
        saida += m_processo.readAllStandardOutput();
        const qsizetype i = saida.indexOf("PORTA ");
        // Waits for the newline so a port split across reads is not taken half, e.g. "PORTA 40"
        // and then "123\n".
        if (i >= 0 && saida.indexOf('\n', i) > 0) {
            // Takes the text after the 6 characters of "PORTA ", so "PORTA 40123\n" gives 40123;
            // text that is not a number gives 0 and false.
            m_porta =
                static_cast<quint16>(saida.mid(i + 6, saida.indexOf('\n', i) - i - 6).trimmed().toUInt());
            return m_porta != 0;
        }
    }
    return false;
}

QString TServidorSmtpTeste::Stderr() {
    return QString::fromLocal8Bit(m_processo.readAllStandardError());
}

std::vector<TEventoSmtp> TServidorSmtpTeste::Eventos() const {
    std::vector<TEventoSmtp> eventos;
    QFile f(m_dir.path() + "/registro.jsonl");
    if (!f.open(QIODevice::ReadOnly)) {
        return eventos;
    }
    // Each line is one event; blank or unparsable lines give an empty object and are skipped, as
    // is the empty piece after the final newline.
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        if (o.isEmpty()) {
            continue;
        }
        TEventoSmtp e;
        e.ev = o["ev"].toString();
        e.id = o["id"].toInt();
        e.tls = o["tls"].toBool();
        e.certCliente = o["certcliente"].toString();
        e.cmd = o["cmd"].toString();
        e.arg = o["arg"].toString();
        e.de = o["de"].toString();
        // Missing keys leave the defaults: empty text, 0, false or an empty list.
        for (const auto& p : o["para"].toArray()) {
            e.para << p.toString();
        }
        // The message body is stored base64-encoded in the log and decoded here to raw bytes.
        e.dados = QByteArray::fromBase64(o["dados"].toString().toLatin1());
        eventos.push_back(e);
    }
    return eventos;
}

// Rereads the whole log on each call; the commands keep their order in the file.
QStringList TServidorSmtpTeste::Comandos(int idConexao) const {
    QStringList c;
    for (const TEventoSmtp& e : Eventos()) {
        if (e.ev == QLatin1String("comando") && e.id == idConexao) {
            c << e.cmd;
        }
    }
    return c;
}

std::vector<TEventoSmtp> TServidorSmtpTeste::Mensagens() const {
    std::vector<TEventoSmtp> m;
    for (const TEventoSmtp& e : Eventos()) {
        if (e.ev == QLatin1String("mensagem")) {
            m.push_back(e);
        }
    }
    return m;
}

std::vector<TEventoSmtp> TServidorSmtpTeste::Conexoes() const {
    std::vector<TEventoSmtp> m;
    for (const TEventoSmtp& e : Eventos()) {
        if (e.ev == QLatin1String("conexao")) {
            m.push_back(e);
        }
    }
    return m;
}

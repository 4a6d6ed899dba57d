#pragma once

#include <ostream>
#include <stdexcept>

#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

#include "ArmazemChaves.h"
#include "CicloAlerta.h"
#include "Entrega.h"
#include "FaixaLeitura.h"
#include "LinhaLeitura.h"
#include "LocalTeste.h"
#include "RegistroEventos.h"

// Readable QString values in assertion messages.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}

// Recording stand-ins for the boundary of the alert rules: the key store, the e-mail queue, the SMS
// sender and the event writer.

class TChavesFalsas : public IArmazemChaves {
  public:
    QString LerArquivoConfiguracaoStringBD(const QString& chave) override { return valores.value(chave); }
    void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) override {
        valores[chave] = valor;
    }
    QMap<QString, QString> valores;
};

class TFilaFalsa : public IFilaEmail {
  public:
    void Enfileirar(const TMailData& mail) override { mails << mail; }
    void IniciarEnvioEmail() override { ++inicios; }
    bool FStartedJob() const override { return jobEmCurso; }
    bool FStartedJobMRem() const override { return jobModuloEmCurso; }

    QList<TMailData> mails;
    int inicios = 0;
    bool jobEmCurso = false;
    bool jobModuloEmCurso = false;
};

struct TSmsEnviado {
    QString url, usuario, senha, numero, mensagem;
};

class TEnviadorFalso : public IEnviadorSms {
  public:
    void EnviarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                   const QString& pstNumero, const QString& pstMensagem) override {
        enviados << TSmsEnviado{pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem};
    }
    QList<TSmsEnviado> enviados;
};

struct TEvento {
    int tipo;
    QString termometro, texto, para;
    bool operator==(const TEvento&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TEvento& e) {
    return os << e.tipo << " [" << e.termometro.toStdString() << "] [" << e.texto.toStdString() << "] ["
              << e.para.toStdString() << "]";
}

class TEventosFalsos : public IRegistroEventos {
  public:
    void GravarLogEventoDB(int tipo, const QString& termometro, const QString& texto,
                           const QString& para) override {
        eventos << TEvento{tipo, termometro, texto, para};
    }
    QList<TEvento> eventos;
};

// A reading row with the limits and the margins the row build gives them.
inline TLinhaLeitura Linha(int n, const QString& nome, const QString& temperatura, const QString& umidade,
                           double tMin = 18, double tMax = 30, double uMin = 1, double uMax = 99) {
    TLinhaLeitura l;
    l.Termometro = QString::number(n);
    l.NomeSensor = nome;
    l.Temperatura = l.TemperaturaMostrar = temperatura;
    l.Umidade = l.UmidadeMostrar = umidade;
    FaixaLeitura::DefinirLimites(l, tMin, tMax, uMin, uMax);
    return l;
}

// Settings with alerts on both channels: e-mail from alarme@exemplo.com on port 25, SMS through a
// loopback provider, the standard messages empty, resends every "reenviarMin" minutes.
inline void AlertasNosDoisCanais(TParametrosServico& p, int reenviarMin) {
    p.tboNotificarEmail = true;
    p.tboNotificarSms = true;
    p.tstPORTASMTP = "25";
    p.tstEMAILDEPAD = "alarme@exemplo.com";
    p.tstURLSMS = "http://127.0.0.1:8099/sms";
    p.tstUsuarioSMS = "usuario";
    p.tstSenhaSMS = "senha";
    p.tinRenviarEmail = reenviarMin;
    p.tinRenviarSMS = reenviarMin;
    p.ttyMsgEmailPad = {""};
    p.ttyMsgSmsPad = {""};
}

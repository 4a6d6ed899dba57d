#pragma once

#include <QString>
#include <QStringList>

// The working fields that a configuration load fills from CONFIGSISTEMA and that stay fixed until the
// next load. One value owned by the service object; every user takes a copy (TFRMServMonitor::Parametros),
// so a load on one thread never tears what a cycle on another reads.
struct TParametrosServico {
    int tinQtdeSensor = 0;
    int tinQtAmostragem = 5;  // TEMPO, minutes
    int tinQtdeAcionarDisp = 1;
    QString tstSalvaEm;
    QString tstSalvaEmUmidade;
    bool tboLogTempTxt = false;
    bool tboLogEvento = true;
    bool tboAlertarUmidadeRel = true;
    bool tboSensorUmidade = true;

    // SMS (NOTIFICARSMS, provider fields)
    bool tboNotificarSms = false;
    QString tstSmsCodProvedor;
    QString tstURLSMS;
    QString tstUsuarioSMS;
    QString tstSenhaSMS;
    int tinRenviarSMS = 1;

    // e-mail
    bool tboNotificarEmail = false;
    bool tboGrauTempExtenso = false;
    bool tboMensagemPadrao = true;
    bool tboAutServidorEmail = false;
    int tinSSLMode = 0;
    int tinTipoServidorEmail = 0;
    QString tstSMTPSERVER;
    QString tstPORTASMTP;
    QString tstEMAILDEPAD;
    QString tstUsuarioEMAILPAD;
    QString tstSenhaEMAILPAD;
    int tinRenviarEmail = 1;
    int tinAlertaSemLeituraMin = 10;    // ALERTASEMLEITURAMIN: minutes of "999997" before the alarm; 0 off
    int tinEmailRetentativaHoras = 24;  // EMAILRETENTATIVAHORAS: how long a failed mail is retried; 0 never
    QStringList ttyMsgEmailPad;
    QStringList ttyMsgSmsPad;

    // dialer and communication kinds
    bool tboAcionarDiscador = false;  // ACIONARDIS
    int tinTipoComunicacao = 2;
    int tinTipoComunicacaoDisc = 1;
    QString tstIpDiscador;
    QString tstPortaIpDiscador;

    // remote module
    bool tboAcionarModuloRemoto = false;  // ACIONARMODULOREMOTO
    QString tstIpModuloRemoto;
    QString tstPortaModuloRemoto = QStringLiteral("8206");
    QString tstModuloRemotoEntrada01;
    QString tstModuloRemotoEntrada02;

    // web server
    bool tboWebServer = false;  // SERVIDORWWW
    int tinPortaWeb = 8080;     // PORTASERVWWW
    bool tboAutServidorWWW = false;
    QString tstUsuarioWWW;
    QString tstSenhaWWW;
    QString tstPastaWeb;  // program folder + "wwwroot"
    // From ArvalisServico.ini (machine-local, not editable by the clients): SERVIDORWWWTLS (HTTPS with
    // the certificate and key files of the program folder) and AUTSERVIDORWWWHTTP (Basic over plain
    // HTTP from other machines, the migration switch).
    bool tboServidorWWWTls = false;
    bool tboAutServidorWWWHttp = false;
    QString tstCertificadoWWW;  // program folder + "wwwcert.pem"
    QString tstChaveWWW;        // program folder + "wwwkey.pem"
};

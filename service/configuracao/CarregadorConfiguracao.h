#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "ParametrosServico.h"
#include "RegistroSensor.h"

class IEtapasCarga;
class TArmazemConfiguracao;
class TConexaoBanco;
class TConfigIni;
class TListasDestinatarios;
class TTabelaSensores;

// Everything one configuration load works with. All references outlive the load.
struct TContextoCarga {
    TConfigIni& log;
    QString pastaPrograma;  // with trailing "/"
    TConexaoBanco& bancoConfiguracao;
    TConexaoBanco& bancoLeituras;
    TArmazemConfiguracao& chaves;
    TTabelaSensores& sensores;
    TListasDestinatarios& listas;
    IEtapasCarga& etapas;
};

// One run of CarregarConfiguracao: connects and upgrades both databases, imports an old settings file,
// writes the defaults, reads every key into the working fields, loads the sensors and the recipient
// lists, and has the other subsystems rebuild their part, in a fixed order with its log lines. A failing
// step raises and ends the load there; the fields filled so far stay filled. Runs on the loading thread.
class TCarregadorConfiguracao {
  public:
    // "parametros" starts as the previous load's values and receives the new ones step by step;
    // "publicarSensores" receives teSensor as soon as it is loaded.
    TCarregadorConfiguracao(const TContextoCarga& contexto, TParametrosServico& parametros,
                            std::function<void(const QList<TRegistroSensor>&)> publicarSensores);

    void CarregarConfiguracao();

    // DefinirPadrao: writes "padrao" when the stored value is blank or "forcar" is set.
    static void DefinirPadrao(TArmazemConfiguracao& chaves, const QString& chave, const QString& padrao,
                              bool forcar);
    // DefinirPadraoSensor: writes "padrao" into sensor 1's column when that column is blank.
    static void DefinirPadraoSensor(TTabelaSensores& sensores, const QString& coluna, const QString& padrao);

  private:
    // Opens the configuration database, imports an old settings file once, writes the missing defaults.
    void AbrirBancoConfiguracao();
    // Opens the readings database and brings its schema up to date.
    void PrepararBancoLeituras();
    // Recording interval and SMS provider settings.
    void LerGravacaoESms();
    // E-mail server settings and the dialer's address.
    void LerEmailEDiscador();
    // The standard messages and the web server's settings.
    void LerMensagensEServidorWeb();
    // The resend interval and the remote module's address and input names (only while it is switched on).
    void LerModuloRemoto();
    // teSensor from the SENSOR rows by their own numbers (tinQtdeSensor: the highest), published to the
    // sensor table's users.
    QList<TRegistroSensor> CarregarSensores();
    // The e-mail settings in force, to the log.
    void LogarEmail();
    // The resend interval of SMS alerts and the SMS recipients.
    void LerSms();
    QString Ler(const QString& chave);

    TContextoCarga m_ctx;
    TParametrosServico& m_p;
    std::function<void(const QList<TRegistroSensor>&)> m_publicarSensores;
};

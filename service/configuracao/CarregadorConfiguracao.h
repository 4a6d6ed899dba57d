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
    void AbrirBancoConfiguracao();              // steps 1 to 5
    void PrepararBancoLeituras();               // steps 6 to 9
    void LerGravacaoESms();                     // step 10, first half
    void LerEmailEDiscador();                   // step 10, second half
    void LerMensagensEServidorWeb();            // steps 11 and 12
    void LerModuloRemoto();                     // step 13
    QList<TRegistroSensor> CarregarSensores();  // step 14
    void LogarEmail();                          // step 19
    void LerSms();                              // step 20
    QString Ler(const QString& chave);

    TContextoCarga m_ctx;
    TParametrosServico& m_p;
    std::function<void(const QList<TRegistroSensor>&)> m_publicarSensores;
};

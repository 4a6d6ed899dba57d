/*
 * Holds the fixed default tables a configuration load writes: the CONFIGSISTEMA keys and the
 * columns of sensor 1, each in writing order. Both are function-local statics built on the first
 * call and returned by reference. Every caller therefore shares one list, and the order of each
 * initialiser is the order of the writes.
 */
#include "PadroesConfiguracao.h"

namespace PadroesConfiguracao {

const QList<TPadraoChave>& Chaves() {
    // The negative value shared by the on/off keys; RegrasConfiguracao::Ligado treats only "SIM"
    // as on, so this value reads as off.
    static const QString nao = QStringLiteral("NÃO");
    // Three entries are marked forced (SENSORUMIDADE, LOGEVENTOTXT and PORTAMODULOREMOTOIP), so
    // these keys are rewritten at every load whatever is stored.
    static const QList<TPadraoChave> chaves = {
        {"IDIOMA", "PT_BR.INI"},
        {"QUANTIDADE", "1"},
        {"TEMPO", "2"},
        {"COM", "COM1"},
        {"NOTIFICAREMAIL", nao},
        {"GRAUTEMPEXTENSO", nao},
        {"MENSAGEMPADRAO", "SIM"},
        {"ALERTARUMIDADE", "SIM"},
        {"TEMPOREEMAIL", "2"},
        {"AUTORUN", "SIM"},
        {"SMTPSERVER", ""},
        {"EMAILDEPAD", ""},
        {"ACIONARDIS", nao},
        {"QTDEACIONARDIS", "1"},
        {"SERVIDORWWW", nao},
        {"PORTASERVWWW", "8080"},
        {"AUTSERVIDORWWW", nao},
        {"WWWUSUARIO", ""},
        {"WWWSENHA", ""},
        {"SENSORUMIDADE", "SIM", true},
        {"EMAILDEPADUSUARIO", ""},
        {"EMAILDEPADSENHA", ""},
        {"AUTSERVIDOREMAIL", nao},
        {"AUTSSL", "Desligado"},
        {"TIPOSERVIDOREMAIL", "Normal"},
        {"LOGEVENTOTXT", "SIM", true},
        {"LOGTEMPTXT", nao},
        {"JANELAPOPUP", nao},
        {"BEEPJANELAPOPUP", nao},
        {"TEMPOBEEPJANELAPOPUP", "1"},
        {"TEMPOREABRIRANELAPOPUP", "1"},
        {"PORTAPADRAOPROSENSOR", "8204"},
        {"PORTAPADRAOPRODISCADOR", "8205"},
        {"HORAMINUTOPADRAO", "24 H"},
        {"IPDISCADOR", ""},
        {"PORTADISCADORIP", "8205"},
        {"MENSAGEMEMAIL", ""},
        {"ACIONARMODULOREMOTO", nao},
        {"IPMODULOREMOTO", ""},
        {"PORTAMODULOREMOTOIP", "8206", true},
        {"MODULOREMOTOENTRADA01", ""},
        {"MODULOREMOTOENTRADA02", ""},
        {"TEMPORESMS", "2"},
        {"NOTIFICARSMS", nao},
        {"SMSUSUARIO", ""},
        {"SMSSENHA", ""},
        {"SMSURL", ""},
        {"GRAUTEMPEXTENSOSMS", nao},
        {"MENSAGEMSMS", ""},
        {"SMSCODPROVEDOR", ""},
        {"SMSLIMITECREDITO1", "25"},
        {"SMSLIMITECREDITO2", "15"},
        {"ALERTASEMLEITURAMIN", "10"},
        {"EMAILRETENTATIVAHORAS", "24"},
        {"ESCALONAMENTOMIN", "30"},
    };
    return chaves;
}

const QList<TPadraoSensor>& Sensor1() {
    // Written only for sensor 1 and only into its empty columns. E.g. TemperaturaMinima and
    // TemperaturaMaxima start at 18 and 30, and Porta uses the same 8204 as the
    // PORTAPADRAOPROSENSOR key.
    static const QList<TPadraoSensor> colunas = {
        {"NomeSensor", "1"},         {"TemperaturaMinima", "18"},
        {"TemperaturaMaxima", "30"}, {"UmidadeMinima", "1"},
        {"UmidadeMaxima", "99"},     {"IP", "192.168.1.100"},
        {"Porta", "8204"},           {"Testar", ""},
        {"Resultado", ""},           {"Status", "S"},
    };
    return colunas;
}

}  // namespace PadroesConfiguracao

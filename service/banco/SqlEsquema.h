#pragma once

// Statement texts of the two databases' tables, shared by the install step and the schema upgrade.
// The texts that older installations also run are kept exactly as they have always been.
namespace SqlEsquema {

// Configuration database ("config.gdb"), as the installed product ships it.
inline constexpr const char* kCriarSensor =
    "CREATE TABLE SENSOR (SENSOR INTEGER NOT NULL, NOMESENSOR CHAR(255), TEMPERATURAMINIMA NUMERIC(15,2), "
    "TEMPERATURAMAXIMA NUMERIC(15,2), UMIDADEMINIMA NUMERIC(15,2), UMIDADEMAXIMA NUMERIC(15,2), "
    "IP VARCHAR(255), PORTA INTEGER, TESTAR VARCHAR(255), RESULTADO VARCHAR(255), STATUS CHAR(1), "
    "CONSTRAINT PK_SENSOR PRIMARY KEY (SENSOR))";
inline constexpr const char* kCriarConfigSistema =
    "CREATE TABLE CONFIGSISTEMA (DSCHAVE VARCHAR(200) NOT NULL, CDVALOR BLOB SUB_TYPE TEXT, "
    "CONSTRAINT PK_CONFIGSISTEMA PRIMARY KEY (DSCHAVE))";
inline constexpr const char* kCriarListaEmail =
    "CREATE TABLE LISTAEMAIL (CONTA VARCHAR(255), PARA VARCHAR(255))";

// Readings database ("Termometro.gdb").
inline constexpr const char* kCriarTemperaturaUmidade =
    "CREATE TABLE TEMPERATURA_UMIDADE (DTGRAVACAO TIMESTAMP, TERMOMETRO VARCHAR(2), "
    "TEMPERATURA DOUBLE PRECISION, UMIDADE DOUBLE PRECISION)";

// Upgrade of the configuration database.
inline constexpr const char* kCriarListaSms =
    "CREATE TABLE LISTASMS (         CONTA  VARCHAR(255),           TELEFONE1   VARCHAR(255))";
inline constexpr const char* kAdicionarDdd = "ALTER TABLE LISTASMS ADD NRDDD SMALLINT";
inline constexpr const char* kAdicionarStatus = "ALTER TABLE SENSOR ADD STATUS CHAR(1)";
inline constexpr const char* kStatusPadrao = "UPDATE SENSOR SET  STATUS = 'S'";

// Upgrade of the readings database.
inline constexpr const char* kCriarEvento =
    "CREATE TABLE EVENTO (DTGRAVACAO TIMESTAMP NOT NULL, TERMOMETRO VARCHAR(2) NOT NULL, "
    "TPEVENTO SMALLINT NOT NULL, EMAILPARA VARCHAR(255) NOT NULL, DSEVENTO VARCHAR(1000))";
inline constexpr const char* kCriarGrade =
    "create table TEMP_UMIDADEGRID (Termometro varchar(2), Temperatura varchar(15), "
    "TemperaturaMostrar varchar(15), Umidade varchar(15), UmidadeMostrar varchar(15), ForaFaixa varchar(1), "
    "ForaFaixaUmidade varchar(1), NomeSensor varchar(20), TemperaturaMinima double precision, "
    "TemperaturaMaxima double precision, TemperaturaMinimaInferior double precision, "
    "TemperaturaMinimaSuperior double precision, TemperaturaMaximaInferior double precision, "
    "TemperaturaMaximaSuperior double precision, UmidadeMinima double precision, "
    "UmidadeMaxima double precision, UmidadeMinimaInferior double precision, "
    "UmidadeMinimaSuperior double precision, UmidadeMaximaInferior double precision, "
    "UmidadeMaximaSuperior double precision)";
inline constexpr const char* kEsvaziarGrade = "DELETE FROM  TEMP_UMIDADEGRID";
inline constexpr const char* kAdicionarEmailPara = "ALTER TABLE EVENTO ADD EMAILPARA   VARCHAR(255)";
inline constexpr const char* kApagarPkEvento = "ALTER TABLE EVENTO DROP CONSTRAINT PKEVENTO";

// Alert e-mails and SMS waiting for another attempt (kind "E" or "S"), kept across restarts.
inline constexpr const char* kCriarFilaEnvio =
    "CREATE TABLE FILAENVIO (ID VARCHAR(38) NOT NULL, TIPO CHAR(1) NOT NULL, "
    "REMETENTE VARCHAR(255) CHARACTER SET UTF8, DESTINATARIO VARCHAR(255) CHARACTER SET UTF8, "
    "PARA VARCHAR(255) CHARACTER SET UTF8, ASSUNTO VARCHAR(2000) CHARACTER SET UTF8, "
    "CORPO BLOB SUB_TYPE TEXT CHARACTER SET UTF8, DTPRIMEIRA TIMESTAMP, FALHAS INTEGER, DTPROXIMA TIMESTAMP, "
    "CONSTRAINT PK_FILAENVIO PRIMARY KEY (ID))";

// Recipient levels (1 to 3): an alarm nobody acknowledges goes on to the next level's recipients.
inline constexpr const char* kAdicionarNivelEmail = "ALTER TABLE LISTAEMAIL ADD NIVEL SMALLINT DEFAULT 1";
inline constexpr const char* kNivelEmailPadrao = "UPDATE LISTAEMAIL SET NIVEL = 1 WHERE NIVEL IS NULL";
inline constexpr const char* kAdicionarNivelSms = "ALTER TABLE LISTASMS ADD NIVEL SMALLINT DEFAULT 1";
inline constexpr const char* kNivelSmsPadrao = "UPDATE LISTASMS SET NIVEL = 1 WHERE NIVEL IS NULL";

// The open alarms (a sensor out of range or silent, a remote-module input), kept across restarts, with
// who acknowledged each and the levels its messages reached.
inline constexpr const char* kCriarAlarmeAberto =
    "CREATE TABLE ALARMEABERTO (CHAVE VARCHAR(10) NOT NULL, TERMOMETRO VARCHAR(2) NOT NULL, "
    "NOME VARCHAR(255) CHARACTER SET UTF8, FRASE VARCHAR(1000) CHARACTER SET UTF8, "
    "ABERTOEM TIMESTAMP NOT NULL, NIVELEMAIL SMALLINT, NIVELSMS SMALLINT, RECONHECIDOEM TIMESTAMP, "
    "RECONHECIDOPOR VARCHAR(100) CHARACTER SET UTF8, HOSTRECONHECIMENTO VARCHAR(255) CHARACTER SET UTF8, "
    "COMENTARIO VARCHAR(500) CHARACTER SET UTF8, AVISOPENDENTE CHAR(1), "
    "CONSTRAINT PK_ALARMEABERTO PRIMARY KEY (CHAVE))";

// The audit trail: one row per change, start, stop, reload, reading switch and recorded batch of
// readings, each chained to the one before by a SHA-256 hash. Rows are only ever appended.
inline constexpr const char* kCriarTrilha =
    "CREATE TABLE TRILHAAUDITORIA (ID BIGINT NOT NULL, MOMENTO TIMESTAMP NOT NULL, "
    "USUARIO VARCHAR(100) CHARACTER SET UTF8, HOST VARCHAR(255) CHARACTER SET UTF8, "
    "ORIGEM VARCHAR(100) CHARACTER SET UTF8, TIPO VARCHAR(20) NOT NULL, "
    "OBJETO VARCHAR(255) CHARACTER SET UTF8, VALORANTERIOR BLOB SUB_TYPE TEXT CHARACTER SET UTF8, "
    "VALORNOVO BLOB SUB_TYPE TEXT CHARACTER SET UTF8, HASHANTERIOR CHAR(64) NOT NULL, "
    "HASH CHAR(64) NOT NULL, CONSTRAINT PK_TRILHAAUDITORIA PRIMARY KEY (ID))";
inline constexpr const char* kIndiceTrilha = "IDX_TRILHAAUDITORIA_MOMENTO";
inline constexpr const char* kCriarIndiceTrilha =
    "CREATE INDEX IDX_TRILHAAUDITORIA_MOMENTO ON TRILHAAUDITORIA (MOMENTO)";

// Indexes for a history of months: the readings of one sensor in a period, the events of a period.
inline constexpr const char* kIndiceLeituras = "IDX_TEMPERATURA_UMIDADE_TD";
inline constexpr const char* kCriarIndiceLeituras =
    "CREATE INDEX IDX_TEMPERATURA_UMIDADE_TD ON TEMPERATURA_UMIDADE (TERMOMETRO, DTGRAVACAO)";
// The readings in the order of their recording moments: the audit trail checks them batch by batch.
inline constexpr const char* kIndiceLeiturasMomento = "IDX_TEMPERATURA_UMIDADE_DT";
inline constexpr const char* kCriarIndiceLeiturasMomento =
    "CREATE INDEX IDX_TEMPERATURA_UMIDADE_DT ON TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO)";
inline constexpr const char* kIndiceEventos = "IDX_EVENTO_DTGRAVACAO";
inline constexpr const char* kCriarIndiceEventos =
    "CREATE INDEX IDX_EVENTO_DTGRAVACAO ON EVENTO (DTGRAVACAO)";

// Checks.
inline constexpr const char* kTabelaExiste =
    "select rdb$relation_name TABELA                from rdb$relations where rdb$system_flag= 0    and "
    "rdb$relation_name = :TABELA                order by rdb$relation_name";
inline constexpr const char* kCampoExiste =
    "select count(1) as nrReg                from RDB$RELATION_FIELDS F              where F.rdb$field_name  "
    "  "
    "= :pstCampo     AND F.RDB$RELATION_NAME = :pstTabela";
inline constexpr const char* kIndiceExiste =
    "select count(1) as nrReg from RDB$INDICES I where I.RDB$INDEX_NAME = :pstIndice";

}  // namespace SqlEsquema

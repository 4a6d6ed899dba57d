#pragma once

// Constants shared by both programs: sentinel readings, device ports, file names, request codes.
namespace UntConst {

// Sentinel reading texts; never used as numbers.
inline constexpr const char* kValorSemLeitura = "999999";     // no reading since the last load
inline constexpr const char* kValorSemSensor = "999997";      // no sensor, no answer, probe failure
inline constexpr const char* kValorNaoMonitorado = "999996";  // sensor not monitored

// Display texts of a missing reading.
inline constexpr const char* kTextoSemSensor = "Sem sensor";
inline constexpr const char* kTextoFalhaSensor = "Falha no sensor";
inline constexpr const char* kTextoNaoMonitorado = "Não Monitorado";

// The most sensors one service watches (numbered 1 to 30).
inline constexpr int kMaximoSensores = 30;

// Device and service ports.
inline constexpr int kPortaSensor = 8204;
inline constexpr int kPortaDiscador = 8205;
inline constexpr int kPortaModuloRemoto = 8206;
inline constexpr int kPortaRemota = 35000;

// Files of the program folder.
inline constexpr const char* kArquivoLogServidor = "LOGSERVER.txt";
inline constexpr const char* kArquivoLogCliente = "LOGCLIENT.txt";
inline constexpr const char* kArquivoLogSocks = "LogSocks.txt";
inline constexpr const char* kArquivoLogSerial = "LogSerial.txt";
inline constexpr const char* kArquivoIniServico = "ArvalisServico.ini";
inline constexpr const char* kArquivoIniPainel = "ArvalisPainel.ini";
inline constexpr const char* kArquivoIniAntigo = "Termometro.ini";
inline constexpr const char* kArquivoIniAntigoCopia = "Termometro.bkp";
inline constexpr const char* kBancoConfiguracao = "config.gdb";
inline constexpr const char* kBancoLeituras = "Termometro.gdb";
inline constexpr const char* kPastaWeb = "wwwroot";
inline constexpr const char* kPaginaWeb = "index.html";
inline constexpr const char* kCertificadoWeb = "wwwcert.pem";  // HTTPS of the status page
inline constexpr const char* kChaveWeb = "wwwkey.pem";
inline constexpr const char* kSecaoIni = "INICIALIZAR";

// Request codes handed to the service's main thread.
inline constexpr int kRequisicaoRemoverClienteEmail = 1025;
inline constexpr int kRequisicaoProcurarDispositivo = 1028;
inline constexpr int kRequisicaoAtualizarHorario = 1031;

// Status answers of the remote interface.
inline constexpr int kStatusOk = 200;
inline constexpr int kStatusFalha = 401;

// Service identity.
inline constexpr const char* kNomeServico = "FRMServMonitor";
inline constexpr const char* kNomeExibicaoServico = "Arvalis Norvex Server";
inline constexpr const char* kTituloAplicacaoServico = "Arvalis Norvex-Server";

}  // namespace UntConst

#pragma once

// Fixed values of the remote interface, the same at both ends.
namespace ProtocoloRemoto {

inline constexpr int kPortaPadrao = 35000;
// One frame is one line of UTF-8 JSON ended by "\n"; longer lines end the connection. The service
// sends no line longer than this either: a result that would not fit is answered with kErroResultadoGrande.
inline constexpr long long kTamanhoMaximoLinha = 16LL * 1024 * 1024;
// Before a peer is authenticated its lines are short (the proof is about 200 bytes): a longer one ends
// the connection, so an unknown peer cannot make the service hold megabytes.
inline constexpr long long kTamanhoMaximoLinhaAntesAutenticacao = 4LL * 1024;
// The client accepts answers of an authenticated service up to this size, a margin above the service's
// own limit, so that no answer the service was willing to send drops the connection.
inline constexpr long long kTamanhoMaximoRespostaCliente = 64LL * 1024 * 1024;

// JSON-RPC error codes.
inline constexpr int kErroParse = -32700;
inline constexpr int kErroRequisicaoInvalida = -32600;
inline constexpr int kErroMetodoDesconhecido = -32601;
inline constexpr int kErroArgumentos = -32602;
inline constexpr int kErroNaoAutenticado = -32001;
// The result of a call would make a line longer than kTamanhoMaximoLinha; nothing of it was sent.
inline constexpr int kErroResultadoGrande = -32002;

inline constexpr const char* kVersaoJsonRpc = "2.0";
inline constexpr const char* kPrefixoMetodo = "TServerMethods.";
inline constexpr const char* kMetodoOla = "Ola";
inline constexpr const char* kMetodoAutenticar = "Autenticar";
inline constexpr const char* kNomeServico = "ArvalisServico";
inline constexpr const char* kTextoNaoAutenticado = "não autenticado";

// Keys of section INICIALIZAR in ArvalisServico.ini and ArvalisPainel.ini.
inline constexpr const char* kChaveAcesso = "CHAVEACESSO";
inline constexpr const char* kChavePorta = "PORTAREMOTA";

}  // namespace ProtocoloRemoto

#pragma once

// Fixed values of the remote interface, the same at both ends.
namespace ProtocoloRemoto {

inline constexpr int kPortaPadrao = 35000;
// One frame is one line of UTF-8 JSON ended by "\n"; longer lines end the connection.
inline constexpr long long kTamanhoMaximoLinha = 16LL * 1024 * 1024;

// JSON-RPC error codes.
inline constexpr int kErroParse = -32700;
inline constexpr int kErroRequisicaoInvalida = -32600;
inline constexpr int kErroMetodoDesconhecido = -32601;
inline constexpr int kErroArgumentos = -32602;
inline constexpr int kErroNaoAutenticado = -32001;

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

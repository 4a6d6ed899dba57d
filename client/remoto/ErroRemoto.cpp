/*
 * Keeps the message as UTF-8 bytes, which Mensagem decodes back, plus the code.
 */
#include "ErroRemoto.h"

TErroRemoto::TErroRemoto(const QString& mensagem, int codigo)
    : std::runtime_error(mensagem.toStdString()), m_codigo(codigo) {}

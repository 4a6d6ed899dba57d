#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "UntServerMethods.h"

class TConfigIni;
class TVinculoServico;

// The answer to one call: a JSON result (as a value, or already written as text, with why the method
// failed when it did), or a JSON-RPC error.
struct TRespostaMetodo {
    bool ok = false;
    QJsonValue resultado;
    int codigoErro = 0;
    QString mensagem;
    QByteArray resultadoTexto;  // when not empty, the result's JSON text (in place of "resultado")
    QString motivo{};           // why the method failed, when it says so (beside a status result)
};

// Turns a call ("TServerMethods.<name>" with positional JSON params) into a call of the connection's
// TServerMethods, which it creates at the first call and destroys with itself. Unknown names and wrong
// arguments become JSON-RPC errors. One per connection, used on that connection's thread.
class TDespachanteMetodos {
  public:
    // "vinculo" and "log" must outlive the object; "conexao" names the peer in log lines, "origem" in the
    // audit trail (the peer and how it was let in).
    TDespachanteMetodos(TVinculoServico& vinculo, TConfigIni& log, TTemposMetodos tempos,
                        QString conexao = {}, QString origem = {});
    ~TDespachanteMetodos();
    TDespachanteMetodos(const TDespachanteMetodos&) = delete;
    TDespachanteMetodos& operator=(const TDespachanteMetodos&) = delete;

    TRespostaMetodo Executar(const QString& metodo, const QJsonValue& params);
    bool MetodosCriados() const { return m_metodos != nullptr; }

  private:
    TVinculoServico& m_vinculo;
    TConfigIni& m_log;
    TTemposMetodos m_tempos;
    QString m_conexao;
    QString m_origem;
    std::unique_ptr<TServerMethods> m_metodos;
};

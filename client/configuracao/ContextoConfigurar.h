#pragma once

#include <functional>

#include <QString>

class TConexaoServico;
class TTabelaRemota;

// What the configuration dialog takes from the main window that opens it: the configuration cache,
// the lists fetched at the last reload, the connection, the reload itself and the exception hook.
// Every member is set by the main window and outlives the dialog.
struct TContextoConfigurar {
    std::function<QString(const QString& chave)> cache;  // "" when the key is absent
    std::function<const TTabelaRemota&()> sensores;      // GetListaSensor
    std::function<const TTabelaRemota&()> emails;        // GetListaEmail
    std::function<const TTabelaRemota&()> sms;           // GetListaSms
    std::function<const TTabelaRemota&()> provedores;    // GetListaProvedorSms
    std::function<QString()> saldoSms;                   // the balance text the main window shows
    std::function<void()> atualizarSaldoSms;             // refreshes that text from the service
    std::function<void(bool pboAtivarLeitura)> lerConfiguracao;
    std::function<void(const QString& mensagem)> ganchoExcecao;  // logs "[Exception]: ..."
    TConexaoServico* conexao = nullptr;
    QString titulo;        // the application's title
    QString pastaCliente;  // the client's folder, with its trailing separator
    QString separadorDecimal = QStringLiteral(".");
};

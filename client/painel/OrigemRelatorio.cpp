/*
 * Fills a TOrigemRelatorio from the session: the sensor names, date and time formats, the
 * recording interval and the folders. It also sets two callbacks that hold the session by
 * reference, one that fetches report rows and one that reports errors.
 */
#include "OrigemRelatorio.h"

#include <stdexcept>

#include "BuscaRelatorio.h"
#include "PastaPainel.h"
#include "SessaoServico.h"

TOrigemRelatorio OrigemRelatorio(TSessaoServico& sessao, const QString& titulo) {
    TOrigemRelatorio o;
    const TTabelaRemota& sensores = sessao.ListaSensores();
    for (int i = 0; i < sensores.QuantidadeLinhas(); ++i) {
        o.sensores << sensores.Valor(i, QStringLiteral("NOMESENSOR")).toString().trimmed();
    }
    const TLocalUsuario agora = TLocalUsuario::Capturar();  // the user's formats at this moment
    const TLocalUsuario& inicio = sessao.Local();
    // The formats read now win, and the ones taken when the session loaded are used only when a
    // current one is empty.
    o.padraoData = agora.formatoData.isEmpty() ? inicio.formatoData : agora.formatoData;
    o.formatoHora = agora.formatoHora.isEmpty() ? inicio.formatoHora : agora.formatoHora;
    o.padraoHora = sessao.PadraoHoraMinuto();
    o.editarRelatorio = sessao.EditarRelatorio();
    o.local = inicio.local;
    // TEMPO is read in minutes and stored in seconds: "5" gives 300. Text that is not a number
    // gives 0.
    o.intervaloGravacaoS =
        sessao.LerArquivoConfiguracaoString(QStringLiteral("TEMPO")).trimmed().toLongLong() * 60;
    o.titulo = titulo;
    o.pastaLayouts = sessao.PastaPrograma();
    o.pastaExecutavel = PastaPainel::PastaExecutavel();
    // While not connected the callback returns an already finished future with no table, and no
    // call is made. Otherwise p is copied into the call, and an empty result is turned into an
    // exception.
    o.abrirRelatorio = [&sessao](const PedidoRelatorio::TParametros& p) {
        if (!sessao.Conectado()) {
            return QtFuture::makeReadyFuture(std::optional<TTabelaRemota>());
        }
        return sessao.Chamar([p](TServerMethodsClient& proxy) {
            auto t = BuscaRelatorio::Buscar(proxy, p);
            if (!t) {
                throw std::runtime_error("GetRelatorio_Temp_Umid: o serviço não devolveu a tabela");
            }
            return t;
        });
    };
    o.registrarErro = [&sessao](const QString& mensagem) { sessao.GanchoExcecao(mensagem); };
    return o;
}

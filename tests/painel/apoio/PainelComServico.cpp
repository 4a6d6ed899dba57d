#include "PainelComServico.h"

#include "PortaLivre.h"
#include "UntIdioma.h"

TPainelComServico::TPainelComServico(const TPastaTeste& pasta, const QByteArray& chave,
                                     const QByteArray& linhasServico)
    : m_porta(PortaLivre()) {
    const QByteArray acesso =
        "CHAVEACESSO=" + chave + "\r\nPORTAREMOTA=" + QByteArray::number(m_porta) + "\r\n";
    pasta.Gravar(QStringLiteral("ArvalisServico.ini"), "[INICIALIZAR]\r\n" + acesso + linhasServico);
    pasta.Gravar(QStringLiteral("ArvalisPainel.ini"), "[INICIALIZAR]\r\nDEBUGSERVICO=1\r\n" + acesso);
    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    qputenv("ARVALIS_PAINEL_PASSO_MS", "50");
    UntIdioma::DefinirRespostaMensagem([this](QMessageBox& caixa) {
        m_mensagens << caixa.text();
        return m_resposta;
    });
}

TPainelComServico::~TPainelComServico() {
    UntIdioma::DefinirRespostaMensagem({});
    qunsetenv("ARVALIS_PASTA");
    qunsetenv("ARVALIS_PAINEL_PASSO_MS");
}

std::unique_ptr<TFRMPrincipal> JanelaIniciada() {
    auto janela = std::make_unique<TFRMPrincipal>(std::make_unique<TSemServico>());
    if (!janela->Iniciar()) {
        return nullptr;
    }
    janela->show();
    return janela;
}

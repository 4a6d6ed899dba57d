/*
 * Prepares a test folder and the process environment so the client's main window can reach a
 * running service, and gives helpers to start that window and to read its grid cells. The port is
 * chosen once in the constructor, and the same key and port lines go into both settings files, so
 * client and service agree.
 */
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
    // The callback holds this, so the destructor must clear it before the object is gone.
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

std::unique_ptr<TFRMPrincipal> JanelaIniciada(std::unique_ptr<IControleServico> controle) {
    auto janela =
        std::make_unique<TFRMPrincipal>(controle ? std::move(controle) : std::make_unique<TSemServico>());
    std::optional<bool> iniciada;
    QObject::connect(janela.get(), &TFRMPrincipal::Iniciada, [&](bool ok) { iniciada = ok; });
    janela->show();
    janela->Iniciar();
    // Returns nullptr both when Iniciada does not arrive within 120 s and when it arrives with
    // false.
    if (!EsperarAte([&] { return iniciada.has_value(); }, 120000) || !*iniciada) {
        return nullptr;
    }
    return janela;
}

QString TextoGrade(QTableView* grade, int linha, int coluna) {
    int logica = 0;
    // visiveis starts at -1, so the first shown column counts as 0: with column 0 hidden and
    // columns 1 and 2 shown, coluna 1 stops at logica 2.
    for (int visiveis = -1; logica < grade->model()->columnCount(); ++logica) {
        visiveis += grade->isColumnHidden(logica) ? 0 : 1;
        if (visiveis == coluna) {
            break;
        }
    }
    return grade->model()->index(linha, logica).data().toString();
}

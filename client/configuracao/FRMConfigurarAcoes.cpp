// TFRMConfigurar: the buttons under the pages (save, reload), the recipient tests, the device
// searches and the clock command.
#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "ConexaoServico.h"
#include "FRMConfigurar.h"
#include "FRMPopups.h"
#include "ListaDestinatarios.h"
#include "ModeloSensores.h"
#include "PaginaDestinatarios.h"
#include "RegrasEdicao.h"
#include "TextosPadrao.h"
#include "UntIdioma.h"
#include "ValoresConfigurar.h"

using TextosPadrao::Texto;
using UntIdioma::TipoMensagem;
using ValoresConfigurar::Sim;

namespace {

constexpr int kTempoTesteMs = 60000;    // the service sends, then waits 2 s
constexpr int kTempoProcuraMs = 15000;  // the service tries the device with its own time-outs

bool Conectado(const TContextoConfigurar& c) {
    return c.conexao && c.conexao->Conectado();
}

}  // namespace

bool TFRMConfigurar::Proteger(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        if (m_ctx.ganchoExcecao) {
            m_ctx.ganchoExcecao(QString::fromUtf8(e.what()));
        }
    } catch (...) {
        if (m_ctx.ganchoExcecao) {
            m_ctx.ganchoExcecao(QStringLiteral("falha desconhecida"));
        }
    }
    return false;
}

void TFRMConfigurar::Erro(const char* chave) {
    UntIdioma::ExibirMensagem(Texto(chave), m_ctx.titulo, TipoMensagem::Erro, {Texto("cstOk")},
                              QMessageBox::Ok);
}

PlanoGravacao::TDados TFRMConfigurar::Dados() const {
    PlanoGravacao::TDados d;
    for (const ValoresConfigurar::TControle& c : ValoresConfigurar::Controles()) {
        d.valores.insert(QLatin1String(c.chave), Valor(c.chave));
    }
    d.sensores = m_sensores->Linhas();
    d.emails = m_emails->Linhas();
    for (const QStringList& l : m_sms->Linhas()) {
        d.sms << QStringList{l.value(0), l.value(2), l.value(1)};  // NomeConta, Telefone1, nrDDD
    }
    d.mensagemEmail = ValoresConfigurar::LinhasDe(SemMensemail->toPlainText());
    d.mensagemSms = ValoresConfigurar::LinhasDe(SemMensSms->toPlainText());
    d.arquivoEventos = tstArquivoPadraoEventos;
    d.separadorDecimal = m_ctx.separadorDecimal;
    d.posicaoProvedor = scbProvedorSms->currentIndex();
    const TTabelaRemota& provedores = m_ctx.provedores();
    for (int i = 0; i < provedores.QuantidadeLinhas(); ++i) {
        if (provedores.Valor(i, QStringLiteral("CdProvedor")).toInt() == d.posicaoProvedor + 1) {
            d.urlProvedor = provedores.Valor(i, QStringLiteral("dsUrlProvedor")).toString();
        }
    }
    return d;
}

void TFRMConfigurar::Ok() {
    abnOk->setEnabled(false);
    bool fechar = false;
    Proteger([&] { fechar = Salvar(true); });
    if (fechar) {
        accept();
        return;
    }
    abnOk->setEnabled(true);
    abnAplicar->setEnabled(true);
}

void TFRMConfigurar::Aplicar() {
    abnAplicar->setEnabled(false);
    Proteger([&] { Salvar(false); });
    abnAplicar->setEnabled(true);
}

void TFRMConfigurar::Cancelar() {
    m_sensores->ControlarValidacaoTelaSensor(false);
    Proteger([this] { Recarregar(true); });
    QDialog::reject();
}

void TFRMConfigurar::reject() {
    Cancelar();
}

// False when the dialog must stay open: a sensor without an address, or a write that failed (the
// failure is thrown on to the caller's boundary, which logs it).
bool TFRMConfigurar::Salvar(bool pboAtivarLeitura) {
    const PlanoGravacao::TDados dados = Dados();
    const PlanoGravacao::TBloqueio bloqueio = PlanoGravacao::ChecarBloqueio(dados);
    if (bloqueio.chave) {
        Erro(bloqueio.chave);
        if (bloqueio.focoSensores) {
            PageControl1->setCurrentIndex(0);
            DDBNomeSensores->setFocus();
        }
        if (bloqueio.manterAberto) {
            abnOk->setEnabled(true);
            abnAplicar->setEnabled(true);
        }
        return !bloqueio.manterAberto;
    }
    m_sensores->ControlarValidacaoTelaSensor(false);
    Executar(PlanoGravacao::Montar(dados));
    Recarregar(pboAtivarLeitura);
    return true;
}

bool TFRMConfigurar::Executar(const QList<PlanoGravacao::TPasso>& passos) {
    bool pularSensores = false;
    for (const PlanoGravacao::TPasso& p : passos) {
        if (p.tipo == PlanoGravacao::TPasso::Tipo::Mensagem) {
            Erro(p.chave);
            continue;
        }
        if (p.inserirSensor && pularSensores) {
            continue;
        }
        if (!Conectado(m_ctx)) {
            pularSensores = pularSensores || p.apagarSensores;
            continue;  // skipped without a message; the next steps go on
        }
        const QJsonValue r = m_ctx.conexao->Chamar(
            [&](TServerMethodsClient& proxy) { return proxy.Executar(p.metodo, p.argumentos); });
        if (p.apagarSensores) {
            pularSensores = r.toInt() != 200;
        }
    }
    return true;
}

void TFRMConfigurar::Recarregar(bool pboAtivarLeitura) {
    if (Conectado(m_ctx)) {
        m_ctx.conexao->Chamar([](TServerMethodsClient& p) {
            return p.SetGravarDadosSensor(QStringLiteral("R"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        });
    }
    if (m_ctx.lerConfiguracao) {
        m_ctx.lerConfiguracao(pboAtivarLeitura);
    }
    const bool validava = m_sensores->Validando();
    m_sensores->ControlarValidacaoTelaSensor(false);
    CarregarListas();
    CarregarControles();
    m_sensores->ControlarValidacaoTelaSensor(validava);
}

bool TFRMConfigurar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut && objeto == m_porChave.value(QStringLiteral("PORTASERVWWW"))) {
        bool valida = true;
        Proteger([&] { valida = ChecarPortaWww(); });
        return !valida;  // an invalid text stays as typed, with the focus
    }
    return QDialog::eventFilter(objeto, evento);
}

bool TFRMConfigurar::ChecarPortaWww() {
    auto* porta = qobject_cast<QSpinBox*>(m_porChave.value(QStringLiteral("PORTASERVWWW")));
    const auto r = ValoresConfigurar::ChecarPortaWww(porta->text());
    if (r == ValoresConfigurar::PortaWww::Valida) {
        return true;
    }
    const QString padrao =
        r == ValoresConfigurar::PortaWww::NaoNumero
            ? QString::fromUtf8("Digite um Valor Número para Porta do Servidor WWW.")
            : QString::fromUtf8("O Valor da Porta do Servidor WWW de estar entre 80 e 9999.");
    UntIdioma::ExibirMensagem(UntIdioma::LerMensagemIdioma(padrao, QStringLiteral("cstPortaWEBSERVER")),
                              m_ctx.titulo, TipoMensagem::Aviso, {Texto("cstOk")}, QMessageBox::Ok);
    QTimer::singleShot(0, porta, [porta] { porta->setFocus(); });
    return false;
}

// ---- recipient tests --------------------------------------------------------------------------------

void TFRMConfigurar::BloquearTeste(bool bloquear) {
    m_paginaEmails->HabilitarTestar(!bloquear);
    m_paginaSms->HabilitarTestar(!bloquear);
    abnOk->setEnabled(!bloquear);
    PageControl1->setEnabled(!bloquear);
}

namespace {

// The waiting window of a test: released on success; on failure it stays, says so, and its closing
// gives the dialog back.
TFRMMens2* JanelaTeste(QWidget* pai, const QString& texto) {
    auto* janela = new TFRMMens2(pai);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->SetarLabel(texto);
    janela->show();
    janela->repaint();
    return janela;
}

}  // namespace

void TFRMConfigurar::TestarEmail() {
    const auto v = [this](const char* k) { return Valor(k).trimmed(); };
    const bool autenticar = Valor("AUTSERVIDOREMAIL") == Sim();
    const char* falta = v("SMTPSERVER").isEmpty()                        ? "cstErroSmtpPadConf"
                        : v("EMAILDEPAD").isEmpty()                      ? "cstErroEmailOrigemConf"
                        : autenticar && v("EMAILDEPADUSUARIO").isEmpty() ? "cstErroUsuEmailOrigemConf"
                        : autenticar && v("EMAILDEPADSENHA").isEmpty()   ? "cstErroSenhaEmailOrigemConf"
                        : v("SMTPPORTA").isEmpty()                       ? "cstErroPortaSmtpPadConf"
                                                                         : nullptr;
    if (falta) {
        Erro(falta);
        return;
    }
    if (m_emails->Editando()) {
        return;
    }
    BloquearTeste(true);
    auto* janela = JanelaTeste(this, QStringLiteral("Conectando para enviar e-mail de teste Aguarde..."));
    const auto posicao = [this](const char* k) {
        return QString::number(qobject_cast<QComboBox*>(m_porChave.value(QLatin1String(k)))->currentIndex());
    };
    const QString para = m_emails->LinhaAtual().value(1).trimmed();
    QString mensagem = SemMensemail->toPlainText();
    mensagem.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    int r = 0;
    try {
        if (Conectado(m_ctx)) {
            r = m_ctx.conexao->Chamar(
                [&](TServerMethodsClient& p) {
                    return p.SetTesteEmail(v("EMAILDEPAD"), para, v("SMTPSERVER"), v("SMTPPORTA"),
                                           posicao("AUTSERVIDOREMAIL"), v("EMAILDEPADUSUARIO"),
                                           v("EMAILDEPADSENHA"), posicao("AUTSSL"),
                                           posicao("TIPOSERVIDOREMAIL"), mensagem);
                },
                kTempoTesteMs);
        }
    } catch (...) {
        r = 0;
        janela->SetarLabel(Texto("cstTesteEmailFalha"));
        connect(janela, &QDialog::finished, this, [this] { BloquearTeste(false); });
        throw;
    }
    if (r != 200) {
        janela->SetarLabel(Texto("cstTesteEmailFalha"));
        connect(janela, &QDialog::finished, this, [this] { BloquearTeste(false); });
        return;
    }
    janela->close();
    raise();
    TFRMMens mensagemOk(this);
    mensagemOk.slaMensagem()->setText(Texto("cstTesteEnvioEmailSucesso"));
    mensagemOk.exec();
    BloquearTeste(false);
}

void TFRMConfigurar::TestarSms() {
    const char* falta = scbProvedorSms->currentIndex() < 0        ? "cstErroSmsUrl"
                        : Valor("SMSUSUARIO").trimmed().isEmpty() ? "cstErroUsuSmsOrigemConf"
                        : Valor("SMSSENHA").trimmed().isEmpty()   ? "cstErroSenhaSmsOrigemConf"
                                                                  : nullptr;
    if (falta) {
        Erro(falta);
        return;
    }
    if (m_sms->Editando()) {
        return;
    }
    BloquearTeste(true);
    auto* janela = JanelaTeste(this, QStringLiteral("Conectando para enviar SMS de teste Aguarde..."));
    const QStringList linha = m_sms->LinhaAtual();
    const QString numero = QString::number(linha.value(1).toInt()) + linha.value(2);
    const QString url = Dados().urlProvedor;
    int r = 0;
    try {
        if (Conectado(m_ctx)) {
            r = m_ctx.conexao->Chamar(
                [&](TServerMethodsClient& p) {
                    return p.SetTesteSms(url, Valor("SMSUSUARIO"), Valor("SMSSENHA"), numero,
                                         QStringLiteral("Teste de envio de SMS."));
                },
                kTempoTesteMs);
        }
    } catch (...) {
        janela->SetarLabel(Texto("cstTesteSmsFalha"));
        connect(janela, &QDialog::finished, this, [this] { BloquearTeste(false); });
        throw;
    }
    if (r != 200) {
        janela->SetarLabel(Texto("cstTesteSmsFalha"));
        connect(janela, &QDialog::finished, this, [this] { BloquearTeste(false); });
        return;
    }
    janela->close();
    raise();
    TFRMMens mensagemOk(this);
    mensagemOk.slaMensagem()->setText(Texto("cstTesteSmsSucesso"));
    mensagemOk.exec();
    BloquearTeste(false);
    if (m_ctx.atualizarSaldoSms) {
        m_ctx.atualizarSaldoSms();
    }
    slaSaldoSmsStatus->setText(m_ctx.saldoSms ? m_ctx.saldoSms() : QString());
}

// ---- device searches and the clock ----------------------------------------------------------------

bool TFRMConfigurar::Procurar(const QString& tipo, const QString& ip, int porta, const QString& texto) {
    TFRMMens3 janela(this);
    janela.setWindowTitle(m_ctx.titulo);
    janela.show();
    janela.SetarMensagem(texto);
    if (!Conectado(m_ctx)) {
        return false;
    }
    const int r = m_ctx.conexao->Chamar(
        [&](TServerMethodsClient& p) {
            return p.GetProcurarSensorIp(tipo, ip, QString::number(porta), QStringLiteral("2000"));
        },
        kTempoProcuraMs);
    return r == 200;
}

void TFRMConfigurar::ProcurarSensor(const QModelIndex& indice) {
    if (!indice.isValid() || indice.column() != TModeloSensores::kTestar) {
        return;
    }
    const TLinhaSensor linha = m_sensores->Linhas().value(indice.row());
    DDBNomeSensores->setEnabled(false);
    const auto devolver = qScopeGuard([&] {
        DDBNomeSensores->setEnabled(true);
        DDBNomeSensores->setCurrentIndex(m_sensores->index(indice.row(), 4));
    });
    const QString ip = RegrasEdicao::IpSemBrancos(linha.IP);
    bool ok = false;
    if (!ip.isEmpty() && linha.Porta != 0) {
        try {
            ok = Procurar(QStringLiteral("a"), ip, linha.Porta,
                          QStringLiteral("Procurando Sensor \rAguarde..."));
        } catch (...) {
            m_sensores->DefinirResultado(indice.row(), QStringLiteral("falha"));
            throw;
        }
    }
    m_sensores->DefinirResultado(indice.row(), ok ? QStringLiteral("OK") : QStringLiteral("falha"));
}

void TFRMConfigurar::ProcurarDiscador() {
    const QString texto = Valor("IPDISCADOR");
    const int porta = sedPortaDiscador->text().toInt();
    if (texto.isEmpty() || porta == 0) {
        Label48->setText(Texto("cstErroFalha"));
        return;
    }
    Label48->setText(Texto("cstErroFalha"));
    const bool ok = Procurar(QStringLiteral("P"), RegrasEdicao::IpSemBrancos(texto), porta,
                             QStringLiteral("Procurando Discador \rAguarde..."));
    Label48->setText(ok ? QStringLiteral("OK") : QStringLiteral("falha"));
}

void TFRMConfigurar::ProcurarModulo() {
    const QString texto = Valor("IPMODULOREMOTO");
    if (texto.isEmpty()) {
        Label68->setText(Texto("cstErroFalha"));
        return;
    }
    Label68->setText(Texto("cstErroFalha"));
    const bool ok = Procurar(QStringLiteral("R"), RegrasEdicao::IpSemBrancos(texto), 8206,
                             QStringLiteral("Procurando Modulo Remoto \rAguarde..."));
    Label68->setText(ok ? QStringLiteral("OK") : QStringLiteral("falha"));
}

void TFRMConfigurar::AtualizarHorario() {
    sbtAtualizarHorario->setEnabled(false);
    const auto devolver = qScopeGuard([this] { sbtAtualizarHorario->setEnabled(true); });
    if (!Conectado(m_ctx)) {
        return;
    }
    if (m_ctx.conexao->Chamar([](TServerMethodsClient& p) { return p.SetAtualizarHorario(); }) == 200) {
        UntIdioma::ExibirMensagem(Texto("cstAtualHorario"), m_ctx.titulo, TipoMensagem::Informacao,
                                  {Texto("cstOk")}, QMessageBox::Ok);
    }
}

void TFRMConfigurar::EscolherPasta(QLineEdit* caixa, const QString& nome) {
    QString pasta =
        QFileDialog::getExistingDirectory(this, QString::fromUtf8("Diretório ou Pasta:"), m_ctx.pastaCliente);
    if (pasta.isEmpty()) {
        pasta = m_ctx.pastaCliente;
    }
    caixa->setText(ValoresConfigurar::ArquivoExportacao(pasta, nome));
    (caixa == m_porChave.value(QStringLiteral("SALVAREM")) ? tstArquivoPadrao : tstArquivoPadraoUmidade) =
        caixa->text();
}

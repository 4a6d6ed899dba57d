// TFRMConfigurar: the buttons under the pages (save, reload), the recipient tests, the device
// searches and the clock command. Every remote call goes through the session's worker; each operation
// continues when its answer comes.
#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "FRMConfigurar.h"
#include "FRMPopups.h"
#include "ListaDestinatarios.h"
#include "ModeloSensores.h"
#include "PaginaDestinatarios.h"
#include "RegrasEdicao.h"
#include "SessaoServico.h"
#include "TextosGrade.h"
#include "TextosPadrao.h"
#include "UntConst.h"
#include "UntIdioma.h"
#include "ValoresConfigurar.h"

using TextosPadrao::Texto;
using UntIdioma::TipoMensagem;
using ValoresConfigurar::Sim;

bool TFRMConfigurar::Proteger(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        m_sessao.GanchoExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        m_sessao.GanchoExcecao(QStringLiteral("falha desconhecida"));
    }
    return false;
}

void TFRMConfigurar::Comecar() {
    ++m_ocupado;
}

void TFRMConfigurar::Terminar() {
    if (m_ocupado > 0 && --m_ocupado == 0) {
        emit Concluido();
    }
}

void TFRMConfigurar::Erro(const char* chave) {
    Erro(RegrasEdicao::TRecusa(chave));
}

void TFRMConfigurar::Erro(const RegrasEdicao::TRecusa& recusa) {
    if (!recusa.chave) {
        return;
    }
    QString texto = Texto(recusa.chave);
    for (const QString& a : recusa.argumentos) {
        texto = texto.arg(a);
    }
    UntIdioma::ExibirMensagem(texto, m_titulo, TipoMensagem::Erro, {Texto("cstOk")}, QMessageBox::Ok);
}

QString TFRMConfigurar::TextoSaldo() const {
    return m_sessao.Conectado()
               ? TextosGrade::TextoSaldo(m_sessao.SaldoSms(), m_sessao.Local().local).value_or(QString())
               : QString();
}

PlanoGravacao::TDados TFRMConfigurar::Dados() const {
    PlanoGravacao::TDados d;
    for (const ValoresConfigurar::TControle& c : ValoresConfigurar::Controles()) {
        d.valores.insert(QLatin1String(c.chave), Valor(c.chave));
    }
    d.sensores = m_sensores->Linhas();
    d.emails = m_emails->Linhas();
    for (const QStringList& l : m_sms->Linhas()) {
        d.sms << QStringList{l.value(0), l.value(2), l.value(1),
                             l.value(3)};  // NomeConta, Telefone1, nrDDD, Nivel
    }
    d.mensagemEmail = ValoresConfigurar::LinhasDe(SemMensemail->toPlainText());
    d.mensagemSms = ValoresConfigurar::LinhasDe(SemMensSms->toPlainText());
    d.arquivoEventos = tstArquivoPadraoEventos;
    d.separadorDecimal = m_sessao.Local().separadorDecimal;
    d.posicaoProvedor = scbProvedorSms->currentIndex();
    d.urlProvedor = m_sessao.RetornaUrlSms(d.posicaoProvedor + 1);
    return d;
}

void TFRMConfigurar::Ok() {
    if (Ocupado()) {
        return;
    }
    abnOk->setEnabled(false);
    abnAplicar->setEnabled(false);
    Comecar();
    Salvar([this](bool fechar) {
        abnOk->setEnabled(true);
        abnAplicar->setEnabled(true);
        if (fechar) {
            accept();
        }
        Terminar();
    });
}

void TFRMConfigurar::Aplicar() {
    if (Ocupado()) {
        return;
    }
    abnOk->setEnabled(false);
    abnAplicar->setEnabled(false);
    Comecar();
    Salvar([this](bool) {
        abnAplicar->setEnabled(true);
        abnOk->setEnabled(true);
        Terminar();
    });
}

// Throws the edits away; nothing was written, so nothing is reloaded. With edits on screen the operator
// is asked first (Esc and the close button come here too).
void TFRMConfigurar::Cancelar() {
    if (Ocupado()) {
        return;
    }
    if (Alterado() && UntIdioma::ExibirMensagem(Texto("cstDescartarAlteracoes"), m_titulo,
                                                TipoMensagem::Confirmacao, {Texto("cstSim"), Texto("cstNao")},
                                                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        return;
    }
    QDialog::reject();
}

void TFRMConfigurar::reject() {
    Proteger([this] { Cancelar(); });
}

void TFRMConfigurar::GuardarCarregados() {
    m_carregados = Dados();
}

bool TFRMConfigurar::Alterado() const {
    return m_emails->Editando() || m_sms->Editando() || PlanoGravacao::Alterado(Dados(), m_carregados);
}

// The page that holds the control, then the control.
void TFRMConfigurar::Focar(const QString& objeto) {
    QWidget* w = objeto.isEmpty() ? nullptr : findChild<QWidget*>(objeto);
    if (!w) {
        return;
    }
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (auto* abas =
                qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
            const int i = abas->indexOf(p);
            if (i >= 0) {
                abas->setCurrentIndex(i);
            }
        }
    }
    w->setFocus();
}

// Why a save stopped: the step that was not accepted (its index and what it writes), the service's
// reason, whether the service answered it (a refusal changed nothing) and how many calls it accepted
// before.
struct TFRMConfigurar::TFalha {
    qsizetype indice = 0;
    QString descricao;
    QString motivo;
    bool respondida = false;
    int feitos = 0;
};

namespace {

// A remote call of the save and its answer: the status and, for a refusal, the service's reason.
struct TResposta {
    int status = 0;
    QString motivo;
};

QString TextoFalha(const QString& descricao, const QString& motivo) {
    return motivo.isEmpty() ? descricao : descricao + QStringLiteral(" (") + motivo + QLatin1Char(')');
}

// What the service holds, read in one job of the worker with reading switched off first.
struct TLeituraServico {
    std::optional<PlanoGravacao::TEstadoServico> estado;
    QString falta;  // the list the service did not hand over
};

TLeituraServico LerEstado(TServerMethodsClient& p) {
    p.SetCtrlLeitura(QStringLiteral("0"));
    TLeituraServico r;
    const auto chaves = p.GetLerConfiguracao();
    const auto sensores = p.GetListaSensor();
    const auto emails = p.GetListaEmail();
    const auto sms = p.GetListaSms();
    r.falta = !chaves     ? QStringLiteral("a configuração")
              : !sensores ? QStringLiteral("a lista de sensores")
              : !emails   ? QStringLiteral("a lista de destinatários de e-mail")
              : !sms      ? QStringLiteral("a lista de destinatários de SMS")
                          : QString();
    if (!r.falta.isEmpty()) {
        return r;
    }
    PlanoGravacao::TEstadoServico e;
    for (int i = 0; i < chaves->QuantidadeLinhas(); ++i) {
        e.chaves.insert(chaves->Valor(i, QStringLiteral("DSCHAVE")).toString().trimmed(),
                        chaves->Valor(i, QStringLiteral("CDVALOR")).toString());
    }
    e.sensores = TModeloSensores::LinhasDe(*sensores);
    // "Nivel" is empty when the service sends no level, as in the dialog's lists.
    for (int i = 0; i < emails->QuantidadeLinhas(); ++i) {
        e.emails << QStringList{emails->Valor(i, QStringLiteral("NomeConta")).toString(),
                                emails->Valor(i, QStringLiteral("dsPara")).toString(),
                                emails->Valor(i, QStringLiteral("Nivel")).toString()};
    }
    for (int i = 0; i < sms->QuantidadeLinhas(); ++i) {
        e.sms << QStringList{sms->Valor(i, QStringLiteral("NomeConta")).toString(),
                             sms->Valor(i, QStringLiteral("Telefone1")).toString(),
                             sms->Valor(i, QStringLiteral("nrDDD")).toString(),
                             sms->Valor(i, QStringLiteral("Nivel")).toString()};
    }
    r.estado = std::move(e);
    return r;
}

bool TemChamadas(const QList<PlanoGravacao::TPasso>& passos) {
    return std::any_of(passos.begin(), passos.end(), [](const PlanoGravacao::TPasso& p) {
        return p.tipo == PlanoGravacao::TPasso::Tipo::Chamada;
    });
}

}  // namespace

// The save: the checks that stop it, the connection made sure of, what the service holds read (with
// its reading switched off), then only the writes that change something, each answer checked. "fim"
// gets false whenever the dialog must stay open with its edits.
void TFRMConfigurar::Salvar(Fim fim) {
    const PlanoGravacao::TDados dados = Dados();
    const PlanoGravacao::TBloqueio bloqueio = PlanoGravacao::ChecarBloqueio(dados);
    if (bloqueio.chave) {
        Erro(RegrasEdicao::TRecusa(bloqueio.chave, bloqueio.argumentos));
        if (bloqueio.focoSensores) {
            PageControl1->setCurrentIndex(0);
        }
        Focar(bloqueio.foco);
        fim(false);
        return;
    }
    LerServico(true, dados, fim);
}

// A session that counts as disconnected reconnects first (a reload of the session); "fim" gets whether
// it is connected, and why not.
void TFRMConfigurar::Conectar(bool tentarDeNovo, std::function<void(bool, QString)> fim) {
    if (m_sessao.Conectado() || !tentarDeNovo) {
        fim(m_sessao.Conectado(), QStringLiteral("sem conexão"));
        return;
    }
    m_sessao.Recarregar(false).then(this, [this, fim](QFuture<TRecarga> f) {
        TRecarga r;
        Proteger([&] { r = f.result(); });
        fim(m_sessao.Conectado(), r.erro.isEmpty() ? QStringLiteral("sem conexão") : r.erro);
    });
}

void TFRMConfigurar::LerServico(bool tentarDeNovo, const PlanoGravacao::TDados& dados, Fim fim) {
    const auto nadaGravado = [this, fim](const QString& motivo) {
        UntIdioma::ExibirMensagem(Texto("cstNadaGravado").arg(motivo), m_titulo, TipoMensagem::Erro,
                                  {Texto("cstOk")}, QMessageBox::Ok);
        fim(false);
    };
    Conectar(
        tentarDeNovo, [this, tentarDeNovo, dados, fim, nadaGravado](bool conectado, const QString& erro) {
            if (!conectado) {
                nadaGravado(erro);
                return;
            }
            m_sessao.Chamar([](TServerMethodsClient& p) { return LerEstado(p); })
                .then(this, [this, tentarDeNovo, dados, fim, nadaGravado](QFuture<TLeituraServico> f) {
                    TLeituraServico r;
                    QString erro;
                    const bool respondeu = Proteger([&] { r = f.result(); });
                    if (!respondeu && tentarDeNovo && !m_sessao.Conectado()) {
                        LerServico(false, dados, fim);  // a connection that had gone: once more, reconnected
                        return;
                    }
                    if (!respondeu || !r.estado) {
                        LigarLeitura([nadaGravado, falta = r.falta] {
                            nadaGravado(falta.isEmpty() ? QStringLiteral("sem resposta")
                                                        : QStringLiteral("o serviço não entregou ") + falta);
                        });
                        return;
                    }
                    Gravar(dados, *r.estado, fim);
                });
        });
}

void TFRMConfigurar::Gravar(const PlanoGravacao::TDados& dados, const PlanoGravacao::TEstadoServico& antes,
                            Fim fim) {
    const QList<PlanoGravacao::TPasso> passos = PlanoGravacao::Alteracoes(dados, m_carregados, antes);
    if (!TemChamadas(passos)) {
        for (const PlanoGravacao::TPasso& p : passos) {
            Erro(p.chave);  // the warnings about incomplete e-mail or SMS settings still stand
        }
        LigarLeitura([fim] { fim(true); });
        return;
    }
    Executar(passos, 0, 0, [this, passos, antes, fim](std::optional<TFalha> falha) {
        if (falha) {
            Restaurar(passos, *falha, antes, fim);
            return;
        }
        Recarregar([fim] { fim(true); });
    });
}

// The steps one after the other, each call after the answer of the one before; a call answered with
// anything but 200, or that fails, ends them ("fim" with what failed).
void TFRMConfigurar::Executar(QList<PlanoGravacao::TPasso> passos, qsizetype i, int feitos,
                              std::function<void(std::optional<TFalha>)> fim) {
    for (; i < passos.size() && passos.at(i).tipo == PlanoGravacao::TPasso::Tipo::Mensagem; ++i) {
        Erro(passos.at(i).chave);
    }
    if (i >= passos.size()) {
        fim(std::nullopt);
        return;
    }
    const PlanoGravacao::TPasso passo = passos.at(i);
    m_sessao
        .Chamar([metodo = passo.metodo, argumentos = passo.argumentos](TServerMethodsClient& p) {
            TResposta r;
            r.status = p.Executar(metodo, argumentos).toInt();
            r.motivo = p.Motivo();
            return r;
        })
        .then(this, [this, passos, i, feitos, passo, fim](QFuture<TResposta> f) {
            TResposta r;
            const bool respondeu = Proteger([&] { r = f.result(); });
            if (respondeu && r.status == UntConst::kStatusOk) {
                Executar(passos, i + 1, feitos + 1, fim);
                return;
            }
            fim(TFalha{i, passo.descricao, respondeu ? r.motivo : QStringLiteral("sem resposta do serviço"),
                       respondeu, feitos});
        });
}

// A save that stopped: the service gets back what it held before for everything the save touched, the
// reading comes back on, and the operator is told what was not saved. The edits stay on screen.
void TFRMConfigurar::Restaurar(const QList<PlanoGravacao::TPasso>& passos, const TFalha& falha,
                               const PlanoGravacao::TEstadoServico& antes, Fim fim) {
    const auto avisar = [this, falha, fim](const QStringList& naoRestaurados) {
        LigarLeitura([this, falha, naoRestaurados, fim] {
            const QString oque = TextoFalha(falha.descricao, falha.motivo);
            const QString texto = naoRestaurados.isEmpty()
                                      ? Texto("cstGravacaoFalhou").arg(oque)
                                      : Texto("cstGravacaoIncompleta").arg(oque, naoRestaurados.join(", "));
            m_sessao.Log().GravarLog("Configurações não gravadas: " + oque);
            UntIdioma::ExibirMensagem(texto, m_titulo, TipoMensagem::Erro, {Texto("cstOk")}, QMessageBox::Ok);
            fim(false);
        });
    };
    if (falha.feitos == 0 && falha.respondida) {
        avisar({});  // the service refused the first write: nothing changed
        return;
    }
    ExecutarRestauracao(
        PlanoGravacao::Restauracao(passos, falha.indice, antes, m_sessao.Local().separadorDecimal), 0, {},
        avisar);
}

// Every write of the restoration is tried, also after one fails; "fim" gets what could not be given back.
void TFRMConfigurar::ExecutarRestauracao(QList<PlanoGravacao::TPasso> passos, qsizetype i, QStringList falhas,
                                         std::function<void(QStringList)> fim) {
    if (i >= passos.size()) {
        falhas.removeDuplicates();
        fim(falhas);
        return;
    }
    const PlanoGravacao::TPasso passo = passos.at(i);
    m_sessao
        .Chamar([metodo = passo.metodo, argumentos = passo.argumentos](TServerMethodsClient& p) {
            return p.Executar(metodo, argumentos).toInt();
        })
        .then(this, [this, passos, i, falhas, passo, fim](QFuture<int> f) mutable {
            int r = 0;
            if (!Proteger([&] { r = f.result(); }) || r != UntConst::kStatusOk) {
                falhas << passo.descricao;
            }
            ExecutarRestauracao(passos, i + 1, falhas, fim);
        });
}

// The service's reading back on (a save or a device search switched it off); a lost connection gives it
// back by itself (the service switches reading on when the connection that switched it off ends).
void TFRMConfigurar::LigarLeitura(std::function<void()> fim) {
    if (!m_sessao.Conectado()) {
        fim();
        return;
    }
    m_sessao.Chamar([](TServerMethodsClient& p) { return p.SetCtrlLeitura(QStringLiteral("1")); })
        .then(this, [this, fim](QFuture<int> f) {
            Proteger([&] { f.result(); });
            fim();
        });
}

// After a save: "R" (the service reloads), then the session's reload with the reading switched on, then
// the dialog's lists and controls anew.
void TFRMConfigurar::Recarregar(std::function<void()> fim) {
    m_sessao
        .Chamar([](TServerMethodsClient& p) {
            return p.SetGravarDadosSensor(QStringLiteral("R"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        })
        .then(this, [this](QFuture<int> f) { Proteger([&] { f.result(); }); });
    m_sessao.Recarregar(true).then(this, [this, fim](QFuture<TRecarga> f) {
        Proteger([&] { f.result(); });
        m_sensores->ControlarValidacaoTelaSensor(false);
        Proteger([this] {
            CarregarListas();
            CarregarControles();
        });
        m_sensores->ControlarValidacaoTelaSensor(true);  // the cell checks hold after "Aplicar" too
        GuardarCarregados();
        fim();
    });
}

bool TFRMConfigurar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Wheel) {
        auto* caixa = qobject_cast<QAbstractSpinBox*>(objeto);
        if (caixa && !caixa->hasFocus()) {
            evento->ignore();
            return true;  // a wheel passing over a number box changes nothing
        }
    }
    if (evento->type() == QEvent::FocusOut && objeto == m_porChave.value(QStringLiteral("PORTASERVWWW"))) {
        bool valida = true;
        Proteger([&] { valida = ChecarPortaWww(); });
        return !valida;  // an invalid text stays as typed, with the focus
    }
    return QDialog::eventFilter(objeto, evento);
}

bool TFRMConfigurar::ChecarPortaWww() {
    auto* porta = qobject_cast<QSpinBox*>(m_porChave.value(QStringLiteral("PORTASERVWWW")));
    if (porta->text() == m_carregados.valores.value(QStringLiteral("PORTASERVWWW"))) {
        return true;  // the stored port, untouched: it is written only when changed
    }
    const auto r = ValoresConfigurar::ChecarPortaWww(porta->text());
    if (r == ValoresConfigurar::PortaWww::Valida) {
        return true;
    }
    const QString padrao =
        r == ValoresConfigurar::PortaWww::NaoNumero
            ? QString::fromUtf8("Digite um Valor Número para Porta do Servidor WWW.")
            : QString::fromUtf8("O Valor da Porta do Servidor WWW de estar entre 80 e 9999.");
    UntIdioma::ExibirMensagem(UntIdioma::LerMensagemIdioma(padrao, QStringLiteral("cstPortaWEBSERVER")),
                              m_titulo, TipoMensagem::Aviso, {Texto("cstOk")}, QMessageBox::Ok);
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

// The end of a test: on success the waiting window goes and the message window says so; on failure
// the waiting window stays and says so, and its closing gives the dialog back.
void TFRMConfigurar::FimTeste(TFRMMens2* janela, bool ok, const char* falha, const char* sucesso,
                              const QString& motivo) {
    if (!janela) {
        BloquearTeste(false);  // closed meanwhile
    } else if (!ok) {
        janela->SetarLabel(motivo.isEmpty() ? Texto(falha) : Texto(falha) + QLatin1Char('\n') + motivo);
        connect(janela, &QDialog::finished, this, [this] { BloquearTeste(false); });
        return;
    } else {
        janela->close();
    }
    if (!ok) {
        return;
    }
    raise();
    TFRMMens mensagemOk(this);
    mensagemOk.slaMensagem()->setText(Texto(sucesso));
    mensagemOk.exec();
    BloquearTeste(false);
}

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
    if (m_emails->Editando() || Ocupado()) {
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
    if (!m_sessao.Conectado()) {
        FimTeste(janela, false, "cstTesteEmailFalha", "cstTesteEnvioEmailSucesso");
        return;
    }
    const QStringList a{v("EMAILDEPAD"),
                        para,
                        v("SMTPSERVER"),
                        v("SMTPPORTA"),
                        posicao("AUTSERVIDOREMAIL"),
                        v("EMAILDEPADUSUARIO"),
                        v("EMAILDEPADSENHA"),
                        posicao("AUTSSL"),
                        posicao("TIPOSERVIDOREMAIL"),
                        mensagem};
    Comecar();
    m_sessao
        .Chamar([a](TServerMethodsClient& p) {
            const int status = p.SetTesteEmail(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
            return std::pair<int, QString>(status, p.Motivo());
        })
        .then(this, [this, janela = QPointer<TFRMMens2>(janela)](QFuture<std::pair<int, QString>> f) {
            std::pair<int, QString> r;
            Proteger([&] { r = f.result(); });
            FimTeste(janela, r.first == 200, "cstTesteEmailFalha", "cstTesteEnvioEmailSucesso", r.second);
            Terminar();
        });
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
    if (m_sms->Editando() || Ocupado()) {
        return;
    }
    BloquearTeste(true);
    auto* janela = JanelaTeste(this, QStringLiteral("Conectando para enviar SMS de teste Aguarde..."));
    const QStringList linha = m_sms->LinhaAtual();
    const QString numero = QString::number(linha.value(1).toInt()) + linha.value(2);
    const QString url = Dados().urlProvedor;
    if (!m_sessao.Conectado()) {
        FimTeste(janela, false, "cstTesteSmsFalha", "cstTesteSmsSucesso");
        return;
    }
    const QString usuario = Valor("SMSUSUARIO");
    const QString senha = Valor("SMSSENHA");
    Comecar();
    m_sessao
        .Chamar([url, usuario, senha, numero](TServerMethodsClient& p) {
            const int status =
                p.SetTesteSms(url, usuario, senha, numero, QStringLiteral("Teste de envio de SMS."));
            return std::pair<int, QString>(status, p.Motivo());
        })
        .then(this, [this, janela = QPointer<TFRMMens2>(janela)](QFuture<std::pair<int, QString>> f) {
            std::pair<int, QString> r;
            Proteger([&] { r = f.result(); });
            FimTeste(janela, r.first == 200, "cstTesteSmsFalha", "cstTesteSmsSucesso", r.second);
            if (r.first == 200) {
                Comecar();
                m_sessao.AtualizarSaldoSms().then(this, [this](QFuture<QString> s) {
                    Proteger([&] { s.result(); });
                    slaSaldoSmsStatus->setText(TextoSaldo());
                    Terminar();
                });
            }
            Terminar();
        });
}

// ---- device searches and the clock ----------------------------------------------------------------

// The search window stays up while the service probes the device, with the service's reading switched
// off meanwhile; "fim" gets whether it answered.
void TFRMConfigurar::Procurar(const QString& tipo, const QString& ip, int porta, const QString& texto,
                              std::function<void(bool)> fim) {
    auto* janela = new TFRMMens3(this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setWindowTitle(m_titulo);
    janela->show();
    janela->SetarMensagem(texto);
    if (!m_sessao.Conectado()) {
        janela->close();
        fim(false);
        return;
    }
    Comecar();
    m_sessao
        .Chamar([tipo, ip, porta](TServerMethodsClient& p) {
            // Reading is off only while the device is probed: the probe and the polling share its link.
            // A connection lost meanwhile switches it back on at the service.
            p.SetCtrlLeitura(QStringLiteral("0"));
            const auto religar = qScopeGuard([&p] {
                try {
                    p.SetCtrlLeitura(QStringLiteral("1"));
                } catch (const std::exception&) {
                }
            });
            return p.GetProcurarSensorIp(tipo, ip, QString::number(porta), QStringLiteral("2000"));
        })
        .then(this, [this, janela = QPointer<TFRMMens3>(janela), fim](QFuture<int> f) {
            int r = 0;
            Proteger([&] { r = f.result(); });
            if (janela) {
                janela->close();
            }
            fim(r == 200);
            Terminar();
        });
}

void TFRMConfigurar::ProcurarSensor(const QModelIndex& indice) {
    if (!indice.isValid() || indice.column() != TModeloSensores::kTestar || Ocupado()) {
        return;
    }
    const int linhaGrade = indice.row();
    const TLinhaSensor linha = m_sensores->Linhas().value(linhaGrade);
    const QString ip = RegrasEdicao::IpSemBrancos(linha.IP);
    const auto devolver = [this, linhaGrade](bool ok) {
        m_sensores->DefinirResultado(linhaGrade, ok ? QStringLiteral("OK") : QStringLiteral("falha"));
        DDBNomeSensores->setEnabled(true);
        DDBNomeSensores->setCurrentIndex(m_sensores->index(linhaGrade, 4));
    };
    DDBNomeSensores->setEnabled(false);
    if (ip.isEmpty() || linha.Porta == 0) {
        devolver(false);
        return;
    }
    Procurar(QStringLiteral("a"), ip, linha.Porta, QStringLiteral("Procurando Sensor \rAguarde..."),
             devolver);
}

void TFRMConfigurar::ProcurarDiscador() {
    const QString texto = Valor("IPDISCADOR");
    const int porta = sedPortaDiscador->text().toInt();
    Label48->setText(Texto("cstErroFalha"));
    if (texto.isEmpty() || porta == 0 || Ocupado()) {
        return;
    }
    abnProcurarDiscador->setEnabled(false);
    Procurar(QStringLiteral("P"), RegrasEdicao::IpSemBrancos(texto), porta,
             QStringLiteral("Procurando Discador \rAguarde..."), [this](bool ok) {
                 Label48->setText(ok ? QStringLiteral("OK") : QStringLiteral("falha"));
                 abnProcurarDiscador->setEnabled(true);
             });
}

void TFRMConfigurar::ProcurarModulo() {
    const QString texto = Valor("IPMODULOREMOTO");
    Label68->setText(Texto("cstErroFalha"));
    if (texto.isEmpty() || Ocupado()) {
        return;
    }
    abnProcurarModuloRemoto->setEnabled(false);
    Procurar(QStringLiteral("R"), RegrasEdicao::IpSemBrancos(texto), 8206,
             QStringLiteral("Procurando Modulo Remoto \rAguarde..."), [this](bool ok) {
                 Label68->setText(ok ? QStringLiteral("OK") : QStringLiteral("falha"));
                 abnProcurarModuloRemoto->setEnabled(true);
             });
}

// The clock update of every sensor may take minutes (the catalogue allows it 10): the button waits for
// the answer, the dialog does not.
void TFRMConfigurar::AtualizarHorario() {
    if (!m_sessao.Conectado() || !sbtAtualizarHorario->isEnabled()) {
        return;
    }
    sbtAtualizarHorario->setEnabled(false);
    Comecar();
    m_sessao.Chamar([](TServerMethodsClient& p) { return p.SetAtualizarHorario(); })
        .then(this, [this](QFuture<int> f) {
            int r = 0;
            Proteger([&] { r = f.result(); });
            sbtAtualizarHorario->setEnabled(true);
            if (r == 200) {
                UntIdioma::ExibirMensagem(Texto("cstAtualHorario"), m_titulo, TipoMensagem::Informacao,
                                          {Texto("cstOk")}, QMessageBox::Ok);
            }
            Terminar();
        });
}

void TFRMConfigurar::EscolherPasta(QLineEdit* caixa, const QString& nome) {
    QString pasta = QFileDialog::getExistingDirectory(this, QString::fromUtf8("Diretório ou Pasta:"),
                                                      m_sessao.PastaPrograma());
    if (pasta.isEmpty()) {
        pasta = m_sessao.PastaPrograma();
    }
    caixa->setText(ValoresConfigurar::ArquivoExportacao(pasta, nome));
    (caixa == m_porChave.value(QStringLiteral("SALVAREM")) ? tstArquivoPadrao : tstArquivoPadraoUmidade) =
        caixa->text();
}

// A count lowered drops the last rows: the operator is asked first (a wheel or an arrow is easily turned
// one notch too far). The rows dropped come back as they were when the count is raised again.
void TFRMConfigurar::MudarQuantidade(int n) {
    const int antes = m_sensores->MaiorNumero();
    if (n < antes) {
        const QString quais = n + 1 == antes ? QStringLiteral("o sensor %1").arg(antes)
                                             : QStringLiteral("os sensores %1 a %2").arg(n + 1).arg(antes);
        if (UntIdioma::ExibirMensagem(Texto("cstReduzirSensores").arg(quais), m_titulo,
                                      TipoMensagem::Confirmacao, {Texto("cstSim"), Texto("cstNao")},
                                      QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            const QSignalBlocker bloqueio(sedQtdeTermo);
            sedQtdeTermo->setValue(antes);
            return;
        }
    }
    m_sensores->Redimensionar(n);
    m_sensores->ControlarValidacaoTelaSensor(true);
}

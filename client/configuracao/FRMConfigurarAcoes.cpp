// TFRMConfigurar: the buttons under the pages (save, reload), the recipient tests, the device
// searches and the clock command. Every remote call goes through the session's worker; each operation
// continues when its answer comes.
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
    UntIdioma::ExibirMensagem(Texto(chave), m_titulo, TipoMensagem::Erro, {Texto("cstOk")}, QMessageBox::Ok);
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
        d.sms << QStringList{l.value(0), l.value(2), l.value(1)};  // NomeConta, Telefone1, nrDDD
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
    Salvar(true, [this](bool fechar) {
        if (fechar) {
            accept();
        } else {
            abnOk->setEnabled(true);
            abnAplicar->setEnabled(true);
        }
        Terminar();
    });
}

void TFRMConfigurar::Aplicar() {
    if (Ocupado()) {
        return;
    }
    abnAplicar->setEnabled(false);
    Comecar();
    Salvar(false, [this](bool) {
        abnAplicar->setEnabled(true);
        abnOk->setEnabled(true);
        Terminar();
    });
}

void TFRMConfigurar::Cancelar() {
    if (Ocupado()) {
        return;
    }
    m_sensores->ControlarValidacaoTelaSensor(false);
    abnCancelar->setEnabled(false);
    Comecar();
    Recarregar(true, [this] {
        abnCancelar->setEnabled(true);
        QDialog::reject();
        Terminar();
    });
}

void TFRMConfigurar::reject() {
    Cancelar();
}

// "fim" gets false when the dialog must stay open: a sensor without an address, or a write that failed
// (the failure is logged).
void TFRMConfigurar::Salvar(bool pboAtivarLeitura, Fim fim) {
    const PlanoGravacao::TDados dados = Dados();
    const PlanoGravacao::TBloqueio bloqueio = PlanoGravacao::ChecarBloqueio(dados);
    if (bloqueio.chave) {
        Erro(bloqueio.chave);
        if (bloqueio.focoSensores) {
            PageControl1->setCurrentIndex(0);
            DDBNomeSensores->setFocus();
        }
        fim(!bloqueio.manterAberto);
        return;
    }
    m_sensores->ControlarValidacaoTelaSensor(false);
    Executar(PlanoGravacao::Montar(dados), 0, false, [this, pboAtivarLeitura, fim](bool gravou) {
        if (!gravou) {
            fim(false);
            return;
        }
        Recarregar(pboAtivarLeitura, [fim] { fim(true); });
    });
}

// The plan's steps one after the other, each call after the answer of the one before. A call that
// fails ends the save there ("fim" with false) after logging it.
void TFRMConfigurar::Executar(QList<PlanoGravacao::TPasso> passos, qsizetype i, bool pularSensores, Fim fim) {
    for (; i < passos.size(); ++i) {
        const PlanoGravacao::TPasso& p = passos.at(i);
        if (p.tipo == PlanoGravacao::TPasso::Tipo::Mensagem) {
            Erro(p.chave);
            continue;
        }
        if (p.inserirSensor && pularSensores) {
            continue;
        }
        if (!m_sessao.Conectado()) {
            pularSensores = pularSensores || p.apagarSensores;
            continue;  // skipped without a message; the next steps go on
        }
        const QString metodo = p.metodo;
        const QVariantList argumentos = p.argumentos;
        const bool apagar = p.apagarSensores;
        m_sessao
            .Chamar([metodo, argumentos](TServerMethodsClient& proxy) {
                return proxy.Executar(metodo, argumentos);
            })
            .then(this, [this, passos, i, pularSensores, apagar, fim](QFuture<QJsonValue> f) {
                QJsonValue r;
                if (!Proteger([&] { r = f.result(); })) {
                    fim(false);
                    return;
                }
                Executar(passos, i + 1, apagar ? r.toInt() != 200 : pularSensores, fim);
            });
        return;
    }
    fim(true);
}

// "R" (the service reloads), then the session's reload, then the dialog's lists and controls anew.
void TFRMConfigurar::Recarregar(bool pboAtivarLeitura, std::function<void()> fim) {
    const auto depois = [this, fim](QFuture<TRecarga> f) {
        Proteger([&] { f.result(); });
        const bool validava = m_sensores->Validando();
        m_sensores->ControlarValidacaoTelaSensor(false);
        Proteger([this] {
            CarregarListas();
            CarregarControles();
        });
        m_sensores->ControlarValidacaoTelaSensor(validava);
        fim();
    };
    if (m_sessao.Conectado()) {
        m_sessao
            .Chamar([](TServerMethodsClient& p) {
                return p.SetGravarDadosSensor(QStringLiteral("R"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
            })
            .then(this, [this](QFuture<int> f) { Proteger([&] { f.result(); }); });
    }
    m_sessao.Recarregar(pboAtivarLeitura).then(this, depois);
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
void TFRMConfigurar::FimTeste(TFRMMens2* janela, bool ok, const char* falha, const char* sucesso) {
    if (!janela) {
        BloquearTeste(false);  // closed meanwhile
    } else if (!ok) {
        janela->SetarLabel(Texto(falha));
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
            return p.SetTesteEmail(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        })
        .then(this, [this, janela = QPointer<TFRMMens2>(janela)](QFuture<int> f) {
            int r = 0;
            Proteger([&] { r = f.result(); });
            FimTeste(janela, r == 200, "cstTesteEmailFalha", "cstTesteEnvioEmailSucesso");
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
            return p.SetTesteSms(url, usuario, senha, numero, QStringLiteral("Teste de envio de SMS."));
        })
        .then(this, [this, janela = QPointer<TFRMMens2>(janela)](QFuture<int> f) {
            int r = 0;
            Proteger([&] { r = f.result(); });
            FimTeste(janela, r == 200, "cstTesteSmsFalha", "cstTesteSmsSucesso");
            if (r == 200) {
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

// The search window stays up while the service probes the device; "fim" gets whether it answered.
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

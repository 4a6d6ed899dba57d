/*
 * Keeps the language file in use and an optional message-box hook in function-local statics,
 * applies a file's window texts to Qt objects, reads message texts and shows message boxes.
 * CarregarIdioma replaces the shared file. AplicarIdioma and LerMensagemIdioma read it through
 * Atual and first take their own shared_ptr copy, so the file stays alive for the whole call.
 * Window texts come from the section named by the window's objectName, with keys of the form
 * window.component.Property. ExibirMensagem builds the box and either runs it or hands it to the
 * hook that DefinirRespostaMensagem set.
 */
#include "UntIdioma.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

namespace UntIdioma {

namespace {

// Built on first use; callers that keep the file copy the pointer and do not keep this reference.
std::shared_ptr<const TArquivoIdioma>& Atual() {
    static std::shared_ptr<const TArquivoIdioma> idioma;
    return idioma;
}

RespostaMensagem& Resposta() {
    static RespostaMensagem resposta;
    return resposta;
}

// The default that Ler returns for text-box lines; a line whose value is exactly this text counts
// as missing.
const QString kSemValor = QStringLiteral("fsdef");  // tells a missing line key from an empty value

// One window section: the non-empty value of a key, else nothing.
struct TSecao {
    // A reference, so a TSecao must not outlive the file it was built from.
    const TArquivoIdioma& idioma;
    QString janela;

    // An empty value counts as missing, so a file cannot blank a caption or a hint.
    std::optional<QString> NaoVazio(const QString& chave) const {
        const QString v = idioma.Ler(janela, chave);
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    }
    template <typename F>
    void Aplicar(const QString& chave, F f) const {
        if (const auto v = NaoVazio(chave)) {
            f(*v);
        }
    }
};

// Reads keys base.items[0] up to base.items[quantidade-1]. Items without a non-empty value keep
// their text, and keys past the widget's current count are never read.
void AplicarItens(const TSecao& s, const QString& base, int quantidade,
                  const std::function<void(int, QString)>& f) {
    for (int i = 0; i < quantidade; ++i) {
        s.Aplicar(base + QStringLiteral(".items[%1]").arg(i), [&](const QString& v) { f(i, v); });
    }
}

void AplicarComponente(const TSecao& s, QObject* c) {
    // The window name appears both as the section and as the start of the key: button "btnOk" on
    // window "Janela" reads "Janela.btnOk.Caption" in section "Janela".
    const QString base = s.janela + '.' + c->objectName();
    const QString legenda = base + QStringLiteral(".Caption");
    const QString dica = base + QStringLiteral(".Hint");
    // Actions are not widgets, so they get only a caption and a hint and return before the widget
    // rules.
    if (auto* acao = qobject_cast<QAction*>(c)) {
        s.Aplicar(legenda, [&](const QString& v) { acao->setText(v); });
        s.Aplicar(dica, [&](const QString& v) { acao->setToolTip(v); });
        return;
    }
    auto* w = qobject_cast<QWidget*>(c);
    if (!w) {
        return;
    }
    s.Aplicar(dica, [&](const QString& v) { w->setToolTip(v); });
    // Only the first class in this chain that matches gets its own rule.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        s.Aplicar(legenda, [&](const QString& v) { b->setText(v); });
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        s.Aplicar(legenda, [&](const QString& v) { l->setText(v); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        s.Aplicar(legenda, [&](const QString& v) { g->setTitle(v); });
    } else if (auto* m = qobject_cast<QMenu*>(w)) {
        s.Aplicar(legenda, [&](const QString& v) { m->setTitle(v); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        s.Aplicar(base + QStringLiteral(".Text"), [&](const QString& v) { e->setText(v); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        // Lines: an empty value applies too; only a missing key leaves the line.
        QStringList linhas = p->toPlainText().split('\n');
        bool mudou = false;
        for (int i = 0; i < linhas.size(); ++i) {
            // A box with two lines and only key base.lines[1] gets its second line replaced and
            // keeps the first. Lines past the box's current line count are never read.
            const QString v = s.idioma.Ler(s.janela, base + QStringLiteral(".lines[%1]").arg(i), kSemValor);
            if (v != kSemValor) {
                linhas[i] = v;
                mudou = true;
            }
        }
        if (mudou) {
            p->setPlainText(linhas.join('\n'));
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        AplicarItens(s, base, cb->count(), [&](int i, const QString& v) { cb->setItemText(i, v); });
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        AplicarItens(s, base, lw->count(), [&](int i, const QString& v) { lw->item(i)->setText(v); });
    } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
        // A column without a header item gets a new one, which the table then owns.
        AplicarItens(s, base, t->columnCount(), [&](int i, const QString& v) {
            auto* item = t->horizontalHeaderItem(i);
            if (!item) {
                t->setHorizontalHeaderItem(i, new QTableWidgetItem(v));
            } else {
                item->setText(v);
            }
        });
    } else if (auto* tw = qobject_cast<QTabWidget*>(w)) {
        AplicarItens(s, base, tw->count(), [&](int i, const QString& v) { tw->setTabText(i, v); });
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
        AplicarItens(s, base, tb->count(), [&](int i, const QString& v) { tb->setTabText(i, v); });
    }
    // A tab sheet's caption is its tab's text.
    if (auto* paginas =
            w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr) {
        // A tab page sits inside the tab widget's inner stacked widget, hence the grandparent
        // test; indexOf gives -1 when the widget is not one of the pages.
        const int i = paginas->indexOf(w);
        if (i >= 0) {
            s.Aplicar(legenda, [&](const QString& v) { paginas->setTabText(i, v); });
        }
    }
    // A labelled text box: the label that names it as its buddy.
    s.Aplicar(base + QStringLiteral(".EditLabel.Caption"), [&](const QString& v) {
        // Every label in the top-level window whose buddy is this widget gets the same text.
        for (QLabel* rotulo : w->window()->findChildren<QLabel*>()) {
            if (rotulo->buddy() == w) {
                rotulo->setText(v);
            }
        }
    });
}

}  // namespace

bool CarregarIdioma(const QString& caminho) {
    // A missing file stores nullptr, so a failed load also drops the file that was in use.
    Atual() = TArquivoIdioma::Carregar(caminho);
    return Atual() != nullptr;
}

void DescarregarIdioma() {
    Atual().reset();
}

std::shared_ptr<const TArquivoIdioma> IdiomaEmUso() {
    return Atual();
}

void AplicarIdioma(const QList<QWidget*>& janelas) {
    // Without a file in use, no text changes.
    if (const auto idioma = Atual()) {
        AplicarIdioma(janelas, *idioma);
    }
}

void AplicarIdioma(const QList<QWidget*>& janelas, const TArquivoIdioma& idioma) {
    for (QWidget* janela : janelas) {
        const TSecao s{idioma, janela->objectName()};
        s.Aplicar(s.janela + QStringLiteral(".Caption"),
                  [&](const QString& v) { janela->setWindowTitle(v); });
        // Applying a text may replace a component's own inner objects: hold guarded pointers.
        QList<QPointer<QObject>> componentes;
        // Objects are collected before any text is applied; unnamed objects have no keys of their
        // own and are skipped.
        for (QObject* c : janela->findChildren<QObject*>()) {
            if (!c->objectName().isEmpty()) {
                componentes.append(c);
            }
        }
        for (const QPointer<QObject>& c : componentes) {
            // A null pointer here means an earlier step deleted the object.
            if (c) {
                AplicarComponente(s, c);
            }
        }
    }
}

QString LerMensagemIdioma(const QString& padrao, const QString& chave) {
    const auto idioma = Atual();
    return LerMensagemIdioma(padrao, chave, idioma.get());
}

QString LerMensagemIdioma(const QString& padrao, const QString& chave, const TArquivoIdioma* idioma) {
    if (!idioma) {
        return padrao;
    }
    // A key the file lacks gives the built-in text, never an empty message.
    const QString valor = idioma->Ler(QStringLiteral("Misc"), chave, padrao);
    if (!valor.contains(QLatin1String("*|*"))) {
        return valor;
    }
    // "Linha um*|*Linha dois" gives "Linha um", CR LF, "Linha dois". A new piece is added bare
    // while texto is still empty, so leading empty pieces add no break: "*|*a" gives "a".
    QString texto;
    for (const QString& pedaco : valor.split(QStringLiteral("*|*"))) {
        texto = texto.isEmpty() ? pedaco : texto + QStringLiteral("\r\n") + pedaco;
    }
    return texto;
}

QMessageBox::StandardButton ExibirMensagem(const QString& mensagem, const QString& titulo, TipoMensagem tipo,
                                           const QStringList& legendas, QMessageBox::StandardButtons botoes) {
    // Indexed by the enum's value, so the order Aviso, Erro, Informacao, Confirmacao must match
    // this array.
    static const QMessageBox::Icon icones[] = {QMessageBox::Warning, QMessageBox::Critical,
                                               QMessageBox::Information, QMessageBox::Question};
    QMessageBox caixa(icones[static_cast<int>(tipo)], titulo, mensagem, botoes);
    caixa.setObjectName(QStringLiteral("ExibirMensagem"));
    int i = 0;
    // Walks the standard-button flags from lowest to highest and gives each button that is present
    // the next caption. With Yes|No and captions "Sim", "Não", Yes gets "Sim" because its flag is
    // lower. Extra buttons keep Qt's caption, and extra captions go unused.
    for (quint32 flag = QMessageBox::FirstButton; flag <= QMessageBox::LastButton && i < legendas.size();
         flag <<= 1) {
        if (botoes.testFlag(static_cast<QMessageBox::StandardButton>(flag))) {
            if (QAbstractButton* b = caixa.button(static_cast<QMessageBox::StandardButton>(flag))) {
                b->setText(legendas.at(i++));
            }
        }
    }
    // The hook gets the ready box by reference; the box is destroyed when this function returns,
    // so the hook must not keep it.
    if (Resposta()) {
        return Resposta()(caixa);
    }
    return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

void DefinirRespostaMensagem(RespostaMensagem resposta) {
    // An empty function puts back the modal run.
    Resposta() = std::move(resposta);
}

}  // namespace UntIdioma

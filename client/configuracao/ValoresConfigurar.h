#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// How the configuration dialog presents each key of the service's configuration, and what it shows
// when the client's cache lacks the key or holds another text. Pure: the cache goes in as a lookup,
// the shown values come out, keyed by the configuration key.
//
//   auto mostrados = ValoresConfigurar::Mostrar([&](const QString& k) { return cache.value(k); });
//   combo->setCurrentIndex(combo->findText(mostrados.value("NOTIFICAREMAIL")));  // "" selects nothing
namespace ValoresConfigurar {

enum class Tipo {
    SimNao,  // "SIM" / "NÃO"
    Lista,   // one of fixed texts
    Numero,  // arrows within a range
    Texto,   // free text
    Ip,      // masked address
};

// One key-backed control of the dialog.
struct TControle {
    const char* objeto;  // objectName
    const char* chave;   // configuration key
    Tipo tipo;
    // SimNao, Lista: the text shown when the stored one is missing; "" selects nothing.
    // Numero: the text shown when the stored one is blank.
    const char* ausente;
    int minimo = 0;
    int maximo = 0;
    bool circular = false;  // the arrows wrap
    // SimNao: the text shown for a stored text that is neither "SIM" nor "NÃO" nor blank, when it
    // differs from "ausente" (LOGTEMPTXT selects nothing then). Numero: the text shown for a stored
    // text that is no whole number (nullptr: the minimum).
    const char* outro = nullptr;
};

const QList<TControle>& Controles();
const TControle* Controle(const char* chave);
QStringList Itens(const TControle& c);

inline QString Sim() {
    return QStringLiteral("SIM");
}
inline QString Nao() {
    return QString::fromUtf8("NÃO");
}

// The value each control shows, by key.
QHash<QString, QString> Mostrar(const std::function<QString(const QString&)>& cache);
// The shown value of one control for a stored text. A number shows the stored whole number even outside
// its arrows' range (the dialog widens the range for it), so that what the service holds is what the
// operator sees; a text that is no whole number shows "outro" or the arrows' minimum.
QString Mostrado(const TControle& c, const QString& armazenado);
// The label of a control as the dialog shows it, without its colon ("Servidor padrão smtp").
QString Rotulo(const TControle& c);

// The event export path: the client's folder (with its trailing separator) + "evento/evento.txt".
QString ArquivoEventos(const QString& pastaCliente);
// The folder chooser's result as the path to save: folder without trailing separator + "/" + nome
// (the service writes to it on this system, so the system's separator).
QString ArquivoExportacao(const QString& pasta, const QString& nome);

// The SMS provider's position in the list (-1: none) from the stored 1-based code.
int PosicaoProvedor(const QString& smsCodProvedor, int quantidade);

// Message box lines as the service stores them: each line followed by "#"; no lines, empty text.
QString JuntarMensagem(const QStringList& linhas);
// The lines of a multi-line box's text (a last line break opens no line).
QStringList LinhasDe(const QString& texto);

// A character the SMS message box refuses (digits, most punctuation, accented letters).
bool CaractereSmsRecusado(QChar c);

// The web port typed in its box, checked when the box is left.
enum class PortaWww { Valida, NaoNumero, ForaDaFaixa };
PortaWww ChecarPortaWww(const QString& texto);

// Steps of the balance-limit arrows.
bool PassoLimite1Permitido(int novo, int limite2);
bool PassoLimite2Permitido(int novo, int limite1);

}  // namespace ValoresConfigurar

#pragma once

#include <memory>

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// The single-instance guard of the client: a lock file named after the mutex name ("Norvex -
// Termômetro") held for the whole run, plus a local socket of the same name through which a second copy
// asks the first one to come to the front. Both live in the user's own runtime folder ($XDG_RUNTIME_DIR,
// else a folder of the user's only, mode 0700, in the temporary folder), so one user holds one copy and
// another user's client never stands in the way.
//
//   TInstanciaUnica instancia;
//   if (!instancia.Obter()) { instancia.AvisarPrimeira(pastaPrograma); return 0; }
//   QObject::connect(&instancia, &TInstanciaUnica::PedidoPrimeiroPlano, ...);
class TInstanciaUnica : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kNomeMutex = "Norvex - Termômetro";

    explicit TInstanciaUnica(QObject* pai = nullptr);
    ~TInstanciaUnica() override;

    // True when this process now holds the lock (it then listens on the local socket).
    bool Obter();
    // The second copy's part: when the first copy answers on the local socket, RESTOREAPPL = "1" goes
    // into "ArvalisPainel.ini" of the program folder and the first copy is asked for the foreground.
    // Returns whether the first copy was found.
    static bool AvisarPrimeira(const QString& pastaPrograma);

    // The user's runtime folder; empty when no folder of the user's only can be had.
    static QString PastaTrava();
    static QString NomeBase();  // the mutex name as a file name

  signals:
    void PedidoPrimeiroPlano();

  private:
    std::unique_ptr<QLockFile> m_trava;
    QLocalServer m_servidor;
};

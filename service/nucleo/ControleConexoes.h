#pragma once

#include <map>
#include <optional>

#include <QString>
#include <QtGlobal>

// How many connections a server keeps, in all and per client address. A connection is "incomplete"
// until it has done what a peer must do first (sent a whole request, proved its key). Plain value;
// 0 in a per-address field means no limit there.
struct TLimitesConexoes {
    int total = 256;                 // open connections
    int porEndereco = 0;             // connections of one address, complete or not
    int incompletas = 256;           // incomplete connections of every address together
    int incompletasPorEndereco = 0;  // incomplete connections of one address
};

// The per-peer bookkeeping of a server's connections, without sockets: a newcomer that would pass a
// limit pushes out the oldest incomplete connection in that limit's scope (its own address first)
// instead of being refused; it is refused only when every connection in that scope is complete. So a
// peer that opens connections and never finishes them holds at most its own share, and can never
// keep others out. The web server and the remote interface each keep one on the thread that accepts
// their connections; not thread-safe.
//
//   TControleConexoes controle({256, 16, 256, 0});
//   const auto d = controle.Chegar("10.0.0.5");
//   if (!d.aceita) { close the newcomer } else { if (d.despejar) close *d.despejar; remember d.id }
//   ... controle.Concluir(id) after its first request; controle.Sair(id) when it is gone.
class TControleConexoes {
  public:
    using Id = quint64;
    struct TDecisao {
        bool aceita = false;
        Id id = 0;                   // the newcomer's, when accepted
        std::optional<Id> despejar;  // a connection to close now; already forgotten here
    };

    explicit TControleConexoes(const TLimitesConexoes& limites) : m_limites(limites) {}

    TDecisao Chegar(const QString& endereco);
    void Concluir(Id id);
    // A connection that is gone; unknown (already pushed out) ids are ignored.
    void Sair(Id id);

    int Total() const { return int(m_conexoes.size()); }
    int Incompletas() const;
    int DoEndereco(const QString& endereco) const;
    int IncompletasDoEndereco(const QString& endereco) const;
    bool Conhecida(Id id) const { return m_conexoes.count(id) != 0; }

  private:
    struct TConexao {
        QString endereco;
        bool concluida = false;
    };
    // The oldest incomplete connection, of "endereco" or of any address.
    std::optional<Id> MaisAntigaIncompleta(const QString* endereco) const;

    TLimitesConexoes m_limites;
    std::map<Id, TConexao> m_conexoes;  // in arrival order
    Id m_proximo = 1;
};

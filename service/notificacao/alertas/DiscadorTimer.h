#pragma once

#include <functional>

#include <QChar>
#include <QString>

class TEstadoDiscador;

// One tick of the dialer timer (STLDiscadorTimer, every 3000 ms on the main thread): while the alarm is
// confirmed (counter 2 or more) each command letter of ttyAcionarDiscador is sent as a dial request,
// otherwise as a presence poll, and the status text and colour follow the answer. The exchanges are
// given as functions that return whether the expected answer came ("P2220" to dial, "P4440" to poll);
// one that raises counts as not answered. The caller stops its QTimer before the tick and starts it
// again afterwards, also after an error:
//
//   TDiscadorTimer tick(estado, [&](QChar l, QString ip) { return links.Acionar(l, ip); },
//                       [&](QChar l, QString ip) { return links.Consultar(l, ip); });
//   timer->stop(); ManipuladorExcecao::Proteger([&] { tick.STLDiscadorTimer(ip, porta); }); timer->start();
class TDiscadorTimer {
  public:
    using TTroca = std::function<bool(QChar letra, QString ip)>;

    static constexpr const char* kLocalizadoRepouso = "Localizado - Em repouso.";
    static constexpr const char* kNaoLocalizado = "Não localizado.";
    static constexpr const char* kLocalizadoDiscando = "Localizado - Discando....";
    static constexpr const char* kNaoLocalizadoAcionando = "Não localizado - Tentando acionar...";

    // "estado" must outlive this object.
    TDiscadorTimer(TEstadoDiscador& estado, TTroca acionar, TTroca consultar);

    // tstIpDiscador and tstPortaIpDiscador as the last configuration load set them.
    void STLDiscadorTimer(const QString& tstIpDiscador, const QString& tstPortaIpDiscador);

  private:
    void Consultar(const QString& ip, bool enderecoValido);
    void Acionar(const QString& ip, bool enderecoValido);
    static bool Trocar(const TTroca& troca, QChar letra, const QString& ip);

    TEstadoDiscador& m_estado;
    TTroca m_acionar;
    TTroca m_consultar;
};

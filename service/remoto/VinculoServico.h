#pragma once

#include <QReadWriteLock>

class IServicoRemoto;

// The remote interface's link to the service object, which is told later than the container exists
// and may be withdrawn before the service object goes away. A remote method holds a TUso for its whole
// run; Definir waits until no method is using the old object. Shared by all connection threads.
//
//   TVinculoServico::TUso uso(vinculo);
//   uso.Servico().ListaSensores();  // throws when no service object is set
class TVinculoServico {
  public:
    TVinculoServico() = default;
    TVinculoServico(const TVinculoServico&) = delete;
    TVinculoServico& operator=(const TVinculoServico&) = delete;

    // "servico" must stay alive until Definir is called again (with nullptr before it is destroyed).
    void Definir(IServicoRemoto* servico);

    class TUso {
      public:
        explicit TUso(TVinculoServico& vinculo);
        ~TUso();
        TUso(const TUso&) = delete;
        TUso& operator=(const TUso&) = delete;
        // Throws std::runtime_error when the service object does not exist (yet or any more).
        IServicoRemoto& Servico() const;
        bool Disponivel() const;

      private:
        TVinculoServico& m_vinculo;
    };

  private:
    QReadWriteLock m_trava;
    IServicoRemoto* m_servico = nullptr;  // guarded by m_trava
};

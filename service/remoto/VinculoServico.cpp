/*
 * Several TUso objects can hold the read lock at once, so remote methods run side by side.
 * Definir's write lock shuts them all out only while the pointer changes.
 */
#include "VinculoServico.h"

#include <stdexcept>

void TVinculoServico::Definir(IServicoRemoto* servico) {
    QWriteLocker trava(&m_trava);
    m_servico = servico;
}

TVinculoServico::TUso::TUso(TVinculoServico& vinculo) : m_vinculo(vinculo) {
    m_vinculo.m_trava.lockForRead();
}

TVinculoServico::TUso::~TUso() {
    m_vinculo.m_trava.unlock();
}

IServicoRemoto& TVinculoServico::TUso::Servico() const {
    if (!m_vinculo.m_servico) {
        throw std::runtime_error("o serviço ainda não está disponível");
    }
    return *m_vinculo.m_servico;
}

bool TVinculoServico::TUso::Disponivel() const {
    return m_vinculo.m_servico != nullptr;
}

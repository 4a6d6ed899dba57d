#include "RegrasAlerta.h"

TRegrasAlerta::TRegrasAlerta(IArmazemChaves& chaves, IRegistroEventos& eventos, IFilaEmail& fila,
                             IEnviadorSms& enviador)
    : m_email(teListaTermometros, chaves, eventos, fila),
      m_sms(teListaTermometros, chaves, eventos, enviador) {
    m_email.DefinirSemLeitura(&m_semLeitura);
    m_sms.DefinirSemLeitura(&m_semLeitura);
}

void TRegrasAlerta::Reiniciar() {
    m_reiniciar = true;
}

void TRegrasAlerta::AplicarReinicio() {
    if (m_reiniciar.exchange(false)) {
        teListaTermometros.Reconstruir();
        m_email.Reiniciar();
        m_sms.Reiniciar();
    }
}

void TRegrasAlerta::MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_semLeitura.Observar(linhas, ciclo.agora, ciclo.parametros.tinAlertaSemLeituraMin);
    m_email.MonitorarEmail(linhas, ciclo);
}

void TRegrasAlerta::MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_email.MonitorarEmailModuloRemoto(ciclo);
}

void TRegrasAlerta::MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_sms.MonitorarSMS(linhas, ciclo);
}

void TRegrasAlerta::MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_sms.MonitorarSMSModuloRemoto(ciclo);
}

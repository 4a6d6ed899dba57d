/*
 * Holds a fixed grid of sensors and a matching sensor list for the benchmarks. ConexaoLeituras
 * hands out whatever the function given to DefinirLeituras returns and refuses if none was given.
 * CopiarGrade copies the grid only while it holds the busy flag, waiting at most the given limit
 * for it.
 */
#include "ServicoBench.h"

#include <stdexcept>

// Every sensor n gets the same readings and limits. For example, sensores = 30 gives grid rows "1"
// to "30", named "Câmara fria 1" onward, and 30 list entries with Status "S". Each list entry
// copies its limits from the grid row, so the two always agree.
TServicoBench::TServicoBench(int sensores) {
    for (int n = 1; n <= sensores; ++n) {
        TLinhaGrade l;
        l.Termometro = QString::number(n);
        l.Temperatura = QStringLiteral("-18,5");
        l.TemperaturaMostrar = QStringLiteral("-18,5 °C");
        l.Umidade = QStringLiteral("55,0");
        l.UmidadeMostrar = QStringLiteral("55,0 %");
        l.ForaFaixa = QStringLiteral("N");
        l.ForaFaixaUmidade = QStringLiteral("N");
        l.NomeSensor = QStringLiteral("Câmara fria %1").arg(n);
        l.TemperaturaMinima = -25;
        l.TemperaturaMaxima = -10;
        l.UmidadeMinima = 30;
        l.UmidadeMaxima = 80;
        m_grade.append(l);
        TRegistroSensor r;
        r.Sensor = n;
        r.NomeSensor = l.NomeSensor;
        r.TemperaturaMinima = l.TemperaturaMinima;
        r.TemperaturaMaxima = l.TemperaturaMaxima;
        r.UmidadeMinima = l.UmidadeMinima;
        r.UmidadeMaxima = l.UmidadeMaxima;
        r.Status = QStringLiteral("S");
        m_sensores.append(r);
    }
}

// Throws for each member the benchmarks do not use, so an unexpected call stops the measurement
// rather than returning empty data.
void TServicoBench::Recusar() {
    throw std::runtime_error("não usado pela medição");
}

// With no function set, this throws. Otherwise each call returns whatever that function returns at
// the time.
QSqlDatabase TServicoBench::ConexaoLeituras() {
    if (!m_leituras) {
        Recusar();
    }
    return m_leituras();
}

QList<TLinhaGrade> TServicoBench::CopiarGrade(std::chrono::milliseconds limite) {
    // posse keeps the flag until this method returns, so the copy below is made while the flag is
    // held. If the flag is not free within limite, the call throws and nothing is copied.
    TPosseGrade posse(m_ocupada, limite);
    if (!posse.Tomada()) {
        throw std::runtime_error("Não foi possivel ler dados da Temperatura");
    }
    return m_grade;
}

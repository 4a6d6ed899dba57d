#include "ServicoBench.h"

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
    }
}

void TServicoBench::Recusar() {
    throw std::runtime_error("não usado pela medição");
}

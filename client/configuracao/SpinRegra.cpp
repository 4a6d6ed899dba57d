/*
 * An optional rule may veto each arrow step, judging the value the step would reach.
 */
#include "SpinRegra.h"

#include <QLineEdit>

void TSpinRegra::SomenteSetas(bool sim) {
    lineEdit()->setReadOnly(sim);
}

void TSpinRegra::stepBy(int passos) {
    if (m_regra && m_ligada) {
        int novo = value() + passos * singleStep();
        if (wrapping()) {
            const int faixa = maximum() - minimum() + 1;
            // Adding faixa keeps negative remainders in range: with 0..59 wrapping, 1 − 3 = −2
            // becomes 58.
            novo = minimum() + (((novo - minimum()) % faixa) + faixa) % faixa;
        }
        if (!m_regra(novo, passos)) {
            return;
        }
    }
    QSpinBox::stepBy(passos);
}

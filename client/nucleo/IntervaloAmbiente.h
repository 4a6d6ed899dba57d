#pragma once

// A timer interval in milliseconds that the environment may shorten or lengthen (tests and benchmarks set
// it): the variable's value when it is a positive whole number, the default otherwise.
//
//   timer.setInterval(IntervaloAmbiente("ARVALIS_PAINEL_GRADE_MS", 1000));
int IntervaloAmbiente(const char* variavel, int padrao);

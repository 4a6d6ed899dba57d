#pragma once

// The process's local time zone. With TZ unset, the C library looks at /etc/localtime again on every
// local-time conversion (one file-system call per timestamp: a month of readings in a report makes
// ninety thousand of them). Read once, the same zone costs nothing per conversion; a zone given in TZ
// is kept as it is. A change of the machine's zone then takes effect at the next start.
namespace FusoHorario {

// Call first thing in main, before any other thread exists (it changes the environment).
void LerUmaVez();

}  // namespace FusoHorario

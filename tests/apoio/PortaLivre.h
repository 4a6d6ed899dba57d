#pragma once

#include <QtGlobal>

// A TCP port on 127.0.0.1 that was free a moment ago (the system picks it); 0 when none could be had.
// For a program the test starts and points at the port; another process may take it in between, which
// the test then reports as a failed start.
quint16 PortaLivre();

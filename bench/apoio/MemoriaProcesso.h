#pragma once

#include <QtGlobal>

// The resident set size (VmRSS) of process "pid" in KiB, from /proc; -1 when it cannot be read.
qint64 MemoriaKb(qint64 pid);

#pragma once

#include <QtGlobal>

// The resident set size (VmRSS) of process "pid" in KiB, from /proc; -1 when it cannot be read.
qint64 MemoriaKb(qint64 pid);

// The resident set of process "pid" split as /proc tells it (KiB, -1 when unreadable): the process's
// own memory (RssAnon: heap, stacks, the database engine's caches) and the pages of the programs and
// libraries it maps (RssFile: code shared with every other process that uses them).
struct TMemoriaResidente {
    qint64 total = -1;
    qint64 propria = -1;
    qint64 arquivos = -1;
};
TMemoriaResidente MemoriaResidente(qint64 pid);

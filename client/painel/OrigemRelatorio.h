#pragma once

#include <QString>

#include "FRFRelTerm.h"

class TSessaoServico;

// What the report window gets from the client: the sensors' names and the formats as the session
// loaded them, and the report's rows fetched on the session's worker (nothing is asked while not
// connected). Failures go to the session's exception hook. The session must outlive the origin.
TOrigemRelatorio OrigemRelatorio(TSessaoServico& sessao, const QString& titulo);

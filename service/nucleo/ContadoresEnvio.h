#pragma once

#include <atomic>

// How many messages of one channel went out and how many failed since the service started; read by
// the machine-readable state of the web server. Any thread.
struct TContadoresEnvio {
    std::atomic<long long> enviados{0};
    std::atomic<long long> falhas{0};
};

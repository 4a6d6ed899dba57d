#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// The grid busy flag (GradeOcupada): held by whoever rebuilds, updates or copies out teGridTemp. Taking
// it is an indivisible test-and-set; a party that finds it taken waits, blocked, until it is released
// or its own limit passes. Only the holder releases it. Safe on any thread.
//
//   if (flag.Ocupar(std::chrono::milliseconds(15000))) { ...; flag.Liberar(); }
class TGradeOcupada {
  public:
    TGradeOcupada() = default;
    TGradeOcupada(const TGradeOcupada&) = delete;
    TGradeOcupada& operator=(const TGradeOcupada&) = delete;

    // Takes the flag, waiting at most "limite" for it; false when it stayed taken.
    bool Ocupar(std::chrono::milliseconds limite);
    void Liberar();
    bool Ocupada() const;

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_liberada;
    bool m_ocupada = false;  // guarded by m_mutex
};

// Holds the flag for one scope when it could be taken.
class TPosseGrade {
  public:
    TPosseGrade(TGradeOcupada& flag, std::chrono::milliseconds limite)
        : m_flag(flag), m_tomada(flag.Ocupar(limite)) {}
    ~TPosseGrade() {
        if (m_tomada) {
            m_flag.Liberar();
        }
    }
    TPosseGrade(const TPosseGrade&) = delete;
    TPosseGrade& operator=(const TPosseGrade&) = delete;

    bool Tomada() const { return m_tomada; }

  private:
    TGradeOcupada& m_flag;
    const bool m_tomada;
};

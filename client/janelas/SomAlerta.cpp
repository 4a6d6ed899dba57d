/*
 * Builds a short two-tone alert sound as 16-bit mono PCM once, at construction, and plays it from
 * an in-memory buffer through a Qt audio sink, on top of the system beep. The sink is looked for
 * lazily on the first Tocar, and again after it reports an open or fatal error. Each Tocar rewinds
 * the buffer, so the sound restarts from its first sample.
 */
#include "SomAlerta.h"

#include <cmath>
#include <numbers>

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

namespace {

constexpr int kTaxa = 22050;
constexpr int kPulsos = 3;
constexpr double kPulsoS = 0.16;  // each pulse: high half, low half
constexpr double kPausaS = 0.07;
constexpr double kRampaS = 0.005;  // fade in and out, so the pulses do not click
constexpr double kAgudo = 1046.5;  // C6
constexpr double kGrave = 784.0;   // G5
constexpr double kVolume = 0.6;

}  // namespace

TSomAlerta::TSomAlerta(QObject* pai) : QObject(pai), m_amostras(AmostrasSom()) {
    m_fonte.setData(m_amostras);
}

TSomAlerta::~TSomAlerta() {
    delete m_saida;  // before the buffer it reads goes away
}

QAudioFormat TSomAlerta::FormatoSom() {
    QAudioFormat f;
    f.setSampleRate(kTaxa);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

QByteArray TSomAlerta::AmostrasSom() {
    // At 22050 Hz: a pulse is 3528 samples, a pause 1543, a ramp 110 and each half 1764; the
    // buffer holds 3 × 5071 = 15213 samples, that is 30426 bytes.
    const int pulso = static_cast<int>(kPulsoS * kTaxa);
    const int pausa = static_cast<int>(kPausaS * kTaxa);
    const int rampa = static_cast<int>(kRampaS * kTaxa);
    const int meio = pulso / 2;
    // Zero-filled, so the pause after each pulse is silence without being written.
    QByteArray pcm(static_cast<qsizetype>(kPulsos * (pulso + pausa)) * 2, '\0');
    auto* saida = reinterpret_cast<qint16*>(pcm.data());
    for (int p = 0; p < kPulsos; ++p) {
        qint16* inicio = saida + static_cast<qsizetype>(p) * (pulso + pausa);
        for (int i = 0; i < pulso; ++i) {
            // The sine phase restarts at each half, and the envelope is zero at both ends of a
            // half, so the change of tone does not jump.
            const int dentroTom = i < meio ? i : i - meio;
            const int tamanhoTom = i < meio ? meio : pulso - meio;
            // The envelope rises linearly over the first 110 samples of a half and falls over the
            // last 110; for example, sample 55 gets 0.5.
            const double envelope = std::min({1.0, static_cast<double>(dentroTom) / rampa,
                                              static_cast<double>(tamanhoTom - 1 - dentroTom) / rampa});
            const double frequencia = i < meio ? kAgudo : kGrave;
            const double v =
                kVolume * envelope * std::sin(2 * std::numbers::pi * frequencia * dentroTom / kTaxa);
            inicio[i] = static_cast<qint16>(std::lround(v * 32767));
        }
    }
    return pcm;
}

void TSomAlerta::AbrirSaida() {
    // Set before any check, so a machine without a usable device is not probed again on every
    // call.
    m_procurouSaida = true;
    const QAudioDevice dispositivo = QMediaDevices::defaultAudioOutput();
    if (dispositivo.isNull() || !dispositivo.isFormatSupported(FormatoSom())) {
        return;
    }
    m_saida = new QAudioSink(dispositivo, FormatoSom(), this);
}

void TSomAlerta::Tocar() {
    QApplication::beep();
    if (!m_procurouSaida) {
        AbrirSaida();
    }
    if (!m_saida) {
        return;
    }
    // Stopping and reopening the buffer puts its read position back at 0; otherwise a repeated
    // call would find the buffer already at its end.
    m_saida->stop();
    m_fonte.close();
    m_fonte.open(QIODevice::ReadOnly);
    m_saida->start(&m_fonte);
    if (m_saida->error() == QAudio::OpenError || m_saida->error() == QAudio::FatalError) {
        // The output went away (unplugged, sound server ended): look for one again next time.
        delete m_saida;
        m_saida = nullptr;
        m_procurouSaida = false;
    }
}

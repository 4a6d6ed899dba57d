#pragma once

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>

class QAudioSink;

// The alert window's warning: the system's beep, plus the program's own warning sound (three short
// two-tone pulses, made in code) on the default audio output when Qt Multimedia has one. Without an audio
// device, or when the output fails, only the beep remains; nothing blocks and nothing is reported.
//
//   TSomAlerta som;
//   som.Tocar();  // every 5000 ms while the alert beeps
class TSomAlerta : public QObject {
    Q_OBJECT
  public:
    explicit TSomAlerta(QObject* pai = nullptr);
    ~TSomAlerta() override;

    void Tocar();
    // Whether the last Tocar() found an audio output that takes the sound.
    bool SaidaDeAudio() const { return m_saida != nullptr; }

    // The sound as 16-bit signed mono PCM in the machine's byte order at FormatoSom()'s rate.
    static QByteArray AmostrasSom();
    static QAudioFormat FormatoSom();

  private:
    void AbrirSaida();

    QByteArray m_amostras;
    QBuffer m_fonte;
    QAudioSink* m_saida = nullptr;
    bool m_procurouSaida = false;
};

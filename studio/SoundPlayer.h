#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>
#include <vector>

class QAudioSink;
class QBuffer;

// Plays a signal of a sound file on the default audio output: one channel, 16-bit, at the file's
// rate, full scale at 1.0. Playing again stops what plays first.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Whether the machine has an audio output to play on.
    static bool available();
    // The samples as 16-bit little-endian PCM: rounded to nearest, clipped to full scale.
    static QByteArray pcm16(const std::vector<double>& samples);

    // Returns false when there is no output to play on.
    bool play(const std::vector<double>& samples, int sampleRate);
    void stop();
    bool playing() const { return sink != nullptr; }

signals:
    void playingChanged(bool playing);

private:
    std::unique_ptr<QAudioSink> sink;
    std::unique_ptr<QBuffer> buffer;
};

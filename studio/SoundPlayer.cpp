/*
 * Converts samples to 16-bit PCM in memory and lets an audio sink pull them from a buffer. play()
 * begins with stop(), so at most one sink and one buffer exist, and the presence of the sink is
 * what playing() reports. When playback runs out or ends by itself, a queued call to stop() frees
 * both and announces the end.
 */
#include "studio/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstdint>

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() {
    stop();
}

bool SoundPlayer::available() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

QByteArray SoundPlayer::pcm16(const std::vector<double>& samples) {
    QByteArray bytes(static_cast<qsizetype>(samples.size() * 2), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // NaN would pass through the clamp and make the integer cast undefined, so non-finite
        // samples become silence. A sample of 0.5 gives 16384; 1.0 gives 32768, which the clamp
        // lowers to 32767.
        const double scaled = std::isfinite(samples[i]) ? samples[i] * 32768.0 : 0.0;
        const auto value =
            static_cast<std::int16_t>(std::clamp(std::nearbyint(scaled), -32768.0, 32767.0));
        const auto word = static_cast<std::uint16_t>(value);
        bytes[static_cast<qsizetype>(2 * i)] = static_cast<char>(word & 0xff);
        bytes[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>(word >> 8);
    }
    return bytes;
}

bool SoundPlayer::play(const std::vector<double>& samples, int sampleRate) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    buffer = std::make_unique<QBuffer>();
    buffer->setData(pcm16(samples));
    buffer->open(QIODevice::ReadOnly);
    sink = std::make_unique<QAudioSink>(device, format);
    connect(sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Queued because stop() destroys the sink, which must not happen while the sink is still
        // emitting this signal.
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            QMetaObject::invokeMethod(this, &SoundPlayer::stop, Qt::QueuedConnection);
    });
    sink->start(buffer.get());
    emit playingChanged(true);
    return true;
}

void SoundPlayer::stop() {
    if (!sink)
        return;
    // Disconnected first, so that stopping the sink here does not queue another stop(). The sink
    // is destroyed before the buffer it reads from.
    sink->disconnect(this);
    sink->stop();
    sink.reset();
    buffer.reset();
    emit playingChanged(false);
}

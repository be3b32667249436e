#pragma once

#include "studio/Preview.h"

#include <QFutureWatcher>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

// Runs the denoiser off the GUI thread, one run at a time, and hands back only the result of the
// latest request. A request while a run is busy waits in its place, replacing any request that
// waited before it; the busy run's result, superseded, is dropped when it ends. The denoiser
// cannot be stopped halfway, so the work done never exceeds the busy run and the latest one.
class PreviewRunner : public QObject {
    Q_OBJECT
public:
    using Samples = std::shared_ptr<const std::vector<double>>;

    explicit PreviewRunner(QObject* parent = nullptr);
    // Waits for a busy run: its thread reads samples that the owner may release.
    ~PreviewRunner() override;

    void request(Samples samples, const DenoiseSettings& settings);
    // Drops the waiting request and the result of the busy run (the signal they were for is gone).
    void discard();
    bool busy() const { return running; }
    // Blocks until no run is busy or waiting (for tools and tests).
    void waitForIdle();

signals:
    // The result of the latest request (its error, if it failed).
    void finished(std::shared_ptr<const Preview> preview);
    void busyChanged(bool busy);

private:
    struct Request {
        Samples samples;
        DenoiseSettings settings;
    };
    void start(Request next);
    void ended();

    QFutureWatcher<std::shared_ptr<const Preview>> watcher;
    std::optional<Request> waiting;
    bool running = false;    // from a run's start to the end of the last one waiting
    bool superseded = false; // the busy run's result is not wanted any more
};

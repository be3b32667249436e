/*
 * Keeps at most one run on a worker thread and one request behind it. request() starts a run or
 * parks the request; ended(), called through the watcher, starts the parked one or hands out the
 * result.
 */
#include "studio/PreviewRunner.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

using namespace wshrink;

PreviewRunner::PreviewRunner(QObject* parent) : QObject(parent) {
    connect(&watcher, &QFutureWatcherBase::finished, this, &PreviewRunner::ended);
}

PreviewRunner::~PreviewRunner() {
    watcher.waitForFinished();
}

void PreviewRunner::request(Samples samples, const DenoiseSettings& settings) {
    Request next{std::move(samples), settings};
    if (running) {
        waiting = std::move(next);
        superseded = true;
        return;
    }
    start(std::move(next));
    emit busyChanged(true);
}

void PreviewRunner::discard() {
    waiting.reset();
    superseded = running;
}

void PreviewRunner::waitForIdle() {
    // ended() may start the waiting run, so a single wait is not enough.
    while (running) {
        watcher.waitForFinished();
        // The watcher reports the end through the event loop; take it here.
        QCoreApplication::sendPostedEvents(&watcher);
    }
}

void PreviewRunner::start(Request next) {
    superseded = false;
    running = true;
    // The lambda holds its own pointer to the samples, so they live as long as the run reads them.
    watcher.setFuture(QtConcurrent::run(
        [request = std::move(next)] { return Preview::run(*request.samples, request.settings); }));
}

void PreviewRunner::ended() {
    // A run chained here leaves running true, so busyChanged tells of the whole chain once at its
    // start and once at its end.
    if (waiting) {
        Request next = std::move(*waiting);
        waiting.reset();
        start(std::move(next));
        return;
    }
    const bool wanted = !superseded;
    superseded = false;
    running = false;
    emit busyChanged(false);
    if (wanted)
        emit finished(watcher.result());
}

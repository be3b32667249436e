#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Waits, while a modal dialog runs its own event loop, for the dialog of type T to come up, hands
// it to a callback that looks at it and closes it.
template <typename T> class ModalBoxCatcher {
public:
    explicit ModalBoxCatcher(std::function<void(T*)> handle) : handle(std::move(handle)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(10);
    }

    bool caught() const { return seen; }

private:
    void poll() {
        T* box = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer.stop();
        seen = true;
        handle(box);
    }

    std::function<void(T*)> handle;
    QTimer timer;
    bool seen = false;
};

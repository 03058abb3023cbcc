// The deferred callback queue: callbacks queued on one thread and sent later, in order, where the
// owner chooses (after a tick, say). The engine itself makes none; a caller that wants one owns it.
#pragma once

#include "audio/qel/QelBase.h"

#include <deque>

namespace qel {

// One deferred call; made with QelNew, owned by the queue once added.
class QelCallback {
public:
    virtual ~QelCallback() = default;
    virtual void Send() = 0;
};

// Not locked: one thread adds and sends, or the owner guards it.
class QelCallbackManager {
public:
    QelCallbackManager() = default;
    // Destroys every queued callback without sending it.
    ~QelCallbackManager();
    QelCallbackManager(const QelCallbackManager&) = delete;
    QelCallbackManager& operator=(const QelCallbackManager&) = delete;

    // Takes the callback over and queues it last; null is ignored.
    void Add(QelCallback* callback);
    // Sends the oldest callback and destroys it, until the queue is empty; a callback added by a Send
    // is sent in the same call.
    void SendAll();
    int Count() const { return static_cast<int>(m_queue.size()); }

private:
    std::deque<QelCallback*, SAllocator<QelCallback*>> m_queue;
};

} // namespace qel

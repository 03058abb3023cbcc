// QelCallbackManager: the queue of deferred callbacks, sent oldest first and freed after sending.
// Used by whoever owns one; the engine's own ticks make none.
#include "audio/qel/Callbacks.h"

namespace qel {

QelCallbackManager::~QelCallbackManager() {
    while (!m_queue.empty()) {
        QelCallback* callback = m_queue.front();
        m_queue.pop_front();
        QelDelete(callback);
    }
}

void QelCallbackManager::Add(QelCallback* callback) {
    if (callback)
        m_queue.push_back(callback);
}

void QelCallbackManager::SendAll() {
    while (!m_queue.empty()) {
        // Taken off before it runs, so that a callback that queues another cannot see itself.
        QelCallback* callback = m_queue.front();
        m_queue.pop_front();
        callback->Send();
        QelDelete(callback);
    }
}

} // namespace qel

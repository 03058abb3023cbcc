// The received-message queue: fixed pool of copies and nodes, a doubly linked list in key order
// searched from the head (it stays short: the manager drains it every frame).
#include "multiplayer/MPMessageQueue.h"

#include <cstring>

CMPMessageQueue::CMPMessageQueue() : m_pBuffers(new uint8_t[static_cast<size_t>(kSlots) * kBufferSize]) {
    for (int i = 0; i < kSlots; ++i)
        m_Data[i].buffer = m_pBuffers.get() + static_cast<size_t>(i) * kBufferSize;
}

MPData* CMPMessageQueue::GetMPData(const void* data, int len) {
    if (len < 0 || len > kBufferSize || (!data && len > 0))
        return nullptr;
    for (MPData& slot : m_Data) {
        if (slot.inUse)
            continue;
        slot.inUse = 1;
        slot.length = static_cast<uint16_t>(len);
        slot.source = 0;
        if (len > 0)
            memcpy(slot.buffer, data, static_cast<size_t>(len));
        return &slot;
    }
    return nullptr;
}

void CMPMessageQueue::DelData(MPData* data) {
    if (data)
        data->inUse = 0;
}

int CMPMessageQueue::FreeCopies() const {
    int free = 0;
    for (const MPData& slot : m_Data)
        free += slot.inUse ? 0 : 1;
    return free;
}

CLiteNodeT* CMPMessageQueue::TakeNode() {
    for (CLiteNodeT& node : m_Nodes)
        if (!node.inUse) {
            node = CLiteNodeT{};
            node.inUse = 1;
            return &node;
        }
    return nullptr;
}

void CMPMessageQueue::FreeNode(CLiteNodeT* node) {
    DelData(node->data);
    *node = CLiteNodeT{};
}

CMPMessageQueue::INSERT_RESULT CMPMessageQueue::Insert(uint32_t key, MPData* data, bool replace) {
    // A queued key first: the list is in order, so it shows before any greater key.
    CLiteNodeT* after = m_pHead;
    while (after && after->key < key)
        after = after->next;
    if (after && after->key == key) {
        if (!replace) {
            DelData(data);
            return DUPLICATE_KEPT;
        }
        DelData(after->data);
        after->data = data;
        return DUPLICATE_REPLACED;
    }
    CLiteNodeT* node = TakeNode();
    if (!node) {
        DelData(data);
        return NO_NODE;
    }
    node->key = key;
    node->data = data;
    // Before the first greater key, at the tail when there is none.
    node->next = after;
    node->prev = after ? after->prev : m_pTail;
    if (node->prev)
        node->prev->next = node;
    else
        m_pHead = node;
    if (after)
        after->prev = node;
    else
        m_pTail = node;
    ++m_iCount;
    return INSERTED;
}

void CMPMessageQueue::RemoveHead() {
    CLiteNodeT* head = m_pHead;
    if (!head)
        return;
    m_uLastKey = head->key;
    m_pHead = head->next;
    if (m_pHead)
        m_pHead->prev = nullptr;
    else
        m_pTail = nullptr;
    --m_iCount;
    FreeNode(head);
}

void CMPMessageQueue::Clear() {
    for (CLiteNodeT& node : m_Nodes)
        if (node.inUse)
            FreeNode(&node);
    for (MPData& slot : m_Data)
        slot.inUse = 0;
    m_pHead = m_pTail = nullptr;
    m_iCount = 0;
}

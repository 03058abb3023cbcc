// The manager's queue of received messages: a pool of message copies and a list of nodes kept in
// ascending key order (the send index of the datagram that carried the message). Made once per
// multiplayer game; inserting, handling and removing allocate nothing.
#pragma once

#include <cstdint>
#include <memory>

// One message copy of the pool.
struct MPData {
    uint16_t length = 0;
    uint16_t source = 0; // always 0
    uint8_t* buffer = nullptr; // kBufferSize bytes, owned by the pool
    uint8_t inUse = 0;
};

// A queue node: the message's key and copy, linked in key order.
struct CLiteNodeT {
    uint32_t key = 0;
    MPData* data = nullptr;
    CLiteNodeT* next = nullptr;
    CLiteNodeT* prev = nullptr;
    uint8_t inUse = 0;
};

class CMPMessageQueue {
public:
    static constexpr int kSlots = 100;       // message copies, and nodes
    static constexpr int kBufferSize = 2048; // largest message a copy holds

    enum INSERT_RESULT {
        INSERTED,
        NO_NODE,            // every node in use: the copy was freed
        DUPLICATE_KEPT,     // the key was queued: the new copy was freed
        DUPLICATE_REPLACED, // the key was queued: its copy was replaced by the new one
    };

    // Allocates the pool and the nodes; the queue starts empty with last key 0.
    CMPMessageQueue();
    CMPMessageQueue(const CMPMessageQueue&) = delete;
    CMPMessageQueue& operator=(const CMPMessageQueue&) = delete;

    // The first free copy holding len bytes of data; null when all are in use, or len is negative
    // or above kBufferSize.
    MPData* GetMPData(const void* data, int len);
    // Frees a copy; null is ignored.
    void DelData(MPData* data);

    // Queues data under key in ascending order (after nothing of a greater key). A queued key
    // keeps its copy unless replace is set. The queue owns data from here on, whatever the result.
    INSERT_RESULT Insert(uint32_t key, MPData* data, bool replace);
    // The node with the smallest key, or null.
    const CLiteNodeT* Head() const { return m_pHead; }
    // Records the head's key as the last key and frees the head with its copy; nothing when empty.
    void RemoveHead();
    // Frees every node and copy; the last key stays.
    void Clear();

    int Count() const { return m_iCount; }
    int FreeCopies() const;
    uint32_t LastKey() const { return m_uLastKey; }
    void ClearLastKey() { m_uLastKey = 0; }

private:
    CLiteNodeT* TakeNode();
    void FreeNode(CLiteNodeT* node);

    std::unique_ptr<uint8_t[]> m_pBuffers;
    MPData m_Data[kSlots];
    CLiteNodeT m_Nodes[kSlots];
    CLiteNodeT* m_pHead = nullptr;
    CLiteNodeT* m_pTail = nullptr;
    int m_iCount = 0;
    uint32_t m_uLastKey = 0;
};

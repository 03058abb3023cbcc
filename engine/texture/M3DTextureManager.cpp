// The texture list: queueing, loading, lookups by name and index, and ownership moves.
#include "engine/texture/M3DTextureManager.h"

#include "engine/texture/M3DTexture2.h"

#include <GLES/gl.h>
#include <strings.h>

#include <cstring>

// Keeps a singly linked list whose nodes start as queued paths and become loaded textures in
// place. LoadNode swaps a node's pending name for a texture, or drops the node when the load
// fails. Lookups walk the live list from its head; Forget moves that whole list to a second chain,
// which lookups skip and the destructor frees. Whatever unlinks a node must mend both the link
// before it and the tail, since Append writes through the tail.
const bool* CM3DTextureManager::s_pInterrupted = nullptr;

namespace {
constexpr int kPathSize = 256;
}

void CM3DTextureManager::SetInterruptFlag(const bool* flag) { s_pInterrupted = flag; }

CM3DTextureManager::~CM3DTextureManager() {
    FreeList(m_pHead);
    FreeList(m_pForgotten);
}

void CM3DTextureManager::FreeList(Node* node) {
    while (node) {
        Node* next = node->next;
        delete node->texture;
        delete[] node->pendingName;
        delete node;
        node = next;
    }
}

void CM3DTextureManager::OnLoadedTexture(char*) {}

void CM3DTextureManager::Append(char* pendingName, CM3DTexture2* texture) {
    Node* node = new Node{pendingName, texture, nullptr};
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
}

void CM3DTextureManager::AddTextureToManager(const char* path) {
    // Zeroed, with at most 255 bytes copied in, so the last byte always ends the string. A null
    // path queues an empty name.
    char* name = new char[kPathSize]();
    if (path)
        strncpy(name, path, kPathSize - 1);
    Append(name, nullptr);
}

bool CM3DTextureManager::LoadNode(Node* prev, Node* node) {
    CM3DTexture2* texture =
        new CM3DTexture2(node->pendingName, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    if (texture->IsMissing()) {
        delete texture;
        (prev ? prev->next : m_pHead) = node->next;
        // Otherwise the next Append would write through a freed node. Dropping the only node
        // leaves head and tail both null.
        if (m_pTail == node)
            m_pTail = prev;
        delete[] node->pendingName;
        delete node;
        return false;
    }
    node->texture = texture;
    // Called before the name is freed, so an override that wants to keep the path must copy it.
    OnLoadedTexture(node->pendingName);
    delete[] node->pendingName;
    node->pendingName = nullptr;
    return true;
}

void CM3DTextureManager::LoadTextureManager() {
    Node* prev = nullptr;
    for (Node* node = m_pHead; node;) {
        // Saved first, as LoadNode may free node; prev then stays where it is.
        Node* next = node->next;
        if (!node->texture && node->pendingName && !LoadNode(prev, node)) {
            node = next;
            continue;
        }
        prev = node;
        node = next;
    }
}

int CM3DTextureManager::LoadTextureManagerStep() {
    Node* prev = nullptr;
    for (Node* node = m_pHead; node; prev = node, node = node->next) {
        if (!node->texture && node->pendingName) {
            LoadNode(prev, node);
            // Leaves at once, since node may be freed by now. A skipped path also gives 1.
            return 1;
        }
    }
    return 0;
}

CM3DTexture2* CM3DTextureManager::GetTextureFromName(const char* name) {
    if (!name || !*name)
        return nullptr;
    size_t length = strlen(name);
    for (Node* node = m_pHead; node; node = node->next) {
        if (!node->texture)
            continue;
        const char* own = node->texture->GetName();
        // For "ball.gtx", 8 - 3 = 5 characters count, so "BALL.pvr" matches on "ball.".
        bool same = length >= 3 ? strncasecmp(own, name, length - 3) == 0 : strcasecmp(own, name) == 0;
        if (same)
            return node->texture;
    }
    return nullptr;
}

int CM3DTextureManager::GetTextureCount() {
    if (s_pInterrupted && *s_pInterrupted) {
        Forget();
        return 0;
    }
    int count = 0;
    for (Node* node = m_pHead; node; node = node->next)
        ++count;
    return count;
}

CM3DTexture2* CM3DTextureManager::GetTextureFromIndex(int i) {
    Node* node = m_pHead;
    for (; node && i > 0; --i)
        node = node->next;
    return node && i == 0 ? node->texture : nullptr;
}

void CM3DTextureManager::ResetTextureCount() { Forget(); }

void CM3DTextureManager::Forget() {
    if (!m_pHead)
        return;
    // The older forgotten nodes are hooked behind the current tail, so nothing is walked or lost;
    // a non-null head guarantees a tail.
    m_pTail->next = m_pForgotten;
    m_pForgotten = m_pHead;
    m_pHead = m_pTail = nullptr;
}

void CM3DTextureManager::Attach(CM3DTexture2* texture) {
    if (texture)
        Append(nullptr, texture);
}

void CM3DTextureManager::Detach(CM3DTexture2* texture) {
    if (!texture)
        return;
    Node* prev = nullptr;
    for (Node* node = m_pHead; node; prev = node, node = node->next) {
        if (node->texture != texture)
            continue;
        (prev ? prev->next : m_pHead) = node->next;
        if (m_pTail == node)
            m_pTail = prev;
        delete[] node->pendingName;
        delete node;
        return;
    }
}

void CM3DTextureManager::AddTextureManager(CM3DTextureManager* other) {
    // Taking from itself, a list with a texture would grow by a node for each one visited and the
    // walk would never end.
    if (!other || other == this)
        return;
    for (Node* node = other->m_pHead; node; node = node->next) {
        if (node->texture) {
            Append(nullptr, node->texture);
            // Cleared so that other's destructor does not delete a texture owned here; the empty
            // node still counts in other.
            node->texture = nullptr;
        }
    }
}
